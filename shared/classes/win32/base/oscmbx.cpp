#include "classes/win32/base/oscmbx.h"

#include "classes/base/exc_runtime.h"

Osc_Mail_Box::Osc_Mail_Box(DWORD maxMessageSize)
    : m_handle(INVALID_HANDLE_VALUE), m_maxMessageSize(maxMessageSize) {}

Osc_Mail_Box::~Osc_Mail_Box() {
    // A destructor may not throw: a handle that does not close is the system's to clean up
    // when the process ends.
    if (IsOpen()) ::CloseHandle(m_handle);
}

void Osc_Mail_Box::Close() {
    if (!IsOpen()) return;
    if (!::CloseHandle(m_handle)) EXC_THROW(new Exc_Communication_Error(static_cast<long>(::GetLastError())));
    m_handle = INVALID_HANDLE_VALUE;
}
