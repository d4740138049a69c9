// Stm_Communicator: the text stream over a connection's communications object, the stream
// the link runs on. Registered in Stm_Ios_List with Stm_Flag_Comm + Stm_Flag_Versioned +
// Stm_Flag_Delimiters while it lives.
//
// Chain: the stream buffer -> the crypt stage -> the communications stage -> the Comm. The
// crypt stage passes data in clear until SetKeys gives it both keys of the connection, and
// goes back to clear data whenever the stream opens or closes.
//
// Nothing is thrown out of the stream (except a request to stop the thread): failures of the
// connection are logged and show in the stream's state. Reads and writes may run on two
// threads at once (the link's receive and send threads); Open, Close and SetKeys run while
// neither does. The abort operations may come from any thread.
//
// It is also the stream the link runs on (Link_Stream): the link's send thread encrypts the
// packets it gathers where they lie and hands the blocks past the stream buffer, each sent
// in one write.
#pragma once

#include "classes/base/stm_iofilter.h"
#include "classes/base/stm_manip_object.h"
#include "classes/win32/transport/link/ftr_communicator.h"
#include "classes/win32/transport/link/link_stream.h"
#include "classes/win32/transport/crypt/ftr_crypt.h"

class Comm;

class Stm_Communicator : public Stm_IOFilter, public Link_Stream {
public:
    // openMode: Stm_Filter_Streambuf::Readable and/or Writable.
    explicit Stm_Communicator(int openMode = Stm_Filter_Streambuf::Readable | Stm_Filter_Streambuf::Writable);
    ~Stm_Communicator() override;

    // Back to clear data, an empty read area and a good state (badbit when the read buffer
    // cannot be made); then reads and writes go to the object with the default time-outs.
    void Open(Comm* comm);
    // Sets badbit, forgets the object (and what was not sent to it) and goes back to clear
    // data.
    void Close();
    Comm* GetComm() const { return m_communicator.GetComm(); }

    // Make a blocked read or write return at once; true when no object is attached.
    bool AbortRead() { return m_communicator.AbortRead(); }
    bool AbortWrite() { return m_communicator.AbortWrite(); }

    // Takes the key set over: with both keys every byte from now on is encrypted and
    // decrypted, otherwise data passes in clear.
    void SetKeys(Crypt_Key_Set& keys) { m_crypt.SetKeys(keys); }
    bool IsEncrypting() const { return m_crypt.IsEncrypting(); }

    Ftr_Communicator& GetCommunicator() { return m_communicator; }

    // Link_Stream. The read piece is taken only while no read byte waits in the buffer
    // (they may be the peer's first packets). Over a reliable device the partial-read wait
    // is 0: a read returns as soon as no more bytes are there. The link's reader gets the
    // bytes the buffer holds first; after them, a read of at least the read piece goes from
    // the connection straight into the reader's block. A failed read sets eofbit and failbit,
    // as a read of the stream does. A block sent throws what the crypt and communications
    // stages throw; the stream's state stays as it was.
    void PrepareForLink(DWORD timeoutMs, DWORD partialReadWaitMs, int readPiece) override;
    int ReadLinkBytes(BYTE* into, int maximum) override;
    void EncryptLinkBytes(BYTE* bytes, int length) override;
    void SendLinkBlock(const Gfc_Buffer& block) override;
    void AbortLinkRead() override { AbortRead(); }
    void AbortLinkWrite() override { AbortWrite(); }

private:
    // Built before the crypt stage that writes to it. Owned by the stream.
    Ftr_Communicator m_communicator;
    Ftr_Crypt m_crypt;
};

namespace Stm_Communicator_Detail {
std::ios_base& SendTimeout(std::ios_base& stream, DWORD ms);
std::ios_base& ReceiveTimeout(std::ios_base& stream, DWORD ms);
std::ios_base& PartialReadWait(std::ios_base& stream, DWORD ms);
}  // namespace Stm_Communicator_Detail

// The connection's time-outs in milliseconds; they act only on streams flagged Stm_Flag_Comm
// and leave every other stream untouched:
//     stream << Stm_CommSendTimeout(0x7FFFFFFE) << Stm_CommPartialReadWait(10);
inline constexpr Stm_Manip<std::ios_base, DWORD> Stm_CommSendTimeout{&Stm_Communicator_Detail::SendTimeout};
inline constexpr Stm_Manip<std::ios_base, DWORD> Stm_CommReceiveTimeout{&Stm_Communicator_Detail::ReceiveTimeout};
inline constexpr Stm_Manip<std::ios_base, DWORD> Stm_CommPartialReadWait{&Stm_Communicator_Detail::PartialReadWait};
