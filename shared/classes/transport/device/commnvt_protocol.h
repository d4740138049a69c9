// The telnet network-virtual-terminal rules that every TCP/IP connection of the system keeps
// so that two peers exchange a byte-transparent stream: on input, telnet commands are
// removed and option requests answered; on output, every data byte 0xFF (IAC) is doubled.
// Pure logic over byte buffers; the socket device (win32/commnvt.h) applies it.
#pragma once

#include <afx.h>

#include "classes/base/gfcbuffr.h"
#include "classes/transport/device/comm_piece.h"

namespace Comm_Telnet {
constexpr BYTE kIac = 0xFF;
constexpr BYTE kDont = 0xFE;
constexpr BYTE kDo = 0xFD;
constexpr BYTE kWont = 0xFC;
constexpr BYTE kWill = 0xFB;
constexpr BYTE kOptionBinary = 0;
constexpr BYTE kOptionEcho = 1;
constexpr BYTE kOptionSuppressGoAhead = 3;
}  // namespace Comm_Telnet

// The input side. Bytes from the peer pass through Filter, read by read; a command cut by
// the end of one read is finished by the next. Every answer is three bytes: IAC, verb,
// option.
//
//   IAC IAC            one data byte 0xFF
//   IAC x              (x not a verb) removed
//   IAC WILL x         answered DO x for BINARY, ECHO and SUPPRESS-GO-AHEAD, DONT x for others
//   IAC DO BINARY      answered WILL BINARY the first time only; later ones ignored
//   IAC DO SGA         the same, with its own flag
//   IAC DO x           answered WONT x for any other option
//   IAC WONT x, IAC DONT x   removed, no answer
//
// An option is answered once per change of its state: a WILL x (or DO x) repeated without a
// WONT x (DONT x) between is not answered again, so a peer repeating requests cannot make the
// answers owed to it grow with what it sends.
class Comm_Telnet_Input {
public:
    enum State { kData = 0, kAfterIac = 1, kAfterWill = 2, kAfterWont = 3, kAfterDo = 4, kAfterDont = 5 };

    // Removes the commands from the length bytes in place, closing the gaps, and appends the
    // answers to replies. Returns the number of data bytes now at the front.
    int Filter(BYTE* bytes, int length, Gfc_Buffer& replies);

    State GetState() const { return m_state; }
    bool IsBinaryAccepted() const { return m_binaryAccepted; }
    bool IsSuppressGoAheadAccepted() const { return m_suppressGoAheadAccepted; }

private:
    // The answer to an option request, or 0 when none is sent.
    BYTE AnswerWill(BYTE option) const;
    BYTE AnswerDo(BYTE option);

    State m_state = kData;
    // Per option, whether the peer's last word on it was WILL (DO): set by WILL (DO), cleared
    // by WONT (DONT).
    bool m_peerWill[256] = {};
    bool m_peerDo[256] = {};
    bool m_binaryAccepted = false;           // WILL BINARY was sent
    bool m_suppressGoAheadAccepted = false;  // WILL SUPPRESS-GO-AHEAD was sent
};

// The output side: data bytes and their wire form, in which every 0xFF stands twice.
//
// The wire form is sent gathered, without being written out: pieces that point into the data,
// each a run of data ending with a run of 0xFF, then that run of 0xFF once more (its second
// copies, from the same bytes); the data after its last 0xFF is the last piece.
//
//   data  'A' FF 'B' FF FF 'C'
//   pieces ['A' FF] [FF] ['B' FF FF] [FF FF] ['C']
//   wire  'A' FF FF 'B' FF FF FF FF 'C'
class Comm_Telnet_Output {
public:
    // Fills at most room pieces (room 2 or more) with the start of the wire form of the data
    // and answers how many; carried is set to the data bytes they carry, whose wire form they
    // hold whole: a run of 0xFF is never parted from its second copies. The rest of the data
    // is gathered by the next call, from data + carried.
    static int Gather(const BYTE* data, int length, Comm_Piece* pieces, int room, int& carried);
    // How many data bytes the first wireSent bytes of their wire form carry. A 0xFF of which
    // only the first copy went out counts as carried, with owedCopy set: the peer has seen
    // an IAC, so the byte is committed and the writer must send the second 0xFF before
    // anything else. owedCopy is false otherwise.
    static int DataBytesCarried(const BYTE* data, int length, int wireSent, bool& owedCopy);
};
