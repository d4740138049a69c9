// DTKToolBar: creation, buttons and images, and the messages of the toolbar control it wraps.
#include "dtk_tool_bar.h"

#include <cstring>

// Wraps the common controls' toolbar window as a toolkit control bar. The control holds the button
// records, while the object mirrors their count and the button and image sizes and owns the image
// strip. LoadToolBar fills a bar in a fixed order: buttons, sizes, then the bitmap, which is cut
// up by the image size. Later changes, including the idle-time ones that UpdateButtons makes
// through DTKToolCmdUI, pass through SetRawButton, which replaces a record only when it differs.
// Most calls to the control use DefWindowProc, which reaches its own procedure without going
// through this class's message map.
IMPLEMENT_DYNAMIC(DTKToolBar, DTKControlBar)

BEGIN_MESSAGE_MAP(DTKToolBar, DTKControlBar)
    ON_WM_NCHITTEST()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCCALCSIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_NCCREATE()
    ON_MESSAGE(TB_SETBITMAPSIZE, OnSetBitmapSize)
    ON_MESSAGE(TB_SETBUTTONSIZE, OnSetButtonSize)
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

namespace {

// The window style bits the bar puts in place of the low word it was given: the frame
// places and sizes the control, which draws no divider of its own.
const DWORD kControlStyle = CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;

// The width of a separator made from a 0 in a button list.
const int kSeparatorWidth = 8;

BOOL LoadToolbarClasses() {
    // The toolbar window class must be registered before a window of it can be made, so both
    // Create methods call this first.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    return ::InitCommonControlsEx(&icc);
}

// The toolbar resource: a version, the image size, the count, then one id per button, all
// 16-bit.
const WORD kToolBarResourceVersion = 1;
// The header takes 8 bytes and the ids follow at once, so a resource with 5 items needs at least 8
// + 5 * 2 = 18 bytes.
struct ToolBarResource {
    WORD wVersion;
    WORD wWidth;
    WORD wHeight;
    WORD wItemCount;
    // WORD aItems[wItemCount]
};

}  // namespace

// The starting sizes follow the rule LoadToolBar uses, 7 pixels more than the image each way: 16 x
// 15 gives 23 x 22.
DTKToolBar::DTKToolBar() : m_sizeButton(23, 22), m_sizeImage(16, 15) {
    // The buttons sit 3 pixels inside the bar's top and bottom edges.
    m_cyTopBorder = m_cyBottomBorder = 3;
}

DTKToolBar::~DTKToolBar() {
    // The window goes first: the control may still use the images while it is destroyed.
    if (m_hWnd) DestroyWindow();
    delete m_pAuxObject;
}

// ---- Creation ------------------------------------------------------------------------------------

