/*
 * Writes and reads CString in three forms, chosen for each call from the stream's flags: raw
 * counted, framed counted, or plain. Both counted forms share ReadCounted, which takes exactly the
 * announced number of characters, so the text may hold blanks or delimiters. Their readers fill a
 * local string and replace the caller's text only on success.
 */
#include "classes/gfc_string_stream.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "classes/stm_flags.h"
#include "classes/stm_ios_list.h"
#include "classes/stm_manip.h"

namespace {

// With the delimiter flag clear this is false for either value of raw, which sends the caller on
// to the plain form.
bool IsFramed(std::ios& s, bool raw) {
    unsigned long flags = Stm_Ios_List::GetFlags(s);
    if (!(flags & Stm_Flag_Delimiters)) return false;
    return ((flags & Stm_Flag_Raw) != 0) == raw;
}

// Lowest byte first, whatever the machine's own order: 258 goes out as 02 01 00 00.
void WriteInt32(std::ostream& os, std::int32_t value) {
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    os.write(reinterpret_cast<const char*>(bytes), 4);
}

bool ReadInt32(std::istream& is, std::int32_t& value) {
    unsigned char bytes[4];
    if (!is.read(reinterpret_cast<char*>(bytes), 4)) return false;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    value = static_cast<std::int32_t>(v);
    return true;
}

// Reads the characters of a counted string; narrow ones as they are, wide ones (UTF-16) are
// converted to the ANSI code page. A short read fails the stream and yields nothing.
bool ReadCounted(std::istream& is, long length, long wide, CString& out) {
    // A negative length counts as an empty string too, and no characters are read for it.
    if (length <= 0) {
        out.Empty();
        return true;
    }
    if (length > Gfc_MaxStreamStringLength) {
        is.setstate(std::ios::failbit);
        return false;
    }
    if (wide) {
        std::vector<wchar_t> chars(static_cast<size_t>(length));
        // The length counts UTF-16 units, so a length of 5 takes 10 bytes from the stream.
        std::vector<unsigned char> raw(static_cast<size_t>(length) * 2);
        if (!is.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()))) return false;
        for (size_t i = 0; i < chars.size(); ++i)
            chars[i] = static_cast<wchar_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
        // The first call only measures: in a multi-byte code page one wide character can need more
        // than one byte, so n may differ from length.
        int n = WideCharToMultiByte(CP_ACP, 0, chars.data(), static_cast<int>(chars.size()), nullptr, 0, nullptr, nullptr);
        std::string narrow(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, 0, chars.data(), static_cast<int>(chars.size()), &narrow[0], n, nullptr, nullptr);
        // The explicit count keeps NUL characters inside the text, where a copy up to the
        // terminator would stop.
        out = CString(narrow.c_str(), n);
        return true;
    }
    std::string narrow(static_cast<size_t>(length), '\0');
    if (!is.read(&narrow[0], length)) return false;
    out = CString(narrow.c_str(), static_cast<int>(length));
    return true;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const CString& text) {
    const long length = text.GetLength();
    if (IsFramed(os, true)) {
        WriteInt32(os, length);
        // The wide flag is always written as 0, because the characters follow as single bytes.
        WriteInt32(os, 0);
        os.write(static_cast<LPCTSTR>(text), length);
    } else if (IsFramed(os, false)) {
        os << Stm_OutOpen << length << Stm_OutSeparator << 0 << Stm_OutSeparator;
        os.write(static_cast<LPCTSTR>(text), length);
        os << Stm_OutClose;
    } else {
        os.write(static_cast<LPCTSTR>(text), length);
    }
    return os;
}

std::istream& operator>>(std::istream& is, CString& text) {
    if (IsFramed(is, true)) {
        std::int32_t length = 0, wide = 0;
        CString value;
        if (ReadInt32(is, length) && ReadInt32(is, wide) && ReadCounted(is, length, wide, value))
            text = value;
        else
            is.setstate(std::ios::failbit);
        return is;
    }
    if (IsFramed(is, false)) {
        long length = 0, wide = 0;
        is >> Stm_InOpen >> length >> Stm_InSeparator >> wide >> Stm_InSeparator;
        CString value;
        if (is && ReadCounted(is, length, wide, value)) {
            is >> Stm_InClose;
            // The closing mark must have been read as well before the caller's text is replaced.
            if (is) text = value;
        } else {
            is.setstate(std::ios::failbit);
        }
        return is;
    }
    // Plain form: one word, or a double-quoted text that may hold blanks; a NUL ends it.
    std::istream::sentry ok(is);
    if (!ok) return is;
    std::string word;
    int c = is.peek();
    if (c == '"') {
        is.get();
        while ((c = is.get()) != EOF && c != '"' && c != '\0') word.push_back(static_cast<char>(c));
        // Running into the end sets failbit along with eofbit; dropping failbit lets a quoted text
        // without its closing quote count as read.
        if (c == EOF) is.clear(is.rdstate() & ~std::ios::failbit);
    } else {
        while ((c = is.peek()) != EOF && !std::isspace(static_cast<unsigned char>(c)) && c != '\0') {
            word.push_back(static_cast<char>(c));
            is.get();
        }
        // The ending NUL is taken out so that the next read starts behind it; ending white space
        // stays in the stream.
        if (c == '\0') is.get();
    }
    text = word.c_str();
    return is;
}
