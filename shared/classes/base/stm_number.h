// Number fields of the text forms. A writer puts a number as operator<< of its type does in
// decimal: an optional "-" and digits. Stm_InNumber takes exactly that at the stream's
// position and nothing else: no white space is skipped and no "+" is taken, whatever the
// stream's skipws flag, and the digits are decimal whatever its base. A "-" before an
// unsigned field, a number outside the field's range and anything that is not a number fail
// the stream (failbit) and leave the field as it was; the characters that make a number
// are read, what follows it is not.
//
//     is >> Stm_InOpen >> Stm_InNumber(count) >> Stm_InSeparator;
#pragma once

#include <istream>
#include <limits>
#include <type_traits>

namespace Stm_Detail {
// The sign and magnitude of a number at the stream's position; false, with failbit set,
// when none stands there or its magnitude does not fit 64 bits.
bool ReadDecimal(std::istream& is, bool signAllowed, bool& negative, unsigned long long& magnitude);
}  // namespace Stm_Detail

template <class T>
struct Stm_Number_Field {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "a number field is an integer");
    T& value;
};

template <class T>
Stm_Number_Field<T> Stm_InNumber(T& value) {
    return {value};
}

template <class T>
std::istream& operator>>(std::istream& is, Stm_Number_Field<T> field) {
    bool negative = false;
    unsigned long long magnitude = 0;
    if (!Stm_Detail::ReadDecimal(is, std::is_signed_v<T>, negative, magnitude)) return is;
    using Limits = std::numeric_limits<T>;
    if (negative) {
        // The magnitude of the smallest value, computed without overflow.
        const unsigned long long lowest = static_cast<unsigned long long>(-(Limits::min() + 1)) + 1;
        if (magnitude > lowest) {
            is.setstate(std::ios_base::failbit);
            return is;
        }
        field.value = magnitude == lowest ? Limits::min() : static_cast<T>(-static_cast<long long>(magnitude));
        return is;
    }
    if (magnitude > static_cast<unsigned long long>(Limits::max())) {
        is.setstate(std::ios_base::failbit);
        return is;
    }
    field.value = static_cast<T>(magnitude);
    return is;
}
