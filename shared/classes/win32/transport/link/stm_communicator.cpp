#include "classes/win32/transport/link/stm_communicator.h"

#include "classes/base/stm_ios_list.h"
#include "classes/win32/transport/device/comm/comm.h"

Stm_Communicator::Stm_Communicator(int openMode) : Stm_IOFilter(openMode), m_crypt(&m_communicator) {
    SetFilter(&m_crypt);
    Stm_Ios_List::Add(*this, Stm_Flag_Comm | Stm_Flag_Versioned | Stm_Flag_Delimiters);
}

Stm_Communicator::~Stm_Communicator() {
    Stm_Ios_List::Remove(*this);
    SetFilter(nullptr);
}

void Stm_Communicator::Open(Comm* comm) {
    m_crypt.ClearKeys();
    GetStreambuf().ResetBuffer();
    clear();
    if (GetStreambuf().InitBuffer() < 0) setstate(std::ios_base::badbit);
    m_communicator.Attach(comm);
}

void Stm_Communicator::Close() {
    GetStreambuf().ResetBuffer();
    setstate(std::ios_base::badbit);
    m_communicator.Detach();
    m_crypt.ClearKeys();
}

void Stm_Communicator::PrepareForLink(DWORD timeoutMs, DWORD partialReadWaitMs, int readPiece) {
    m_communicator.SetSendTimeout(timeoutMs);
    m_communicator.SetReceiveTimeout(timeoutMs);
    // A reliable connection (a socket) hands a read over as soon as no more bytes are there:
    // the link's receive thread takes packets as they come, and a wait for more would only
    // hold back those it has while the sender prepares the next block. A serial line keeps the
    // wait (an interval of 0 means none there: a read would wait until its buffer is full).
    Comm* comm = m_communicator.GetComm();
    const bool reliable = comm != nullptr && comm->GetDevice() != nullptr && comm->IsCommDeviceReliable();
    m_communicator.SetPartialReadWait(reliable ? 0 : partialReadWaitMs);
    // The link's reads of readPiece pass the stream's buffer by while it holds nothing: it
    // is only kept no larger than they are, never made as large (memory no read would use).
    if (GetStreambuf().in_avail() <= 0 && GetStreambuf().GetBufferSize() > readPiece)
        GetStreambuf().SetBufferSize(readPiece);
}

int Stm_Communicator::ReadLinkBytes(BYTE* into, int maximum) {
    if (!good()) {
        setstate(std::ios_base::failbit);
        return 0;
    }
    const int count = GetStreambuf().PullInto(reinterpret_cast<char*>(into), maximum);
    if (count == 0) setstate(std::ios_base::eofbit | std::ios_base::failbit);
    return count;
}

void Stm_Communicator::EncryptLinkBytes(BYTE* bytes, int length) { m_crypt.EncryptOwnBlock(bytes, length); }

void Stm_Communicator::SendLinkBlock(const Gfc_Buffer& block) {
    if (block.GetLength() > 0) m_communicator.SendWhole(block.GetData(), block.GetLength());
}

namespace {

// The connection stage of a communications stream, or null for any other stream.
Ftr_Communicator* CommunicatorOf(std::ios_base& stream) {
    if ((Stm_Ios_List::GetFlags(stream) & Stm_Flag_Comm) == 0) return nullptr;
    Stm_Communicator* communicator = dynamic_cast<Stm_Communicator*>(&stream);
    return communicator ? &communicator->GetCommunicator() : nullptr;
}

}  // namespace

std::ios_base& Stm_Communicator_Detail::SendTimeout(std::ios_base& stream, DWORD ms) {
    if (Ftr_Communicator* communicator = CommunicatorOf(stream)) communicator->SetSendTimeout(ms);
    return stream;
}

std::ios_base& Stm_Communicator_Detail::ReceiveTimeout(std::ios_base& stream, DWORD ms) {
    if (Ftr_Communicator* communicator = CommunicatorOf(stream)) communicator->SetReceiveTimeout(ms);
    return stream;
}

std::ios_base& Stm_Communicator_Detail::PartialReadWait(std::ios_base& stream, DWORD ms) {
    if (Ftr_Communicator* communicator = CommunicatorOf(stream)) communicator->SetPartialReadWait(ms);
    return stream;
}
