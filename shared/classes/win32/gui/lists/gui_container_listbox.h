// Gui_Container_ListBox: the records of a table as a column of large icons (owner-drawn list
// box). Each item keeps its own copy of a record (Gui_ListBox_Interface gives the icon).
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_combobox_interface.h"
#include "classes/records/frmbase.h"
#include "classes/win32/gui/lists/gui_listbox.h"

class Gui_Container_ListBox : public Gui_ListBox {
    DECLARE_DYNAMIC(Gui_Container_ListBox)
public:
    Gui_Container_ListBox() = default;
    ~Gui_Container_ListBox() override;

    // Always bordered and owner-drawn with items of one height.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Shows the table's records, the first selected; the table before.
    Frm_Container_Base* setContainer(Frm_Container_Base* container);
    Frm_Container_Base* getContainer() const { return m_container; }
    // The item's record (its copy), null when none.
    Gfc_Contained* getRecord(int index) const;

    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void clear();

    Frm_Container_Base* m_container = nullptr;
};
