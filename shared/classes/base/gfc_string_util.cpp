/*
 * Searches, filters and formats CString text, and copies text out of a Gfc_Buffer. Character
 * search and removal share IsOneOf, so both treat a null set as matching nothing. The two number
 * formatters print plain digits first and leave the commas to GroupDigits.
 */
#include "classes/base/gfc_string_util.h"

#include <cstdio>
#include <cstring>

#include "classes/base/gfc_uint64.h"
#include "classes/base/gfcbuffr.h"

namespace {

bool IsOneOf(char c, LPCTSTR chars) {
    // strchr also finds the terminator, so without the test for zero a zero character would count
    // as a member of any set.
    return chars != nullptr && c != '\0' && std::strchr(chars, c) != nullptr;
}

// Puts "," between the groups of three of a run of digits; the first group takes what is
// left over (1 or 2 digits), or a full 3.
CString GroupDigits(const char* digits) {
    const int length = static_cast<int>(std::strlen(digits));
    // "1234567" has 7 digits, so the first group takes 1 and the result is "1,234,567". A
    // remainder of 0 must become 3, or the text would begin with a comma.
    int group = length % 3 == 0 ? 3 : length % 3;
    CString grouped;
    for (int i = 0; i < length; ++i) {
        if (group == 0) {
            grouped += ',';
            group = 3;
        }
        grouped += digits[i];
        --group;
    }
    return grouped;
}

}  // namespace

int Gfc_FindFrom(const CString& text, LPCTSTR sub, int start) {
    if (start < 0) start = 0;
    if (start >= text.GetLength() || sub == nullptr) return -1;
    const char* base = static_cast<LPCTSTR>(text);
    // The search stops at the first zero character from start on. The index returned counts from
    // the beginning of the text: "abc" in "abcabc" from 1 gives 3.
    const char* found = std::strstr(base + start, sub);
    return found ? static_cast<int>(found - base) : -1;
}

int Gfc_FindOneOfFrom(const CString& text, LPCTSTR chars, int start) {
    if (start < 0) start = 0;
    for (int i = start; i < text.GetLength(); ++i)
        if (IsOneOf(text[i], chars)) return i;
    return -1;
}

void Gfc_RemoveChars(CString& text, LPCTSTR chars) {
    CString kept;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsOneOf(text[i], chars)) kept += text[i];
    // Assigned only after the loop, so the indexes into text stay right while characters are left
    // out.
    text = kept;
}

CString Gfc_FormatNumberGrouped(long long number) {
    char digits[32];
    // Negated as unsigned because the smallest long long has no positive counterpart in its own
    // type.
    const unsigned long long magnitude =
        number < 0 ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
    std::snprintf(digits, sizeof digits, "%llu", magnitude);
    // The sign is added after grouping; counted as a digit, it would turn -123 into "-,123".
    return number < 0 ? "-" + GroupDigits(digits) : GroupDigits(digits);
}

CString Gfc_FormatNumberGrouped(const Gfc_uInt64& number) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%llu", number.GetValue());
    return GroupDigits(digits);
}

void Gfc_AssignFromBuffer(CString& text, const Gfc_Buffer& buffer) {
    const char* bytes = reinterpret_cast<const char*>(buffer.GetData());
    const int length = buffer.GetLength();
    const void* zero = length > 0 ? std::memchr(bytes, 0, static_cast<size_t>(length)) : nullptr;
    const int used = zero ? static_cast<int>(static_cast<const char*>(zero) - bytes) : length;
    // Reached with 0 both by an empty buffer and by one whose first byte is zero.
    if (used == 0)
        text.Empty();
    else
        text = CString(bytes, used);
}
