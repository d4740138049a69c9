/*
 * Writes and reads the display flags as one versioned text, both directions walking Data::Fields
 * so that the order written is the order read.
 */
#include "settings/aps_display_settings.h"

#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "settings/aps_record_io.h"

std::ostream& Aps_Display_Settings::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion) << Stm_OutOpen;
    Data::Fields(m_data, [&os](const bool& flag) { os << flag << Stm_OutSeparator; });
    return os << Stm_OutClose;
}

std::istream& Aps_Display_Settings::Read(std::istream& is) {
    if (!Aps_ReadKnownVersion(is, kVersion, "Aps_Display_Settings")) return is;
    Data read;
    is >> Stm_InOpen;
    Data::Fields(read, [&is](bool& flag) { Aps_ReadFlag(is, flag) >> Stm_InSeparator; });
    is >> Stm_InClose;
    // A read that fails midway has touched only the local copy.
    if (is) m_data = read;
    return is;
}

int Aps_Display_Settings::Compare(const Gfc_Contained&) const { return 0; }

