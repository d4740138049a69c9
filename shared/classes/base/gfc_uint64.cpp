#include "classes/base/gfc_uint64.h"

#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

std::istream& Gfc_uInt64::Read(std::istream& is) {
    std::istream::sentry ok(is);
    if (!ok) return is;
    std::uint32_t high = 0, low = 0;
    is >> Stm_InOpen >> Stm_InNumber(high) >> Stm_InSeparator >> Stm_InNumber(low) >> Stm_InClose;
    if (is) Set(low, high);
    return is;
}

std::ostream& Gfc_uInt64::Write(std::ostream& os) const {
    std::ostream::sentry ok(os);
    if (!ok) return os;
    os << Stm_OutOpen << m_high << Stm_OutSeparator << m_low << Stm_OutClose;
    if (os.flags() & std::ios::unitbuf) os.flush();
    return os;
}

int Gfc_uInt64::Compare(const Gfc_uInt64& other) const {
    if (m_high != other.m_high) return m_high < other.m_high ? -1 : 1;
    if (m_low != other.m_low) return m_low < other.m_low ? -1 : 1;
    return 0;
}
