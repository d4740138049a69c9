// Gui_List_Control_Settings: how a named list looked when it was last shown: its view style,
// the widths of its columns and the column it was sorted by (and in which direction). A list
// keeps it as the only record of the table "\Desktop Configuration" qualified by the list's
// name.
//
// Text form (registry stream): < 1 >(count ,width ,... ,ascending ,view style ,sort column ,)
// e.g. "< 1 >(2 ,120 ,64 ,1 ,1 ,0 ,)" for two columns sorted ascending by the first in
// report view. A reader takes the fields from a record of version 1 or above, nothing more
// from one below it; a damaged text fails the stream and leaves the record as it was.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>
#include <vector>

#include "classes/records/frmcont.h"
#include "classes/records/frmstore.h"
#include "classes/records/gfccont.h"
#include "classes/records/gfcregif.h"

class Gui_List_Control_Settings : public Gfc_Contained, public Gfc_Registry_Interface {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Desktop Configuration";
    // More columns than any list of the program has; a stored count above it is damage.
    static constexpr int kMaxColumns = 64;

    Gui_List_Control_Settings() = default;
    Gui_List_Control_Settings(const Gui_List_Control_Settings& other) = default;
    Gui_List_Control_Settings& operator=(const Gui_List_Control_Settings& other) = default;
    ~Gui_List_Control_Settings() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // One record per table: every two compare equal.
    int Compare(const Gfc_Contained& other) const override;
    Gfc_Contained* Clone(bool copyContents) const override;
    void Assign(const Gfc_Contained& other) override;
    const CString& GetTableKey() override;

    bool isAscending() const { return m_ascending; }
    void setAscending(bool ascending) { m_ascending = ascending; }
    // -1: the window's own style.
    int getViewStyle() const { return m_viewStyle; }
    void setViewStyle(int style) { m_viewStyle = style; }
    // Negative: unsorted.
    int getSortColumn() const { return m_sortColumn; }
    void setSortColumn(int column) { m_sortColumn = column; }
    // 0 for a column whose width was never stored.
    int getColumnWidth(int column) const;
    // Storing a width beyond the stored ones stores the ones between as 0; a negative column
    // or one from kMaxColumns on is not stored.
    void setColumnWidth(int column, int width);
    int getColumnCount() const { return static_cast<int>(m_widths.size()); }

private:
    bool m_ascending = true;
    int m_viewStyle = -1;
    int m_sortColumn = 0;
    std::vector<int> m_widths;
    int m_version = kVersion;
    CString m_tableKey;
};

class Gui_List_Control_Settings_Container : public Frm_Container<Gui_List_Control_Settings> {
public:
    Gui_List_Control_Settings_Container() : Frm_Container<Gui_List_Control_Settings>(Frm_Storage_Registry) {}
    Frm_Container_Base* Clone(bool copyContents) override {
        return copyContents ? new Gui_List_Control_Settings_Container(*this) : new Gui_List_Control_Settings_Container;
    }
};
