// DTKWellButton: a colour button for dialogs. It shows its colour (kept in a one-entry
// palette); a click opens a pop-up colour well below it. The colour arrives as
// WM_DTK_WELLCOLOR (LPARAM the colour), which repaints the button and tells the parent the
// same message with the button's control id; WM_DTK_WELLOTHERCOLOR (from the pop-up's
// "Other..." button) opens the colour dialog at the button's colour and, on OK, takes the
// chosen colour the same way.
#pragma once

#include "dtk_color_well.h"
#include "dtk_owner_draw_button.h"

class DTKPopupColorWell;

class DTKWellButton : public DTKOwnerDrawButton {
    DECLARE_DYNAMIC(DTKWellButton)
public:
    DTKWellButton();

    // Writes the colour and repaints; the parent is not told.
    void SetColor(COLORREF colour);
    COLORREF GetColor() const;
    // The pop-up well the button has open, or null.
    DTKPopupColorWell* GetOpenWell() const;

protected:
    // Opens the pop-up well below the button (a second click while it is up does nothing).
    void OnClicked() override;
    void DrawContent(CDC* pDC, const CRect& rectInside, BOOL bPushed, BOOL bDisabled) override;
    // Flags the colour dialog gets beyond its own.
    virtual DWORD GetColorDialogFlags() const { return 0; }

    CPalette m_palette;
    HWND m_hWndWell = nullptr;

    afx_msg LRESULT OnWellColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWellOtherColor(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