BOOL DTKToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // The CBRS_* bits are kept in the object and taken out of the window style below. They are set
    // before the window is made because creation already sends WM_NCCALCSIZE, whose handler reads
    // m_dwStyle.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (nID == AFX_IDW_TOOLBAR) m_dwStyle |= CBRS_HIDE_INPLACE;
    if (!LoadToolbarClasses()) return FALSE;
    const DWORD dwWindowStyle = (dwStyle & ~CBRS_ALL) | kControlStyle;
    if (!CWnd::Create(TOOLBARCLASSNAMEA, nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
    m_dwExStyle = EXBS_ONEDIRECTION;
    MarkLayoutsOutOfDate();
    return TRUE;
}

BOOL DTKToolBar::Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                        CCreateContext*) {
    m_dwStyle = dwStyle & CBRS_ALL;
    if (nID == AFX_IDW_TOOLBAR) m_dwStyle |= CBRS_HIDE_INPLACE;
    // Border lines and flat borders exclude each other.
    m_dwExStyle = (dwStyle & CBRS_BORDER_ANY) ? (dwExStyle & ~EXBS_FLATBORDERS) : dwExStyle;
    if (!LoadToolbarClasses()) return FALSE;
    const DWORD dwWindowStyle = (dwStyle & ~CBRS_ALL) | kControlStyle;
    if (!CWnd::Create(TOOLBARCLASSNAMEA, nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
    // Waits until the window exists, unlike the style bits above.
    if (m_dwExStyle & EXBS_PROPORTIONAL) BuildChildLayout();
    // Raises the bar above its sibling windows without moving, sizing or activating it.
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The window was created without a name, so the caller's is given here.
    SetWindowText(lpszWindowName);
    MarkLayoutsOutOfDate();
    return TRUE;
}

BOOL DTKToolBar::OnNcCreate(LPCREATESTRUCT lpCreateStruct) {
    // The control must know the size of a button record before the first one is added, and this
    // message comes before any caller has the window to add to.
    if (!DTKControlBar::OnNcCreate(lpCreateStruct)) return FALSE;
    // The control tells its owner (the frame, when one was set before creation) about clicks.
    if (m_hWndOwner) DefWindowProc(TB_SETPARENT, reinterpret_cast<WPARAM>(m_hWndOwner), 0);
    // The records this build passes (20 bytes in a 32-bit program, 32 in a 64-bit one).
    DefWindowProc(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return TRUE;
}

// ---- Buttons and images -----------------------------------------------------------------------------

void DTKToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    // Sent as messages so that they pass through OnSetBitmapSize and OnSetButtonSize, which keep
    // m_sizeImage and m_sizeButton in step. Width is in the low word and height in the high word.
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
    Invalidate();
}

LRESULT DTKToolBar::OnSetBitmapSize(WPARAM, LPARAM lParam) {
    // The control decides first, and a size it refuses is not recorded. Handling the message
    // itself also catches sizes that other code sends straight to the window.
    const LRESULT lResult = Default();
    if (lResult) m_sizeImage = CSize(LOWORD(lParam), HIWORD(lParam));
    return lResult;
}

LRESULT DTKToolBar::OnSetButtonSize(WPARAM, LPARAM lParam) {
    const LRESULT lResult = Default();
    if (lResult) m_sizeButton = CSize(LOWORD(lParam), HIWORD(lParam));
    return lResult;
}

BOOL DTKToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, lpszResourceName, KV_RT_TOOLBAR);
    if (!hRsrc) return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    const auto* pData = static_cast<const ToolBarResource*>(hGlobal ? ::LockResource(hGlobal) : nullptr);
    const DWORD cbData = ::SizeofResource(hInst, hRsrc);
    // The count is read from the resource: it must not reach past it. Another version (the
    // 32-bit layout that windres's TOOLBAR statement writes, say) is not read as this one.
    if (!pData || cbData < sizeof(ToolBarResource) || pData->wVersion != kToolBarResourceVersion ||
        cbData < sizeof(ToolBarResource) + sizeof(WORD) * static_cast<DWORD>(pData->wItemCount))
        return FALSE;
    const WORD* pItems = reinterpret_cast<const WORD*>(pData + 1);
    // The ids are 16-bit in the resource and SetButtons takes UINTs, so they are widened into a
    // temporary array.
    UINT* pIDs = new UINT[pData->wItemCount > 0 ? pData->wItemCount : 1];
    for (int i = 0; i < pData->wItemCount; ++i) pIDs[i] = pItems[i];
    const BOOL bResult = SetButtons(pIDs, pData->wItemCount);
    delete[] pIDs;
    if (!bResult) return FALSE;
    const CSize sizeImage(pData->wWidth, pData->wHeight);
    // The sizes must be set before LoadBitmap, as SetBitmap divides the strip's width by
    // m_sizeImage.cx.
    SetSizes(CSize(sizeImage.cx + 7, sizeImage.cy + 7), sizeImage);
    // If this fails, the result is FALSE although the new buttons and sizes are already in place.
    return LoadBitmap(lpszResourceName);
}

BOOL DTKToolBar::LoadBitmap(LPCTSTR lpszResourceName) {
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, lpszResourceName, RT_BITMAP);
    if (!hRsrc) return FALSE;
    // The holder owns the new bitmap until SetBitmap succeeds, so an early return does not leak
    // it.
    KvScopedGdiObject<HBITMAP> bitmap(AfxLoadSysColorBitmap(hInst, hRsrc));
    if (!bitmap || !SetBitmap(bitmap.Get())) return FALSE;
    bitmap.Release();  // the bar's now
    // Remembered only after success; OnSysColorChange loads the images again from here.
    m_hInstImageWell = hInst;
    m_hRsrcImageWell = hRsrc;
    return TRUE;
}

