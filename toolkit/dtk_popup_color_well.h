// DTKPopupColorWell: the colour well shown as a pop-up below the control that opened it. It
// holds the mouse while it is up and closes when the user picks a colour (reported to the
// opener), presses Esc, clicks elsewhere (the click goes on to the window under the pointer)
// or moves the focus out of it; its "Other..." button asks the opener to open the colour
// dialog.
#pragma once

#include "dtk_color_well.h"

class DTKPopupColorWell : public DTKColorWell {
    DECLARE_DYNAMIC(DTKPopupColorWell)
public:
    DTKPopupColorWell();

    // Makes and shows a pop-up well (deleted with its window) at ptScreen for pOwner, with
    // colour selected; it takes the focus and the mouse. Null when it could not be made.
    static DTKPopupColorWell* Open(CWnd* pOwner, CPoint ptScreen, COLORREF colour, BOOL bCustomCell = TRUE);

    // Whether the pop-up is on its way out (hidden; the window goes at the next message).
    BOOL IsClosing() const { return m_bClosing; }
    // Lets the mouse go, hides the pop-up, gives the focus back to the owner and destroys
    // the window once the current message is done.
    void Close(BOOL bFocusToOwner = TRUE);

    // The window that opened the pop-up (kept by handle: it may go first).
    HWND m_hWndOpener = nullptr;

protected:
    void OnSelectCell(int nColumn, int nRow, SelectReason reason) override;
    CWnd* GetReportWindow() override { return ::IsWindow(m_hWndOpener) ? CWnd::FromHandle(m_hWndOpener) : nullptr; }
    BOOL ReportsKeys() const override { return FALSE; }
    void OnTabKey(BOOL bShift) override;
    void OnOtherButtonKey(UINT nChar) override;
    void OnChildLostFocus(CWnd* pNewWnd) override;
    void PostNcDestroy() override;
    // Whether pWnd is the pop-up or one of its children.
    BOOL IsInside(HWND hWnd) const;

    BOOL m_bClosing = FALSE;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnOtherClicked();

    DECLARE_MESSAGE_MAP()
};
