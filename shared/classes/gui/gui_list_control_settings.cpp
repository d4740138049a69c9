/*
 * Holds a list's view style, sort order and column widths and moves them to and from a text
 * stream. Write and Read must agree on the field order: the count, that many widths, then
 * direction, view style and sort column. Read fills a copy of the record and takes it over only
 * after the closing mark has been read. The table key is not part of the text, and Assign leaves
 * the target's own key in place.
 */
#include "classes/gui/gui_list_control_settings.h"

#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

int Gui_List_Control_Settings::getColumnWidth(int column) const {
    return column >= 0 && column < getColumnCount() ? m_widths[static_cast<size_t>(column)] : 0;
}

void Gui_List_Control_Settings::setColumnWidth(int column, int width) {
    if (column < 0 || column >= kMaxColumns) return;
    // With widths 120 and 64 stored, setting column 4 to 80 gives 120, 64, 0, 0, 80.
    if (column >= getColumnCount()) m_widths.resize(static_cast<size_t>(column) + 1, 0);
    m_widths[static_cast<size_t>(column)] = width;
}

std::ostream& Gui_List_Control_Settings::Write(std::ostream& os) const {
    os << Stm_OutVersion(m_version) << Stm_OutOpen << getColumnCount() << Stm_OutSeparator;
    for (int width : m_widths) os << width << Stm_OutSeparator;
    return os << (m_ascending ? 1 : 0) << Stm_OutSeparator << m_viewStyle << Stm_OutSeparator << m_sortColumn
              << Stm_OutSeparator << Stm_OutClose;
}

std::istream& Gui_List_Control_Settings::Read(std::istream& is) {
    int version = kVersion;
    is >> Stm_InVersion(version) >> Stm_InOpen;
    if (!is) return is;
    Gui_List_Control_Settings read(*this);
    if (version >= 1) {
        int count = 0;
        is >> Stm_InNumber(count) >> Stm_InSeparator;
        // Tested before the loop, so a damaged count cannot make it read more than 64 widths.
        if (is && (count < 0 || count > kMaxColumns)) is.setstate(std::ios_base::failbit);
        std::vector<int> widths;
        for (int i = 0; is && i < count; ++i) {
            int width = 0;
            is >> Stm_InNumber(width) >> Stm_InSeparator;
            widths.push_back(width);
        }
        int ascending = 1;
        is >> Stm_InNumber(ascending) >> Stm_InSeparator >> Stm_InNumber(read.m_viewStyle) >> Stm_InSeparator >>
            Stm_InNumber(read.m_sortColumn) >> Stm_InSeparator;
        // Write puts out just 1 or 0 here, so another number, such as 2, counts as damage.
        if (is && ascending != 0 && ascending != 1) is.setstate(std::ios_base::failbit);
        read.m_widths = widths;
        read.m_ascending = ascending != 0;
    }
    is >> Stm_InClose;
    if (!is) return is;
    read.m_version = version;
    read.m_tableKey = m_tableKey;
    *this = read;
    return is;
}

int Gui_List_Control_Settings::Compare(const Gfc_Contained& other) const {
    (void)Gfc_Reference_Cast<const Gui_List_Control_Settings>(other);
    return 0;
}

Gfc_Contained* Gui_List_Control_Settings::Clone(bool copyContents) const {
    return copyContents ? new Gui_List_Control_Settings(*this) : new Gui_List_Control_Settings;
}

void Gui_List_Control_Settings::Assign(const Gfc_Contained& other) {
    // The assignment below copies every member, the key included, so the key is put aside first
    // and restored afterwards.
    const CString tableKey = m_tableKey;
    *this = Gfc_Reference_Cast<const Gui_List_Control_Settings>(other);
    m_tableKey = tableKey;
}

const CString& Gui_List_Control_Settings::GetTableKey() {
    if (m_tableKey.IsEmpty()) m_tableKey = BuildTableKey(kTableName);
    return m_tableKey;
}