BOOL DTKToolBar::SetBitmap(HBITMAP hbmImageWell) {
    BITMAP bm = {};
    // The width check also guards the division below.
    if (!hbmImageWell || !::GetObjectA(hbmImageWell, sizeof bm, &bm) || m_sizeImage.cx <= 0) return FALSE;
    // A strip 80 pixels wide with 16-pixel images holds 5; a partial image at the end is not
    // counted.
    const int nImages = bm.bmWidth / m_sizeImage.cx;
    BOOL bResult;
    if (!m_hbmImageWell) {
        // With a null instance the control takes the id field as a bitmap handle. TB_ADDBITMAP
        // returns the index of the first new image, so 0 is a success and only -1 a failure.
        TBADDBITMAP add = {nullptr, reinterpret_cast<UINT_PTR>(hbmImageWell)};
        bResult = DefWindowProc(TB_ADDBITMAP, static_cast<WPARAM>(nImages), reinterpret_cast<LPARAM>(&add)) != -1;
    } else {
        // Later strips replace the first rather than being added after it, so the image numbers
        // stored in the buttons go on meaning the same places.
        TBREPLACEBITMAP replace = {};
        replace.hInstOld = nullptr;
        replace.nIDOld = reinterpret_cast<UINT_PTR>(m_hbmImageWell.Get());
        replace.hInstNew = nullptr;
        replace.nIDNew = reinterpret_cast<UINT_PTR>(hbmImageWell);
        replace.nButtons = nImages;
        bResult = DefWindowProc(TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace)) != 0;
    }
    if (!bResult) return FALSE;
    // The bar takes the bitmap over only now that the control uses it. After any FALSE above, the
    // caller still owns it.
    m_hbmImageWell.Reset(hbmImageWell);
    return TRUE;
}

BOOL DTKToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    // Deleting always at index 0 works because the remaining buttons move down; the loop runs once
    // for each button counted at the start.
    for (int n = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0)); n > 0; --n)
        DefWindowProc(TB_DELETEBUTTON, 0, 0);
    TBBUTTON button;
    std::memset(&button, 0, sizeof button);
    button.fsState = TBSTATE_ENABLED;
    int iImage = 0;
    for (int i = 0; i < nIDCount; ++i) {
        // With a null array, nIDCount enabled records are added with id, style and image all 0, to
        // be filled in later through SetButtonInfo.
        if (lpIDArray) {
            button.idCommand = static_cast<int>(lpIDArray[i]);
            if (button.idCommand == 0) {
                button.fsStyle = TBSTYLE_SEP;
                // For a separator the control reads iBitmap as a width in pixels, not as an image
                // number.
                button.iBitmap = kSeparatorWidth;
            } else {
                button.fsStyle = TBSTYLE_BUTTON;
                // Separators use up no image: the ids {100, 0, 101} get image 0, a gap and image
                // 1.
                button.iBitmap = iImage++;
            }
        }
        if (!DefWindowProc(TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button))) return FALSE;
    }
    // This count is the upper bound that GetRawButton checks every index against.
    m_nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    m_bDelayedButtonLayout = TRUE;
    return TRUE;
}

int DTKToolBar::CommandToIndex(UINT nIDFind) const {
    // The first match wins. Separators made by SetButtons have id 0, so a search for 0 finds the
    // first of them.
    for (int i = 0; i < m_nCount; ++i)
        if (GetItemID(i) == nIDFind) return i;
    return -1;
}

UINT DTKToolBar::GetItemID(int nIndex) const {
    TBBUTTON button;
    GetRawButton(nIndex, &button);
    return static_cast<UINT>(button.idCommand);
}

void DTKToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    // A failed request, such as one for a hidden button, gives an empty rectangle, which
    // SetRawButton relies on.
    if (!::SendMessageA(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        ::SetRectEmpty(lpRect);
}

void DTKToolBar::GetRawButton(int nIndex, TBBUTTON* pButton) const {
    std::memset(pButton, 0, sizeof *pButton);
    // The other methods read records through here, so an index outside 0 to m_nCount - 1 throws
    // from them as well.
    if (nIndex < 0 || nIndex >= m_nCount ||
        !::SendMessageA(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pButton)))
        AfxThrowInvalidArgException();
}

