/*
 * Reads an optional sign and a run of decimal digits straight from the stream; a number field's
 * operator>> then fits the result to its type.
 */
#include "classes/base/stm_number.h"

namespace {

bool IsDigit(std::istream::int_type c) { return c >= '0' && c <= '9'; }

}  // namespace

bool Stm_Detail::ReadDecimal(std::istream& is, bool signAllowed, bool& negative, unsigned long long& magnitude) {
    using Traits = std::istream::traits_type;
    // Only the stream's state is checked: a sentry would skip white space.
    if (!is.good()) {
        is.setstate(std::ios_base::failbit);
        return false;
    }
    negative = false;
    magnitude = 0;
    std::istream::int_type c = is.peek();
    if (signAllowed && !Traits::eq_int_type(c, Traits::eof()) && Traits::to_char_type(c) == '-') {
        negative = true;
        is.get();
        c = is.peek();
    }
    if (!IsDigit(c)) {
        is.setstate(std::ios_base::failbit);
        return false;
    }
    bool fits = true;
    const unsigned long long most = ~0ULL;
    while (IsDigit(c)) {
        const unsigned digit = static_cast<unsigned>(c - '0');
        // The right side is the largest magnitude that can still take this digit:
        // 1844674407370955161 may take a 5, but not a 6. After an overflow the remaining digits
        // are still read, so that the stream stands behind the number.
        if (magnitude > (most - digit) / 10)
            fits = false;
        else
            magnitude = magnitude * 10 + digit;
        is.get();
        c = is.peek();
    }
    if (!fits) {
        is.setstate(std::ios_base::failbit);
        return false;
    }
    return true;
}
