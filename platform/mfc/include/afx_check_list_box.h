// CCheckListBox: a list box whose items carry a check box each. The list box must be owner
// drawn with strings (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS; Create adds both). Clicking an
// item's box or pressing the space bar changes an enabled item's check (for the automatic
// styles) and tells the parent with CLBN_CHKCHANGE. Item data stays the program's: each item
// keeps its check and enabled state beside it.
#pragma once

#include "afx_controls.h"

// WM_COMMAND notification: the check of the list's caret item changed by the user.
#define CLBN_CHKCHANGE 40

class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)
public:
    CCheckListBox() = default;
    ~CCheckListBox() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // BS_AUTOCHECKBOX (the default: a click ticks and clears), BS_AUTO3STATE (ticked,
    // indeterminate, clear), BS_CHECKBOX or BS_3STATE (only the program changes the checks).
    void SetCheckStyle(UINT nStyle);
    UINT GetCheckStyle() const { return m_nStyle; }
    // 0 clear, 1 ticked, 2 indeterminate; an item that does not exist reads 0.
    void SetCheck(int nIndex, int nCheck);
    int GetCheck(int nIndex) const;
    // A disabled item's check is drawn greyed and cannot be changed by the user.
    void Enable(int nIndex, BOOL bEnabled = TRUE);
    BOOL IsEnabled(int nIndex) const;

    // Where an item's check box lies (client coordinates) in the item's rectangle; by default
    // a square of the item's height at its left end.
    virtual CRect OnGetCheckPosition(CRect rectItem, CRect rectCheckBox);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    struct ItemState;
    ItemState* StateOf(int nIndex) const;
    // The state of a new item, made when the list box has added it.
    void AttachState(int nIndex);
    void FreeState(int nIndex);
    void FreeAllStates();
    // The user's change of an item's check (a click on its box, the space bar).
    void ToggleByUser(int nIndex);
    CRect CheckRect(int nIndex);

    UINT m_nStyle = BS_AUTOCHECKBOX;
};
