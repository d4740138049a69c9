// DTKBitmapButton: an owner-drawn dialog button that shows a bitmap resource in the user's
// button colours (reloaded when the system colours change); DTKMenuButton is the same button
// used to open a menu.
#pragma once

#include "dtk_owner_draw_button.h"

class DTKBitmapButton : public DTKOwnerDrawButton {
    DECLARE_DYNAMIC(DTKBitmapButton)
public:
    DTKBitmapButton() = default;

    // Loads the bitmap resource (kept by name for later reloads) and repaints; FALSE when it
    // cannot be loaded (the button then shows no picture).
    BOOL SetBitmap(LPCTSTR lpszResourceName);
    BOOL SetBitmap(UINT nIDResource) { return SetBitmap(MAKEINTRESOURCE(nIDResource)); }
    CBitmap& GetBitmap() { return m_bitmap; }

protected:
    // Called after the button's size changed: places what it shows (nothing to do here).
    virtual void RecalcLayout() {}
    void DrawContent(CDC* pDC, const CRect& rectInside, BOOL bPushed, BOOL bDisabled) override;

    // A resource id (kept as it is) or a copy of the name.
    UINT m_nIDResource = 0;
    CString m_strResourceName;
    CBitmap m_bitmap;

    BOOL Reload();

    afx_msg void OnSysColorChange();
    afx_msg void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};

class DTKMenuButton : public DTKBitmapButton {
    DECLARE_DYNAMIC(DTKMenuButton)
public:
    DTKMenuButton() = default;
};
