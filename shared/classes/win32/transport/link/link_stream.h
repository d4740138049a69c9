// Link_Stream: what the link needs of the connection it runs on, and nothing more. The
// link's reader reads the connection into its blocks; the send thread encrypts the packets it gathers and
// the writer hands it whole blocks, in the same order; either thread's wait on the
// connection can be cut short from another thread. The connection stream (Stm_Communicator) is the one the
// program uses.
#pragma once

#include <windows.h>

#include "classes/base/gfcbuffr.h"

class Link_Stream {
public:
    // Readies the connection for the link's threads: reads and writes wait at most
    // timeoutMs, a read that has data waits at most partialReadWaitMs for more (less where
    // the connection knows better), reads fetch up to readPiece bytes at a time.
    virtual void PrepareForLink(DWORD timeoutMs, DWORD partialReadWaitMs, int readPiece) = 0;
    // For the link's reader: what the next read of the connection brings, at most maximum
    // bytes, into the reader's own block (at least one byte, waited for, and whatever came
    // with it). 0 when the stream failed or ended; its state says so.
    virtual int ReadLinkBytes(BYTE* into, int maximum) = 0;
    // Encrypts bytes bound for the connection where they lie (no-op while the connection
    // is in clear), in the order in which they will be sent: the send thread encrypts each
    // packet as it gathers it, while the channel's writer refills the window it has just
    // emptied, instead of the whole block after gathering. Bytes encrypted here are sent
    // with SendLinkBlock before anything else is written to the connection. A link that
    // stops with a block encrypted and unsent leaves the sending key past it: the connection
    // is closed after its link and not written to again with those keys.
    virtual void EncryptLinkBytes(BYTE* bytes, int length) = 0;
    // Sends a block of bytes already passed through EncryptLinkBytes whole (on another thread
    // than the encryption, in the order encrypted), in one write to
    // the connection when nothing is left over from before. A connection that fails or takes
    // it in part throws (the link is then lost).
    virtual void SendLinkBlock(const Gfc_Buffer& block) = 0;
    // Make a blocked read or write return at once (from any thread).
    virtual void AbortLinkRead() = 0;
    virtual void AbortLinkWrite() = 0;

protected:
    ~Link_Stream() = default;
};
