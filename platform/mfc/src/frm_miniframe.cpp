// CMiniFrameWnd: a tool-window frame that follows its owner frame.
#include "afxext.h"

// Gives small caption windows the look and behaviour of tool windows tied to an owner frame.
// Creation bypasses CFrameWnd::Create and translates the MFS_ styles into window styles in
// PreCreateWindow. Afterwards WM_FLOATSTATUS brings the owner's state as FS_ flags, and
// OnFloatStatus keeps it in m_bSyncActive and m_bHiddenByOwner, the first of which OnNcActivate
// reads when the caption is drawn.
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
    ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
    ON_WM_NCHITTEST()
    ON_WM_SYSCOMMAND()
    ON_WM_NCACTIVATE()
END_MESSAGE_MAP()

CMiniFrameWnd::CMiniFrameWnd() = default;

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID) {
    m_strTitle = lpWindowName;
    // A class with the button face as background is chosen here, before PreCreateWindow would fall
    // back on the ordinary window colour.
    if (!lpClassName) {
        lpClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    }
    const KvCreateRect place = KvCreateRectOf(rect);
    return CWnd::CreateEx(dwExStyle, lpClassName, lpWindowName, dwStyle, place.x, place.y, place.cx, place.cy,
                          pParentWnd->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // The mini frame styles choose the border; the caption is a tool window's.
    if (cs.style & MFS_THICKFRAME) cs.style |= WS_THICKFRAME;
    // Tested second, so MFS_4THICKFRAME wins when both styles are set and the sizing border is
    // removed.
    if (cs.style & MFS_4THICKFRAME) cs.style &= ~WS_THICKFRAME;
    cs.dwExStyle |= WS_EX_TOOLWINDOW;
    return CFrameWnd::PreCreateWindow(cs);
}

// Grows the client rectangle in place to the window's outer size. Only the bits that shape the
// border are passed on, and no menu is counted.
void PASCAL CMiniFrameWnd::CalcBorders(LPRECT lpClientRect, DWORD dwStyle, DWORD dwExStyle) {
    ::AdjustWindowRectEx(lpClientRect, dwStyle & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME), FALSE,
                         dwExStyle | WS_EX_TOOLWINDOW);
}

// The answer comes back as the hit code of the following mouse messages, so pressing the left
// border of a frame that only moves starts a drag, not a resize.
LRESULT CMiniFrameWnd::OnNcHitTest(CPoint point) {
    const LRESULT nHit = CFrameWnd::OnNcHitTest(point);
    // A frame that only moves answers its border as a caption.
    if ((GetStyle() & MFS_MOVEFRAME) && (nHit == HTBORDER || (nHit >= HTSIZEFIRST && nHit <= HTSIZELAST)))
        return HTCAPTION;
    return nHit;
}

void CMiniFrameWnd::OnSysCommand(UINT nID, LPARAM lParam) {
    // Closing goes through WM_CLOSE, which a floating frame turns into hiding its bars.
    if ((nID & 0xFFF0) == SC_CLOSE) {
        SendMessage(WM_CLOSE);
        return;
    }
    // The system uses the low four bits of the command itself, hence the mask: 0xF063 still counts
    // as SC_CLOSE, 0xF060. With MFS_BLOCKSYSMENU the system menu opens neither by key nor by
    // mouse.
    if ((GetStyle() & MFS_BLOCKSYSMENU) && ((nID & 0xFFF0) == SC_KEYMENU || (nID & 0xFFF0) == SC_MOUSEMENU)) return;
    CFrameWnd::OnSysCommand(nID, lParam);
}

BOOL CMiniFrameWnd::OnNcActivate(BOOL bActive) {
    // While its owner frame is active, a synchronised frame looks active too.
    if ((GetStyle() & MFS_SYNCACTIVE) && m_bSyncActive) bActive = TRUE;
    return static_cast<BOOL>(DefWindowProc(WM_NCACTIVATE, bActive, 0));
}

LRESULT CMiniFrameWnd::OnFloatStatus(WPARAM wParam, LPARAM) {
    if (!(GetStyle() & MFS_SYNCACTIVE)) return 0;
    const DWORD dwFlags = static_cast<DWORD>(wParam);
    // The hiding is remembered only if the frame was visible, so a later FS_SHOW does not bring
    // back one that was already hidden.
    if ((dwFlags & FS_HIDE) && IsWindowVisible()) {
        ShowWindow(SW_HIDE);
        m_bHiddenByOwner = TRUE;
    }
    if ((dwFlags & FS_SHOW) && m_bHiddenByOwner) {
        // Shown without activation, so the owner keeps it.
        ShowWindow(SW_SHOWNA);
        m_bHiddenByOwner = FALSE;
    }
    if (dwFlags & FS_ACTIVATE) {
        m_bSyncActive = TRUE;
        // Redraws the caption at once; the real activation does not change.
        DefWindowProc(WM_NCACTIVATE, TRUE, 0);
    }
    if (dwFlags & FS_DEACTIVATE) {
        m_bSyncActive = FALSE;
        // A frame that is itself the active window keeps its active caption.
        if (::GetActiveWindow() != m_hWnd) DefWindowProc(WM_NCACTIVATE, FALSE, 0);
    }
    // If both flags arrive together, enabling wins.
    if (dwFlags & (FS_ENABLE | FS_DISABLE)) EnableWindow((dwFlags & FS_ENABLE) != 0);
    return TRUE;
}