void DTKToolBar::SetRawButton(int nIndex, const TBBUTTON& button) {
    TBBUTTON old;
    GetRawButton(nIndex, &old);
    // The control keeps bytes of its own in the reserved field: they are no difference.
    TBBUTTON now = button;
    std::memset(now.bReserved, 0, sizeof now.bReserved);
    std::memset(old.bReserved, 0, sizeof old.bReserved);
    // Command updates set every button again and again at idle time; leaving here when nothing
    // differs avoids constant repainting.
    if (now.iBitmap == old.iBitmap && now.idCommand == old.idCommand && now.fsState == old.fsState &&
        now.fsStyle == old.fsStyle && now.dwData == old.dwData && now.iString == old.iString)
        return;
    // Replaced out of sight, so that the bar is not painted half changed.
    const DWORD dwVisible = GetStyle() & WS_VISIBLE;
    // Clearing the style bit keeps the control from painting but does not hide the window as
    // ShowWindow would. The bit is put back only if it was set before.
    ModifyStyle(WS_VISIBLE, 0);
    DefWindowProc(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex), 0);
    DefWindowProc(TB_INSERTBUTTONA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&now));
    ModifyStyle(0, dwVisible);
    // Replacing a button by another leaves its neighbours in place. Turning one into a separator
    // or back, or changing a separator's width (its iBitmap), shifts what follows.
    const bool bSeparatorChanged = ((now.fsStyle ^ old.fsStyle) & TBSTYLE_SEP) != 0 ||
                                   ((now.fsStyle & TBSTYLE_SEP) && now.iBitmap != old.iBitmap);
    if (bSeparatorChanged) {
        // The buttons after it move.
        Invalidate();
    } else {
        CRect rect;
        GetItemRect(nIndex, &rect);
        if (!rect.IsRectEmpty()) InvalidateRect(&rect, FALSE);
    }
    m_bDelayedButtonLayout = TRUE;
}

void DTKToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    TBBUTTON button;
    GetRawButton(nIndex, &button);
    nID = static_cast<UINT>(button.idCommand);
    // Style goes in the low word and state in the high word, with the enabled bit flipped so that
    // an ordinary enabled button reads as 0. State 4 (enabled) gives 0, state 0 gives 0x00040000,
    // which is TBBS_DISABLED, and state 5 (enabled and checked) gives 0x00010000, TBBS_CHECKED.
    nStyle = MAKELONG(button.fsStyle, button.fsState ^ TBSTATE_ENABLED);
    iImage = button.iBitmap;
}

void DTKToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
    TBBUTTON button;
    // The present record is read first so that its data and string fields survive the change.
    GetRawButton(nIndex, &button);
    button.idCommand = static_cast<int>(nID);
    button.iBitmap = iImage;
    button.fsStyle = static_cast<BYTE>(LOWORD(nStyle));
    button.fsState = static_cast<BYTE>(HIWORD(nStyle) ^ TBSTATE_ENABLED);
    SetRawButton(nIndex, button);
}

UINT DTKToolBar::GetButtonStyle(int nIndex) const {
    TBBUTTON button;
    GetRawButton(nIndex, &button);
    return MAKELONG(button.fsStyle, button.fsState ^ TBSTATE_ENABLED);
}

void DTKToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    TBBUTTON button;
    GetRawButton(nIndex, &button);
    button.fsStyle = static_cast<BYTE>(LOWORD(nStyle));
    // Flipping the same bit again undoes the packing of GetButtonStyle, so a style read there and
    // written back unchanged alters nothing.
    button.fsState = static_cast<BYTE>(HIWORD(nStyle) ^ TBSTATE_ENABLED);
    SetRawButton(nIndex, button);
}

// ---- Tools and commands -----------------------------------------------------------------------------

INT_PTR DTKToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    const INT_PTR nHit = DTKControlBar::OnToolHitTest(point, pTI);
    if (nHit != -1) return nHit;
    for (int i = 0; i < m_nCount; ++i) {
        TBBUTTON button;
        GetRawButton(i, &button);
        // Neither a separator nor a hidden button can be a tool.
        if ((button.fsStyle & TBSTYLE_SEP) || (button.fsState & TBSTATE_HIDDEN)) continue;
        CRect rect;
        GetItemRect(i, &rect);
        if (!rect.PtInRect(point)) continue;
        if (pTI) {
            pTI->hwnd = m_hWnd;
            pTI->rect = rect;
            pTI->uId = static_cast<UINT_PTR>(button.idCommand);
            pTI->lpszText = LPSTR_TEXTCALLBACK;
        }
        // The hit code is the command id, the same value as uId, and not the button's index.
        return button.idCommand;
    }
    return -1;
}

void DTKToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) { UpdateButtons(pTarget, bDisableIfNoHndler); }

