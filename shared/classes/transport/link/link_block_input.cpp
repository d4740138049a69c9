/*
 * Serves the pipe's blocks as one character stream, reading each in place and holding one at a
 * time.
 */
#include "classes/transport/link/link_block_input.h"

#include "classes/transport/link/link_block_pipe.h"

LinkBlockInput::LinkBlockInput(LinkBlockPipe& pipe) : m_pipe(pipe), m_block(nullptr) {}

LinkBlockInput::~LinkBlockInput() {
    if (m_block) m_pipe.GiveBack(m_block);
}

LinkBlockInput::int_type LinkBlockInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    setg(nullptr, nullptr, nullptr);
    if (m_block) m_pipe.GiveBack(m_block);
    for (;;) {
        m_block = m_pipe.TakeFilled(INFINITE);
        // m_block is null here, so the destructor gives nothing back.
        if (m_block == nullptr) return traits_type::eof();
        // An empty block has no character to return, so it goes back and the wait resumes.
        if (m_block->GetLength() > 0) break;
        m_pipe.GiveBack(m_block);
    }
    char* bytes = reinterpret_cast<char*>(m_block->GetBuffer(m_block->GetLength()));
    setg(bytes, bytes, bytes + m_block->GetLength());
    return traits_type::to_int_type(*gptr());
}
