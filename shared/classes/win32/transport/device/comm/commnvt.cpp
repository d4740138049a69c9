#include "classes/win32/transport/device/comm/commnvt.h"

#include <algorithm>

#include "classes/base/exc_logic.h"
#include "classes/transport/device/commsock_error.h"
#include "classes/win32/base/utl_interval.h"

Comm_Sock_Nvt::Comm_Sock_Nvt(SOCKET hSocket) : Comm_Sock(hSocket) {}

Comm_Sock_Nvt::~Comm_Sock_Nvt() = default;

bool Comm_Sock_Nvt::IsCopyOwed() const {
    Osc_Lock wire(m_wireLock);
    return m_owedIac;
}

int Comm_Sock_Nvt::GetOwedAnswerLength() {
    Osc_Lock lock(m_replyLock);
    return m_replies.GetLength();
}

int Comm_Sock_Nvt::WriteWire(Comm_Piece* pieces, int count, DWORD timeout) {
    return WriteGathered(pieces, count, timeout);
}

int Comm_Sock_Nvt::WriteBytes(const BYTE* bytes, int length, DWORD timeout) {
    Comm_Piece piece = {bytes, length};
    return WriteWire(&piece, 1, timeout);
}

bool Comm_Sock_Nvt::WriteOwed(DWORD timeout) {
    if (m_owedIac) {
        const BYTE copy = Comm_Telnet::kIac;
        if (WriteBytes(&copy, 1, timeout) != 1) return false;
        m_owedIac = false;
    }
    Gfc_Buffer replies;
    {
        Osc_Lock lock(m_replyLock);
        if (m_replies.GetLength() == 0) return true;
        replies = m_replies;
    }
    const int written = WriteBytes(replies.GetData(), replies.GetLength(), timeout);
    Osc_Lock lock(m_replyLock);
    if (written > 0) m_replies.Remove(0, written);
    return m_replies.GetLength() == 0;
}

int Comm_Sock_Nvt::Read(BYTE* buffer, int length, DWORD timeout, DWORD interval) {
    const Utl_Interval start;
    for (;;) {
        const int read = Comm_Sock::Read(buffer, length, start.Remaining(timeout), interval);
        m_newAnswers.Empty();
        const int kept = m_input.Filter(buffer, read, m_newAnswers);
        if (m_newAnswers.GetLength() > 0) {
            bool overrun = false;
            {
                Osc_Lock lock(m_replyLock);
                overrun = m_replies.GetLength() + m_newAnswers.GetLength() > kLongestOwedAnswers;
                if (!overrun) m_replies.Append(m_newAnswers.GetData(), m_newAnswers.GetLength());
            }
            // A peer that keeps asking but never reads the answers: the connection is lost.
            if (overrun) EXC_THROW(new Comm_Sock_Error(Comm_Sock_Error::kUnclassified, WSAECONNABORTED));
            // What the socket takes without waiting goes out now, unless a writer is at it.
            if (m_wireLock.TryLock()) {
                Osc_Lock wire(m_wireLock, Osc_Lock::kAlreadyHeld);
                WriteOwed(0);
            }
        }
        // Commands alone are no data: the read goes on while its time lasts.
        // An abort ends it too, also while the peer sends nothing but commands.
        if (kept > 0 || read == 0 || length <= 0 || m_readAborted || start.Remaining(timeout) < 1) {
            // Not the whole of a long time-out: a peer that floods requests and never reads
            // would keep the reader here, holding the wire, with its data, for good.
            if (m_wireLock.TryLock()) {
                Osc_Lock wire(m_wireLock, Osc_Lock::kAlreadyHeld);
                WriteOwed(std::min(start.Remaining(timeout), kLongestAnswerWait));
            }
            return kept;
        }
    }
}

int Comm_Sock_Nvt::Write(const BYTE* data, int length, DWORD timeout) {
    if (!data) EXC_THROW(new Exc_Bad_Parameter);
    const Utl_Interval start;
    Osc_Lock wire(m_wireLock);
    if (!WriteOwed(timeout) || length <= 0) return 0;
    // The wire form goes out gathered from the data, a bounded number of pieces at a time.
    int done = 0;  // data bytes whose wire form went out whole
    while (done < length) {
        Comm_Piece pieces[kPiecesPerSend];
        int carried = 0;
        // At most half of what an int counts, so that the wire form of a batch, every byte
        // doubled, is counted by one.
        const int batch = std::min(length - done, (1 << 30) - 1);
        const int count = Comm_Telnet_Output::Gather(data + done, batch, pieces, kPiecesPerSend, carried);
        int wireLength = 0;
        for (int i = 0; i < count; ++i) wireLength += pieces[i].length;
        DWORD left = start.Remaining(timeout);
        if (left < 1) left = 1;
        const int sent = WriteWire(pieces, count, left);
        if (sent < wireLength) {
            bool owed = false;
            const int delivered = Comm_Telnet_Output::DataBytesCarried(data + done, carried, sent, owed);
            m_owedIac = owed;
            return done + delivered;
        }
        done += carried;
    }
    return length;
}
