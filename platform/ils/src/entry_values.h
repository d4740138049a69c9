// What the component accepts from a directory server's entry. Entries are written by other
// people and the server itself may be broken or hostile, so every value is checked before
// anything is taken from it: a caller dials the address that a look-up gives.
#pragma once

#include <cstddef>
#include <string>

namespace ils {

// The most characters of a text value the component writes or takes (user id, display name,
// application name, application id).
const size_t kLongestText = 256;

// Whether the text is an IPv4 address in dotted decimal: four numbers from 0 to 255 without
// leading zeros, three full stops, nothing else.
bool IsDottedIPv4(const std::string& text);

// A value as the server sent it (UTF-8) made into text; false when it is not UTF-8, holds a
// control character (NUL, CR, LF, ... : a value with an embedded NUL would otherwise be cut
// silently), or is longer than kLongestText characters.
bool DecodeText(const char* bytes, size_t length, std::wstring& text);

// Whether the component writes the text as a value: at most kLongestText characters and no
// control character (what DecodeText would refuse when the value is read back).
bool IsStorableText(const std::wstring& text);

// Whether two distinguished names name one entry: the same components in the same order,
// attribute names and values compared without regard to case (as the directory compares
// user ids) and after undoing escapes ("\,", "\2C"). A name that does not parse names
// nothing, not even itself.
bool SameDn(const std::wstring& a, const std::wstring& b);

}  // namespace ils
