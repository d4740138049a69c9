// Gui_ComboBox: the program's combo box. It can take the place of a placeholder control of a
// dialog template (same id, place, style and tab position), takes its parent's font, hands
// the mouse messages it gets to a tooltip so that the tooltip can show over it, and tells
// onSelChange when the user picks another item.
#pragma once

#include <afxcmn.h>

class Gui_ComboBox : public CComboBox {
    DECLARE_DYNAMIC(Gui_ComboBox)
public:
    Gui_ComboBox() = default;
    ~Gui_ComboBox() override = default;

    // ---- Own overridables -----------------------------------------------------------------------
    // Replaces the parent's control id (a combo box placeholder: its place with the list
    // dropped down) by this combo box, with the placeholder's style, extraStyle and a
    // vertical scroll bar; false when the parent has no such control or this one cannot be
    // made.
    virtual bool createInPlaceOf(UINT id, CWnd* parent, DWORD extraStyle);
    // The tooltip the mouse messages go to (null: none).
    virtual void setToolTip(CToolTipCtrl* toolTip);
    // The user picked item index (CB_ERR: none); nothing by default.
    virtual void onSelChange(int index);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnSelChangeReflected();
    DECLARE_MESSAGE_MAP()

private:
    CToolTipCtrl* m_toolTip = nullptr;  // not owned
};
