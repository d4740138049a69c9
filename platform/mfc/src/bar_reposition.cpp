// CWnd::RepositionBars: the bars among a window's children take their shares of its client
// area (WM_SIZEPARENT), and one child gets what is left.
#include "afxext.h"
#include "afx_window_handles.h"

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    if (lpRectClient)
        layout.rect = *lpRectClient;
    else
        GetClientRect(&layout.rect);
    // A query collects sizes only: with no batch nothing moves.
    layout.hDWP = (nFlag & reposQuery) ? nullptr : ::BeginDeferWindowPos(8);

    HWND hWndLeftOver = nullptr;
    for (HWND hWndChild = KvGetTopWindow(m_hWnd); hWndChild; hWndChild = KvGetWindow(hWndChild, GW_HWNDNEXT)) {
        const UINT nID = static_cast<UINT>(::GetDlgCtrlID(hWndChild)) & 0xFFFF;
        if (nID == nIDLeftOver) {
            hWndLeftOver = hWndChild;
        } else if (nID >= nIDFirst && nID <= nIDLast) {
            ::SendMessageA(hWndChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
        }
    }

    if (nFlag & reposQuery) {
        if (!lpRectParam) return;
        if (bStretch) {
            *lpRectParam = layout.rect;
        } else {
            *lpRectParam = RECT{0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy};
        }
        return;
    }

    if (nIDLeftOver != 0 && hWndLeftOver) {
        CRect rect(layout.rect);
        // The extra borders stay free around the child (reposExtra).
        if ((nFlag & reposExtra) && lpRectParam) rect.DeflateRect(lpRectParam);
        if (CWnd* pLeftOver = FromHandlePermanent(hWndLeftOver))
            pLeftOver->CalcWindowRect(&rect);  // the child's border lies outside its share
        AfxRepositionWindow(&layout, hWndLeftOver, &rect);
    }
    if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
}
