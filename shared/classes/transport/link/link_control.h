// The messages of the link's "Control" channel (channel 1): one message per packet, plain
// text without a terminator, at most 100 bytes, fields separated by one blank:
//
//     A 1 <tick>        arbitration bid; both ends send one, the greater start tick (unsigned)
//                       numbers the channels, equal ticks bid again
//     C <n> <name>      from the assigner: the channel of that name has number n (2 to 94)
//     c <n> <name>      from the other end: number n is acknowledged for that name
//
// Names travel as one word: at least one byte, none of them a blank, a control character or
// DEL, and short enough that the longest message ("C 94 " and the name) fits in 100 bytes.
// The parser trusts nothing: a message that is too long, has a field too many or too few, a
// number out of range or a name that could not have been sent is refused with a reason.
#pragma once

#include <afx.h>

#include <string>

namespace LinkControl {

constexpr int MaxMessageLength = 100;
constexpr int ControlChannel = 1;
constexpr int FirstNumber = 2;
constexpr int LastNumber = 94;
// "C 94 " leaves this much of a 100-byte message for the name.
constexpr int MaxNameLength = MaxMessageLength - 5;
// The only bid version there is: the digit after the A.
constexpr unsigned long BidVersion = 1;

enum class Kind : char { Bid = 'A', Assign = 'C', Acknowledge = 'c' };

struct Message {
    Kind kind = Kind::Bid;
    unsigned long tick = 0;  // Bid: the sender's start tick
    int number = 0;          // Assign, Acknowledge: 2 to 94
    CString name;            // Assign, Acknowledge
};

// Whether the name can travel in a control message (see above).
bool IsValidName(const CString& name);
bool IsChannelNumber(int number);

// "A 1 <tick>".
std::string FormatBid(unsigned long tick);
// "C <n> <name>" / "c <n> <name>"; the caller has checked the name and the number.
std::string FormatAssign(int number, const CString& name);
std::string FormatAcknowledge(int number, const CString& name);

// Reads one message from the payload of a control packet. False, with a reason for the log,
// when it is not a well-formed message.
bool Parse(const unsigned char* data, int length, Message& message, CString& reason);

}  // namespace LinkControl
