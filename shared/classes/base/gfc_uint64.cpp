/*
 * Reads, writes and compares a 64-bit number held as two 32-bit halves. Read and Write both choose
 * the form through IsDelimitedRaw and put the high half first, so they must be changed together.
 * Read sets the number only after both halves have arrived.
 */
#include "classes/base/gfc_uint64.h"

#include "classes/base/gfc_counted_io.h"
#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

namespace {

// The delimiter and raw flags together: the binary form, in which numbers are counted bytes.
bool IsDelimitedRaw(std::ios_base& stream) {
    const Stm_Flags flags = Stm_Ios_List::GetFlags(stream);
    return (flags & Stm_Flag_Delimiters) && (flags & Stm_Flag_Raw);
}

}  // namespace

std::istream& Gfc_uInt64::Read(std::istream& is) {
    std::istream::sentry ok(is);
    if (!ok) return is;
    std::uint32_t high = 0, low = 0;
    if (IsDelimitedRaw(is)) {
        std::int32_t rawHigh = 0, rawLow = 0;
        // The stream has the high half first, but Set takes the low one first. The casts restore
        // halves above the signed range: -1 becomes 4294967295.
        if (Gfc_ReadInt32(is, rawHigh) && Gfc_ReadInt32(is, rawLow))
            Set(static_cast<std::uint32_t>(rawLow), static_cast<std::uint32_t>(rawHigh));
        return is;
    }
    is >> Stm_InOpen >> Stm_InNumber(high) >> Stm_InSeparator >> Stm_InNumber(low) >> Stm_InClose;
    if (is) Set(low, high);
    return is;
}

std::ostream& Gfc_uInt64::Write(std::ostream& os) const {
    std::ostream::sentry ok(os);
    if (!ok) return os;
    if (IsDelimitedRaw(os)) {
        // Without marks two decimals would run together: the halves go as 4-byte numbers.
        Gfc_WriteInt32(os, static_cast<std::int32_t>(m_high));
        Gfc_WriteInt32(os, static_cast<std::int32_t>(m_low));
    } else {
        // 4294967301 goes out as the halves 1 and 5.
        os << Stm_OutOpen << m_high << Stm_OutSeparator << m_low << Stm_OutClose;
    }
    if (os.flags() & std::ios::unitbuf) os.flush();
    return os;
}

int Gfc_uInt64::Compare(const Gfc_uInt64& other) const {
    // The low halves count only when the high ones are equal: 1 and 0 is greater than 0 and
    // 4294967295.
    if (m_high != other.m_high) return m_high < other.m_high ? -1 : 1;
    if (m_low != other.m_low) return m_low < other.m_low ? -1 : 1;
    return 0;
}
