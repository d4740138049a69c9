// Gui_ComboBox_ToolBar: a toolbar that hosts a fixed number of container combo boxes in
// places of its buttons. The combo boxes' notifications go on to the toolbar's parent (the
// bar that shows it), and their tips come from the toolbar's tooltip control.
#pragma once

#include <memory>
#include <vector>

#include "classes/records/frmbase.h"
#include "classes/win32/gui/lists/gui_container_combobox.h"
#include "classes/win32/gui/bars/gui_toolbar.h"

class Gui_ComboBox_ToolBar : public Gui_ToolBar {
    DECLARE_DYNAMIC(Gui_ComboBox_ToolBar)
public:
    // The kinds of combo box addComboBox makes.
    enum Kind { kDropDown = 0, kDropDownList = 1, kSortedDropDown = 2, kSortedDropDownList = 3 };

    explicit Gui_ComboBox_ToolBar(int comboCount = 1);
    ~Gui_ComboBox_ToolBar() override;

    // The next combo box not yet made, in the place of the button at buttonIndex (which
    // becomes a placeholder as wide as rect), centred vertically in it. False when every combo
    // box exists, for an unknown kind, or when the button cannot be changed.
    bool addComboBox(int buttonIndex, int kind, const RECT& rect, UINT id);
    int getComboCount() const { return m_count; }
    // The combo box (null outside the count or before the toolbar's window exists).
    Gui_Container_ComboBox* getComboBox(int index) const;

    // These throw Exc_Exception for a combo box that was never made.
    void setContainer(int index, Frm_Container_Base* container, bool remember);
    Gfc_Contained* getSelectedRecord(int index);
    bool selectRecord(int index, const Gfc_Contained& record);
    CToolTipCtrl* getToolTipControl() const;

protected:
    // A combo box's notifications go to the toolbar's parent.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    Gui_Container_ComboBox& madeComboBox(int index) const;

    int m_count;
    std::vector<std::unique_ptr<Gui_Container_ComboBox>> m_combos;
};
