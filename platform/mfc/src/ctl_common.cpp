// The common controls: progress bar, tooltip control and toolbar control.
#include "afxcmn.h"
#include "afx_window_handles.h"

// Wraps three common controls as window classes that translate method calls into control messages.
// Each Create first has the control's class registered and then creates the window from it. The
// tooltip methods share FillInToolInfo, so a tool is added, changed, queried and deleted under the
// same identity. The toolbar does one setup step while its window is being created, before buttons
// can be added.
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

namespace {

// The classes of the common controls exist only once the program asks for them.
BOOL LoadControlClasses(DWORD dwClasses) {
    // The first field is the structure's size, by which the library recognises its layout.
    INITCOMMONCONTROLSEX init = {sizeof init, dwClasses};
    return ::InitCommonControlsEx(&init);
}

}  // namespace

// ---- Progress bar ------------------------------------------------------------------------------

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Creating the window would fail if its class were not registered yet.
    if (!LoadControlClasses(ICC_PROGRESS_CLASS)) return FALSE;
    return CWnd::Create(PROGRESS_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}

// Both limits come back through the structure. The message's own return value holds just one of
// them and is ignored.
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    PBRANGE range = {};
    ::SendMessageA(m_hWnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
}

// ---- Tooltip control -----------------------------------------------------------------------------

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    // ICC_BAR_CLASSES covers both the tooltip and the toolbar classes, so CToolBarCtrl::Create
    // asks for the same set.
    if (!LoadControlClasses(ICC_BAR_CLASSES)) return FALSE;
    return CreateEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), nullptr);
}

// Builds the key by which the control finds a tool, the pair hwnd and uId. Callers must pass the
// same pWnd and nIDTool they gave to AddTool, or the control finds no such tool.
void CToolTipCtrl::FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
    ti = TOOLINFOA();
    // The size without the last field, which older versions of the control refuse.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    HWND hWnd = pWnd->GetSafeHwnd();
    // Id 0 stands for the whole window: the key is then the parent plus the window's own handle,
    // and TTF_IDISHWND says that uId is a handle. Any other id names an area inside pWnd.
    if (nIDTool == 0) {
        ti.hwnd = KvGetParent(hWnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(hWnd);
    } else {
        ti.hwnd = hWnd;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Set after FillInToolInfo, which clears the whole structure. The control ignores the
    // rectangle of a tool marked TTF_IDISHWND.
    if (lpRectTool) ti.rect = *lpRectTool;
    // A window tool follows its window; a rectangle tool is watched in its window.
    if (nIDTool == 0) ti.uFlags |= TTF_SUBCLASS;
    ti.hinst = nullptr;
    ti.lpszText = const_cast<LPSTR>(lpszText);
    return SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    CString text;
    text.LoadString(nIDText);
    return AddTool(pWnd, text, lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

// Only the text is replaced; the tool's rectangle and flags stay as AddTool set them.
void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    // Emptied first, so an unknown tool leaves an empty string and not the caller's old text.
    str.Empty();
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (!::SendMessageA(m_hWnd, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti))) return;
    // TTM_GETTEXT has no size: the control copies at most 80 characters (its own limit for
    // texts asked this way).
    char buffer[256] = "";
    // The query above filled the structure with the tool's data, so it is reset to the bare key
    // before the buffer is attached.
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = buffer;
    ::SendMessageA(m_hWnd, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
    buffer[sizeof buffer - 1] = '\0';
    str = buffer;
}

// ---- Toolbar control ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CToolBarCtrl, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!LoadControlClasses(ICC_BAR_CLASSES)) return FALSE;
    return CWnd::Create(TOOLBARCLASSNAMEA, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CToolBarCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // Returning -1 from WM_CREATE makes the window creation fail.
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The toolbar must know the size of TBBUTTON before it receives any buttons, as it tells
    // versions of the structure apart by it.
    SetButtonStructSize(sizeof(TBBUTTON));
    return 0;
}

// Returns the index of the first new image, or -1 on failure. nNumButtons is the number of button
// images in the bitmap.
int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID) {
    TBADDBITMAP bitmap = {AfxGetResourceHandle(), nBitmapID};
    return static_cast<int>(SendMessage(TB_ADDBITMAP, nNumButtons, reinterpret_cast<LPARAM>(&bitmap)));
}

int CToolBarCtrl::AddBitmap(int nNumButtons, HBITMAP hBitmap) {
    // With a null instance the control reads the second field as a bitmap handle instead of a
    // resource id.
    TBADDBITMAP bitmap = {nullptr, reinterpret_cast<UINT_PTR>(hBitmap)};
    return static_cast<int>(SendMessage(TB_ADDBITMAP, nNumButtons, reinterpret_cast<LPARAM>(&bitmap)));
}

CToolTipCtrl* CToolBarCtrl::GetToolTips() const {
    HWND hWndTip = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, TB_GETTOOLTIPS, 0, 0));
    return static_cast<CToolTipCtrl*>(CWnd::FromHandle(hWndTip));
}
