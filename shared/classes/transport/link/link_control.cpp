/*
 * Builds and parses the one-line text messages that number the link's channels. Parse checks the
 * length, splits the bytes into fields, then checks each field by the message's letter; it writes
 * to the caller's message only once the checks for that letter have passed, so a refusal leaves it
 * unchanged and sets the reason instead. Nothing here keeps state between calls.
 */
#include "classes/transport/link/link_control.h"

#include <vector>

namespace LinkControl {

namespace {

// Bytes from 0x80 up pass, so names are not limited to ASCII.
bool IsNameByte(unsigned char c) { return c > ' ' && c != 0x7F; }

std::string FormatNumbered(char letter, int number, const CString& name) {
    std::string text(1, letter);
    text += ' ';
    text += std::to_string(number);
    text += ' ';
    text.append(static_cast<const char*>(name), name.GetLength());
    return text;
}

// Decimal digits only, at most 32 bits.
bool ParseUnsigned(const std::string& field, unsigned long& value) {
    // Ten digits are enough for 4294967295, and the cap keeps the sum below at 9999999999 or less,
    // far from overflowing 64 bits. Leading zeros count towards the ten.
    if (field.empty() || field.size() > 10) return false;
    unsigned long long result = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + static_cast<unsigned>(c - '0');
    }
    // Ten digits can still exceed 32 bits: 4294967296 is refused here, with value left untouched.
    if (result > 0xFFFFFFFFull) return false;
    value = static_cast<unsigned long>(result);
    return true;
}

// The fields between runs of blanks; any byte that is neither a blank nor part of a name
// (a control character, DEL) makes the message unreadable.
bool SplitFields(const unsigned char* data, int length, std::vector<std::string>& fields) {
    std::string current;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = data[i];
        if (c == ' ') {
            // An empty field means a leading or repeated blank and is skipped, so "A  1 5" also
            // splits into three fields.
            if (!current.empty()) fields.push_back(current);
            current.clear();
        } else if (IsNameByte(c)) {
            current += static_cast<char>(c);
        } else {
            return false;
        }
    }
    if (!current.empty()) fields.push_back(current);
    return true;
}

}  // namespace

bool IsValidName(const CString& name) {
    const int length = name.GetLength();
    if (length < 1 || length > MaxNameLength) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(static_cast<const char*>(name));
    for (int i = 0; i < length; ++i)
        if (!IsNameByte(bytes[i])) return false;
    return true;
}

bool IsChannelNumber(int number) { return number >= FirstNumber && number <= LastNumber; }

std::string FormatBid(unsigned long tick) { return "A " + std::to_string(BidVersion) + " " + std::to_string(tick); }

std::string FormatAssign(int number, const CString& name) { return FormatNumbered('C', number, name); }

std::string FormatAcknowledge(int number, const CString& name) { return FormatNumbered('c', number, name); }

bool Parse(const unsigned char* data, int length, Message& message, CString& reason) {
    if (length > MaxMessageLength) {
        reason.Format("Control message of %d bytes, longer than %d", length, MaxMessageLength);
        return false;
    }
    std::vector<std::string> fields;
    if (!SplitFields(data, length, fields)) {
        reason = "Control message holds a control character";
        return false;
    }
    // An empty message ends here too, having no fields. The one-byte test makes "CC 5 x" fail
    // rather than pass as an assignment.
    if (fields.size() != 3 || fields[0].size() != 1) {
        reason = "Control message is not three fields led by one letter";
        return false;
    }
    unsigned long first = 0;
    if (!ParseUnsigned(fields[1], first)) {
        reason = "Control message has no number in its second field";
        return false;
    }
    switch (fields[0][0]) {
    case 'A':
        // The version is compared first, so the tick is not written for a bid of another version.
        if (first != BidVersion || !ParseUnsigned(fields[2], message.tick)) {
            reason = "Bid is not version 1 with a 32-bit tick";
            return false;
        }
        message.kind = Kind::Bid;
        return true;
    case 'C':
    case 'c':
        // Large values become 0 before the cast, so 4294967295 never has to fit an int and fails
        // the range check as 0; the reason still shows the number received.
        if (!IsChannelNumber(static_cast<int>(first > 1000 ? 0 : first))) {
            reason.Format("Channel number %lu outside %d to %d", first, FirstNumber, LastNumber);
            return false;
        }
        // The length limit on the whole message does not cover this: "C 2 " takes only 4 bytes, so
        // a name of 96 would fit in 100 bytes yet exceeds the 95 allowed.
        if (fields[2].size() > static_cast<size_t>(MaxNameLength)) {
            reason.Format("Channel name of %d bytes, longer than %d", static_cast<int>(fields[2].size()), MaxNameLength);
            return false;
        }
        // Its bytes were checked by the split above.
        message.kind = fields[0][0] == 'C' ? Kind::Assign : Kind::Acknowledge;
        message.number = static_cast<int>(first);
        // The split refused zero bytes, so the C string carries the whole name.
        message.name = CString(fields[2].c_str());
        return true;
    default:
        reason.Format("Unknown control message '%c'", fields[0][0]);
        return false;
    }
}

}  // namespace LinkControl