void DTKToolBar::UpdateButtons(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    DTKToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_nCount);
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON button;
        GetRawButton(static_cast<int>(state.m_nIndex), &button);
        if (button.fsStyle & TBSTYLE_SEP) continue;
        state.m_nID = static_cast<UINT>(button.idCommand);
        // A command the bar itself keeps up to date is not asked of the frame.
        if (CWnd::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr)) continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    // Ordinary controls placed on the bar are updated as well, after its buttons.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void DTKToolCmdUI::Enable(BOOL bOn) {
    // Tells DoUpdate that a handler has settled the state, so that it does not apply its own
    // default.
    m_bEnableChanged = TRUE;
    DTKToolBar* pBar = static_cast<DTKToolBar*>(m_pOther);
    const int nIndex = static_cast<int>(m_nIndex);
    UINT nStyle = pBar->GetButtonStyle(nIndex) & ~TBBS_DISABLED;
    // A button that goes grey is not left looking pressed.
    if (!bOn) nStyle = (nStyle | TBBS_DISABLED) & ~TBBS_PRESSED;
    pBar->SetButtonStyle(nIndex, nStyle);
}

void DTKToolCmdUI::SetCheck(int nCheck) {
    DTKToolBar* pBar = static_cast<DTKToolBar*>(m_pOther);
    const int nIndex = static_cast<int>(m_nIndex);
    // Both marks are cleared first, so they exclude each other; any value other than 1 or 2 leaves
    // the button unchecked.
    UINT nStyle = pBar->GetButtonStyle(nIndex) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1)
        nStyle |= TBBS_CHECKED;
    else if (nCheck == 2)
        nStyle |= TBBS_INDETERMINATE;
    // The check style is added even for 0: once a handler has called SetCheck, the button is a
    // check button.
    pBar->SetButtonStyle(nIndex, nStyle | TBBS_CHECKBOX);
}

void DTKToolCmdUI::SetText(LPCTSTR) {}

// ---- Window messages -----------------------------------------------------------------------------------

LRESULT DTKToolBar::OnNcHitTest(CPoint) { return HTCLIENT; }

void DTKToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    // The bar's borders (and gripper) lie outside the control's client area.
    CRect rect(0, 0, 0, 0);
    // Starting from an empty rectangle, the result is the insets themselves, which are added to
    // the window's edges below.
    CalcInsideRect(rect, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    lpncsp->rgrc[0].left += rect.left;
    // The client area starts two pixels higher than the borders alone would put it.
    lpncsp->rgrc[0].top += rect.top - 2;
    lpncsp->rgrc[0].right += rect.right;
    lpncsp->rgrc[0].bottom += rect.bottom;
}

void DTKToolBar::OnNcPaint() {
    CWindowDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    ScreenToClient(&rectWindow);
    // A window context counts from the window's corner, so the client rectangle is shifted to
    // match: with the window's corner at (-3, -4) in client coordinates, it moves by (3, 4).
    // rectWindow itself is shifted only afterwards, since its corner is used here.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(&rectClient);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    DrawBorders(&dc, rectWindow);
    // What the borders leave of the non-client area is erased like the control's background.
    dc.IntersectClipRect(&rectWindow);
    // The handler passes the message to the control, which paints its background into this clipped
    // window context.
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC));
}

void DTKToolBar::OnPaint() {
    m_bDelayedButtonLayout = FALSE;
    Default();
}

BOOL DTKToolBar::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

void DTKToolBar::OnWindowPosChanging(WINDOWPOS* lpWndPos) {
    // The framework's handling must not see border lines of its own.
    const DWORD dwStyle = m_dwStyle;
    m_dwStyle &= ~CBRS_BORDER_ANY;
    CWnd::OnWindowPosChanging(lpWndPos);
    m_dwStyle = dwStyle;
    // The message arrives before the change, so GetWindowRect still gives the old size. A dynamic
    // bar may wrap its buttons differently at the new one and is repainted whole. With SWP_NOSIZE,
    // cx and cy mean nothing and are not compared.
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && !(lpWndPos->flags & SWP_NOSIZE)) {
        CRect rect;
        GetWindowRect(&rect);
        if (rect.Width() != lpWndPos->cx || rect.Height() != lpWndPos->cy) Invalidate();
    }
}

void DTKToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) {
    // Borders lie outside the client area, so a change in them needs SWP_FRAMECHANGED to make
    // Windows ask OnNcCalcSize again.
    if (m_hWnd && ((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY))
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    m_bDelayedButtonLayout = TRUE;
}

void DTKToolBar::OnSysColorChange() {
    Default();
    // The images are drawn again in the new button colours.
    if (!m_hInstImageWell || !m_hRsrcImageWell) return;
    // If loading or replacing fails, the bar keeps the old images and the holder frees the new
    // bitmap.
    KvScopedGdiObject<HBITMAP> bitmap(AfxLoadSysColorBitmap(m_hInstImageWell, m_hRsrcImageWell));
    if (bitmap && SetBitmap(bitmap.Get())) bitmap.Release();  // the bar's now
}
