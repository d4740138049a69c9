/*
 * Writes and checks punctuation after looking up the stream's flags by its address, so a writer
 * and its reader agree only when their streams carry the same flags. Readers report through the
 * stream state alone: once Require sets failbit, peek answers eof and later Require calls take
 * nothing, so one test after a whole record is enough. A stream must be registered before its mode
 * is set, or the mode is dropped.
 */
#include "classes/base/stm_manip.h"

#include <cstddef>

#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_number.h"

namespace {

bool Acts(const std::ios_base& stream, Stm_Flags mask) {
    return Stm_Flag_Acts(Stm_Ios_List::GetFlags(stream), mask);
}

// Reads the characters expected holds, without skipping white space, and fails the stream at
// the first one that differs, leaving it unread: what stands there may be the start of the
// resync marker, which a reader that lost its way must still find.
void Require(std::istream& is, const char* expected, std::size_t count) {
    typedef std::istream::traits_type traits;
    for (std::size_t i = 0; i < count; ++i) {
        const std::istream::int_type c = is.peek();
        // When " ," is expected, the input " )" loses its blank and keeps the parenthesis. Eof is
        // tested first because converting it would give an ordinary character value.
        if (traits::eq_int_type(c, traits::eof()) || traits::to_char_type(c) != expected[i]) {
            is.setstate(std::ios_base::failbit);
            return;
        }
        is.get();
    }
}

}  // namespace

std::ostream& Stm_OutOpen(std::ostream& os) {
    if (Acts(os, Stm_Flag_Delimiters)) os << '(';
    return os;
}

std::istream& Stm_InOpen(std::istream& is) {
    if (Acts(is, Stm_Flag_Delimiters)) Require(is, "(", 1);
    return is;
}

std::ostream& Stm_OutClose(std::ostream& os) {
    if (Acts(os, Stm_Flag_Delimiters)) os << ')';
    return os;
}

std::istream& Stm_InClose(std::istream& is) {
    if (Acts(is, Stm_Flag_Delimiters)) Require(is, ")", 1);
    return is;
}

std::ostream& Stm_OutSeparator(std::ostream& os) {
    if (Acts(os, Stm_Flag_Delimiters)) os << " ,";
    return os;
}

std::istream& Stm_InSeparator(std::istream& is) {
    if (Acts(is, Stm_Flag_Delimiters)) Require(is, " ,", 2);
    return is;
}

std::ostream& Stm_OutLineEnd(std::ostream& os) {
    // std::endl also flushes, so over a filter buffer each line end flushes the chain; with the
    // flag clear there is no flush either.
    if (Acts(os, Stm_Flag_Lines)) os << std::endl;
    return os;
}

std::istream& Stm_InLineEnd(std::istream& is) {
    if (Acts(is, Stm_Flag_Lines)) Require(is, "\n", 1);
    return is;
}

std::ostream& Stm_OutLabelEnd(std::ostream& os) {
    if (Acts(os, Stm_Flag_Labels)) os << ": ";
    return os;
}

std::istream& Stm_InLabelEnd(std::istream& is) {
    if (Acts(is, Stm_Flag_Labels)) Require(is, ": ", 2);
    return is;
}

std::ostream& Stm_OutResync(std::ostream& os) {
    // The length is explicit because the marker ends in a zero byte, which inserting it as a
    // string would leave out.
    if (Acts(os, Stm_Flag_Delimiters))
        os.write(reinterpret_cast<const char*>(Stm_Resync_Marker), sizeof Stm_Resync_Marker);
    return os;
}

std::ios_base& Stm_NoOp(std::ios_base& stream) { return stream; }

std::ios_base& Stm_Register_Stream(std::ios_base& stream) {
    Stm_Ios_List::Add(stream, 0);
    return stream;
}

std::ostream& Stm_Detail::OutVersion(std::ostream& os, int version) {
    if (!Acts(os, Stm_Flag_Versioned)) return os;
    const std::ios_base::fmtflags saved = os.flags();
    // A stream left in hexadecimal would write version 16 as 10.
    os.setf(std::ios_base::dec, std::ios_base::basefield);
    os << "< " << version << " >";
    os.flags(saved);
    return os;
}

std::istream& Stm_Detail::InVersion(std::istream& is, int& version) {
    if (!Acts(is, Stm_Flag_Versioned)) return is;
    Require(is, "< ", 2);
    // The number follows the blank at once: a second blank or a "+" is not taken.
    int read = version;
    is >> Stm_InNumber(read);
    Require(is, " >", 2);
    // The number is handed over only after its closing mark: "< 3 )" leaves the caller's version
    // unchanged.
    if (!is.fail()) version = read;
    return is;
}

std::istream& Stm_Detail::InKnownVersion(std::istream& is, int known) {
    int version = known;
    return InKnownVersions(is, version, known, known);
}

std::istream& Stm_Detail::InKnownVersions(std::istream& is, int& version, int oldest, int newest) {
    int read = newest;
    InVersion(is, read);
    // Needed even with the flag clear: on a stream that had already failed, read still holds
    // newest and would be stored as if it had been read.
    if (is.fail()) return is;
    // With oldest 2 and newest 4, "< 5 >" is consumed whole and then fails the stream.
    if (read < oldest || read > newest) {
        is.setstate(std::ios_base::failbit);
        return is;
    }
    version = read;
    return is;
}

std::ostream& Stm_Detail::OutColumn(std::ostream& os, const char* text, int width) {
    if (!Acts(os, Stm_Flag_Columns)) return os;
    const std::ios_base::fmtflags saved = os.flags();
    os.setf(std::ios_base::left, std::ios_base::adjustfield);
    os.width(width);
    // The insertion itself sets the width back to 0, which flags() does not cover. A null text
    // still fills the column.
    os << (text ? text : "");
    os.flags(saved);
    return os;
}

std::istream& Stm_Detail::InSkipLine(std::istream& is, std::streamsize count) {
    // Running into the end of the input sets eofbit but not failbit, so a missing column shows
    // only at the next read.
    if (Acts(is, Stm_Flag_Columns)) is.ignore(count, '\n');
    return is;
}

std::ios_base& Stm_Detail::SetStreamMode(std::ios_base& stream, Stm_Flags flags) {
    Stm_Ios_List::SetFlags(stream, flags);
    return stream;
}
