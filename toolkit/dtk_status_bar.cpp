// DTKStatusBar: the library's status bar over a toolkit control bar, and where it differs.
#include "dtk_status_bar.h"

#include <afx_statusbar_over.h>

#include "dtk_aux_data.h"

template class KvStatusBarOver<DTKControlBar>;

IMPLEMENT_DYNAMIC(DTKStatusBar, DTKControlBar)

BEGIN_MESSAGE_MAP(DTKStatusBar, KvStatusBarOver<DTKControlBar>)
    ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

DTKStatusBar::DTKStatusBar() {
    // Before Windows 4 the bar keeps a little room around the control as well.
    if (DTKGetAuxData().bWin4) return;
    m_cxLeftBorder = m_cxRightBorder = 2;
    m_cyBottomBorder = 1;
}

BOOL DTKStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!KvStatusBarOver<DTKControlBar>::Create(pParentWnd, dwStyle, nID)) return FALSE;
    // A toolkit bar keeps its window bits in its style too (DTKControlBar::CreateEx).
    m_dwStyle |= dwStyle & ~CBRS_ALL;
    return TRUE;
}

BOOL DTKStatusBar::PreCreateWindow(CREATESTRUCT& cs) {
    // Before Windows 4 the control has no edge of its own: the bar keeps its border.
    if (!DTKGetAuxData().bWin4) return DTKControlBar::PreCreateWindow(cs);
    return KvStatusBarOver<DTKControlBar>::PreCreateWindow(cs);
}

void DTKStatusBar::OnWindowPosChanging(WINDOWPOS* lpWndPos) {
    // The framework's handling must not see border lines of its own.
    const DWORD dwStyle = m_dwStyle;
    m_dwStyle &= ~CBRS_BORDER_ANY;
    DTKControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle = dwStyle;
}
