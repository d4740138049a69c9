// The items of the conversations' wire form, on the connection's stream (delimiters, version
// marks and the communications flag):
//   an integer        its decimal digits, then " ,"
//   a truth value     0 or 1, then " ,"
//   a string          "(" byte length " ," "0" " ," the bytes ")", then " ,"
//   a byte buffer     "(" length " ," the bytes ")"
// Every reader bounds what the peer may send before anything is reserved, and a failed read
// leaves the stream failed: the states test the stream and end the conversation.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "classes/base/gfcbuffr.h"

namespace Cnv_Items {
// The longest string and buffer a peer may send in a conversation: names, provider names and
// key blobs are far shorter (a longer unique name still arrives, to be refused by the entry
// name rule with an answer).
constexpr long kMaxString = 64L * 1024;
constexpr long kMaxBuffer = 4096;

std::ostream& WriteInt(std::ostream& os, int value);
std::istream& ReadInt(std::istream& is, int& value);
std::ostream& WriteBool(std::ostream& os, bool value);
std::istream& ReadBool(std::istream& is, bool& value);
std::ostream& WriteString(std::ostream& os, const CString& text);
std::istream& ReadString(std::istream& is, CString& text);
// The buffer without a separator after it.
std::ostream& WriteBuffer(std::ostream& os, const Gfc_Buffer& buffer);
std::istream& ReadBuffer(std::istream& is, Gfc_Buffer& buffer);
// Sends what was written; false when the stream is bad.
bool Flush(std::ostream& os);
}  // namespace Cnv_Items
