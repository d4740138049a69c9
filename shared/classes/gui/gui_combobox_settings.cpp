/*
 * Saves and restores the one remembered text of a combo box as a registry record. Write and Read
 * handle the fields in the same order, so a change to one needs the same change in the other. Read
 * gathers values in locals and commits them only once the closing mark has been read.
 */
#include "classes/gui/gui_combobox_settings.h"

#include "classes/base/gfc_string_stream.h"
#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"

std::ostream& Gui_ComboBox_Settings::Write(std::ostream& os) const {
    return os << Stm_OutVersion(m_version) << Stm_OutOpen << m_text << Stm_OutSeparator << Stm_OutClose;
}

std::istream& Gui_ComboBox_Settings::Read(std::istream& is) {
    int version = kVersion;
    is >> Stm_InVersion(version) >> Stm_InOpen;
    if (!is) return is;
    CString text = m_text;
    if (version >= 1) Gfc_ReadString(is, text, kMaxText) >> Stm_InSeparator;
    is >> Stm_InClose;
    if (!is) return is;
    m_version = version;
    m_text = text;
    return is;
}

int Gui_ComboBox_Settings::Compare(const Gfc_Contained& other) const {
    (void)Gfc_Reference_Cast<const Gui_ComboBox_Settings>(other);
    return 0;
}

Gfc_Contained* Gui_ComboBox_Settings::Clone(bool copyContents) const {
    return copyContents ? new Gui_ComboBox_Settings(*this) : new Gui_ComboBox_Settings;
}

void Gui_ComboBox_Settings::Assign(const Gfc_Contained& other) {
    // The assignment below copies every member, the cached key included, so this record's own key
    // is set aside and put back; otherwise it would answer with the other record's table.
    const CString tableKey = m_tableKey;
    *this = Gfc_Reference_Cast<const Gui_ComboBox_Settings>(other);
    m_tableKey = tableKey;
}

const CString& Gui_ComboBox_Settings::GetTableKey() {
    if (m_tableKey.IsEmpty()) m_tableKey = BuildTableKey(kTableName);
    return m_tableKey;
}
