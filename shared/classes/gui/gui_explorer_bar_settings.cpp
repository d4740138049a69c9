/*
 * Stores where an explorer bar was last, as a flag and a folder path. The setters keep the two
 * consistent: turning the flag on empties the folder, and a non-empty folder turns the flag off.
 * Read does not go through the setters; it fills local copies and commits them together after the
 * closing mark.
 */
#include "classes/gui/gui_explorer_bar_settings.h"

#include "classes/base/gfc_string_stream.h"
#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

namespace {

// A folder path: far longer than any path the system takes.
constexpr long kMaxFolderLength = 4096;

}  // namespace

void Gui_Explorer_Bar_Settings::setAtMyComputer(bool atMyComputer) {
    m_atMyComputer = atMyComputer ? 1 : 0;
    if (atMyComputer) m_folder.Empty();
}

void Gui_Explorer_Bar_Settings::setFolder(const CString& folder) {
    m_folder = folder;
    // An empty folder leaves the flag alone, so setAtMyComputer(false) on a new record gives a
    // flag of 0 with no folder.
    if (!folder.IsEmpty()) m_atMyComputer = 0;
}

std::ostream& Gui_Explorer_Bar_Settings::Write(std::ostream& os) const {
    return os << Stm_OutVersion(m_version) << Stm_OutOpen << (m_atMyComputer ? 1 : 0) << Stm_OutSeparator << m_folder
              << Stm_OutSeparator << Stm_OutClose;
}

std::istream& Gui_Explorer_Bar_Settings::Read(std::istream& is) {
    int version = kVersion;
    is >> Stm_InVersion(version) >> Stm_InOpen;
    if (!is) return is;
    int atMyComputer = m_atMyComputer;
    CString folder = m_folder;
    if (version >= 1) {
        is >> Stm_InNumber(atMyComputer) >> Stm_InSeparator;
        Gfc_ReadString(is, folder, kMaxFolderLength) >> Stm_InSeparator;
        // The range is checked while the value is still an int: narrowed to unsigned char first,
        // 256 would become 0 and pass as a valid flag.
        if (is && atMyComputer != 0 && atMyComputer != 1) is.setstate(std::ios_base::failbit);
    }
    is >> Stm_InClose;
    if (!is) return is;
    m_version = version;
    m_atMyComputer = static_cast<unsigned char>(atMyComputer);
    m_folder = folder;
    return is;
}

int Gui_Explorer_Bar_Settings::Compare(const Gfc_Contained& other) const {
    const int order = m_folder.CompareNoCase(Gfc_Reference_Cast<const Gui_Explorer_Bar_Settings>(other).m_folder);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

Gfc_Contained* Gui_Explorer_Bar_Settings::Clone(bool copyContents) const {
    return copyContents ? new Gui_Explorer_Bar_Settings(*this) : new Gui_Explorer_Bar_Settings;
}

void Gui_Explorer_Bar_Settings::Assign(const Gfc_Contained& other) {
    *this = Gfc_Reference_Cast<const Gui_Explorer_Bar_Settings>(other);
}

const CString& Gui_Explorer_Bar_Settings::GetTableKey() {
    // Built on the first request and then reused; BuildTableKey runs again only while the key is
    // empty.
    if (m_tableKey.IsEmpty()) m_tableKey = BuildTableKey(kTableName);
    return m_tableKey;
}
