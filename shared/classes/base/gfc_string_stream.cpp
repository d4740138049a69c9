#include "classes/base/gfc_string_stream.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "classes/base/gfc_counted_io.h"
#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

namespace {

enum class Form { Plain, Framed, Binary };

// The delimiter flag selects the counted forms; the raw flag on top of it the binary one.
Form FormOf(std::ios& s) {
    const Stm_Flags flags = Stm_Ios_List::GetFlags(s);
    if (!(flags & Stm_Flag_Delimiters)) return Form::Plain;
    return (flags & Stm_Flag_Raw) ? Form::Binary : Form::Framed;
}

// Reads the characters of a counted string: narrow ones as they are, wide ones (UTF-16, low
// byte first) converted to the ANSI code page. A length of 0 or less is an empty string. A
// length beyond the cap or a short read fails the stream and gives nothing.
bool ReadCounted(std::istream& is, long length, long wide, long maxLength, CString& out) {
    if (length > maxLength) {
        is.setstate(std::ios::failbit);
        return false;
    }
    std::string bytes;
    if (!Gfc_ReadCountedBytes(is, wide && length > 0 ? 2 * length : length, 2 * Gfc_MaxStreamStringLength, bytes))
        return false;
    if (bytes.empty()) {
        out.Empty();
    } else if (!wide) {
        out = CString(bytes.data(), static_cast<int>(bytes.size()));
    } else {
        std::wstring chars(bytes.size() / 2, L'\0');
        for (size_t i = 0; i < chars.size(); ++i)
            chars[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                            (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
        const int count = static_cast<int>(chars.size());
        const int n = WideCharToMultiByte(CP_ACP, 0, chars.data(), count, nullptr, 0, nullptr, nullptr);
        std::string narrow(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, 0, chars.data(), count, &narrow[0], n, nullptr, nullptr);
        out = CString(narrow.data(), n);
    }
    return true;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const CString& text) {
    const long length = text.GetLength();
    switch (FormOf(os)) {
    case Form::Binary:
        Gfc_WriteInt32(os, length);
        Gfc_WriteInt32(os, 0);
        os.write(static_cast<LPCTSTR>(text), length);
        break;
    case Form::Framed:
        os << Stm_OutOpen << length << Stm_OutSeparator << 0 << Stm_OutSeparator;
        os.write(static_cast<LPCTSTR>(text), length);
        os << Stm_OutClose;
        break;
    case Form::Plain:
        os.write(static_cast<LPCTSTR>(text), length);
        break;
    }
    return os;
}

std::istream& operator>>(std::istream& is, CString& text) {
    return Gfc_ReadString(is, text, Gfc_MaxStreamStringLength);
}

std::istream& Gfc_ReadString(std::istream& is, CString& text, long maxLength) {
    const Form form = FormOf(is);
    if (form == Form::Binary) {
        std::int32_t length = 0, wide = 0;
        CString value;
        if (Gfc_ReadInt32(is, length) && Gfc_ReadInt32(is, wide) && ReadCounted(is, length, wide, maxLength, value))
            text = value;
        return is;
    }
    if (form == Form::Framed) {
        long length = 0, wide = 0;
        is >> Stm_InOpen >> Stm_InNumber(length) >> Stm_InSeparator >> Stm_InNumber(wide) >> Stm_InSeparator;
        CString value;
        if (!is || !ReadCounted(is, length, wide, maxLength, value)) return is;
        is >> Stm_InClose;
        if (is) text = value;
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
        // A text left open at the end of the data is taken as it is.
        if (c == EOF) is.clear(is.rdstate() & ~std::ios::failbit);
    } else {
        while ((c = is.peek()) != EOF && !std::isspace(static_cast<unsigned char>(c)) && c != '\0') {
            word.push_back(static_cast<char>(c));
            is.get();
        }
        if (c == '\0') is.get();
    }
    if (static_cast<long>(word.size()) > maxLength) {
        is.setstate(std::ios::failbit);
        return is;
    }
    text = CString(word.data(), static_cast<int>(word.size()));
    return is;
}
