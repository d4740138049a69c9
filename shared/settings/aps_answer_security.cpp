/*
 * Turns the answer-mode limits into six delimited values and back, in one fixed order that Write
 * and Read must share. Read collects the values in a local copy and takes them over together at
 * the end, so a half-read record is not seen.
 */
#include "settings/aps_answer_security.h"

#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "settings/aps_record_io.h"

std::ostream& Aps_Answer_Security::Write(std::ostream& os) const {
    return os << Stm_OutVersion(kVersion) << Stm_OutOpen << m_data.admitNewCallers << Stm_OutSeparator
              << m_data.acceptWithoutConfirming << Stm_OutSeparator << m_data.disconnectWhenInactive
              << Stm_OutSeparator << m_data.limitConnectionLength << Stm_OutSeparator
              << m_data.connectionLengthMinutes << Stm_OutSeparator << m_data.inactivityMinutes << Stm_OutClose;
}

std::istream& Aps_Answer_Security::Read(std::istream& is) {
    if (!Aps_ReadKnownVersion(is, kVersion, "Aps_Answer_Security")) return is;
    Data read;
    is >> Stm_InOpen;
    Aps_ReadFlag(is, read.admitNewCallers) >> Stm_InSeparator;
    Aps_ReadFlag(is, read.acceptWithoutConfirming) >> Stm_InSeparator;
    Aps_ReadFlag(is, read.disconnectWhenInactive) >> Stm_InSeparator;
    Aps_ReadFlag(is, read.limitConnectionLength) >> Stm_InSeparator;
    Aps_ReadInt(is, read.connectionLengthMinutes) >> Stm_InSeparator;
    Aps_ReadInt(is, read.inactivityMinutes) >> Stm_InClose;
    // A text that breaks off after the fourth flag has filled part of the local copy, which is
    // dropped here while the members keep their values.
    if (is) m_data = read;
    return is;
}

int Aps_Answer_Security::Compare(const Gfc_Contained&) const { return 0; }

