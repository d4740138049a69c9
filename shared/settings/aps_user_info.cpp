/*
 * Stores a person's name and address fields as one record, and moves the two start-up choices to
 * and from a shortcut instead of the record's text. Write and Read both walk Fields_Data::Fields,
 * so the field order is the same in each.
 */
#include "settings/aps_user_info.h"

#include "classes/base/gfc_string_stream.h"
#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "settings/aps_startup_shortcut.h"

namespace {
// The longest field a reader takes: the pages limit every field to 256 characters.
constexpr long kMaxFieldLength = 4096;
}  // namespace

std::ostream& Aps_User_Info::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion) << Stm_OutOpen;
    Fields_Data::Fields(m_data, [&os](const CString& field) { os << field << Stm_OutSeparator; });
    return os << Stm_OutClose << Stm_OutLineEnd;
}

std::istream& Aps_User_Info::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    Fields_Data read;
    is >> Stm_InOpen;
    Fields_Data::Fields(read, [&is](CString& field) { Gfc_ReadString(is, field, kMaxFieldLength) >> Stm_InSeparator; });
    is >> Stm_InClose >> Stm_InLineEnd;
    // A failure at any point, even at the closing mark, leaves the previous fields whole.
    if (is) m_data = read;
    return is;
}

int Aps_User_Info::Compare(const Gfc_Contained&) const { return 0; }

void Aps_User_Info::loadStartupChoices(Aps_Startup_Shortcut& shortcut) {
    shortcut.Load(m_waitForCalls, m_showInTaskbar);
}

bool Aps_User_Info::saveStartupChoices(Aps_Startup_Shortcut& shortcut) {
    const bool saved = shortcut.Save(m_waitForCalls, m_showInTaskbar);
    // Runs even when the shortcut could not be written; the returned value reports only the write.
    shortcut.Announce(m_showInTaskbar);
    return saved;
}
