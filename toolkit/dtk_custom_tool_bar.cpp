// DTKCustomToolBar: creation, images, the button list, the idle update and painting.
#include "dtk_custom_tool_bar.h"

#include <algorithm>

#include "dtk_custom_tool_bar_info.h"
#include "dtk_dock_site.h"
#include "dtk_tool_bar_manager.h"

// Creates the toolbar window and keeps its button list, image strip and layout flags in step with
// each other. A list comes from a toolbar resource, an id array or a saved record, and
// CreateButton turns each id into a heap object that m_btns owns by raw pointer. Images must be in
// place before buttons are made, because CreateButton looks its image up in m_idMap. Changes to
// the list mark the remembered layouts stale, and RelayoutNow has the frame ask for new sizes. The
// idle update reaches a button's style bits through DTKCustomToolCmdUI, and painting hands the
// buttons a paint cache that a manager may share.
IMPLEMENT_DYNCREATE(DTKCustomToolBar, DTKControlBar)

namespace {

// The toolbar resource: a version, the image size, the count, then one id per item, all
// 16-bit.
const WORD kToolBarResourceVersion = 1;
// Laid over the raw resource bytes, so the order and width of the fields must stay: four WORDs are
// 8 bytes without padding, and the ids begin at byte 8.
struct ToolBarResource {
    WORD wVersion;
    WORD wWidth;
    WORD wHeight;
    WORD wItemCount;
};

// A numeric resource name is a number in a pointer and cannot be read as a string. 128 becomes
// "#128", a form the Windows resource functions also accept as a name.
CString ResourceNameText(LPCTSTR lpszResourceName) {
    CString name;
    if (IS_INTRESOURCE(lpszResourceName))
        name.Format("#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(lpszResourceName)));
    else
        name = lpszResourceName;
    return name;
}

}  // namespace

DTKCustomToolBar::DTKCustomToolBar() {
    m_cyTopBorder = m_cyBottomBorder = 3;
    // The gripper of a toolbar is narrower than a docked window's.
    m_gripper.m_nHorzLead = m_gripper.m_nVertLead = 2;
    m_gripper.m_nHorzLine1 = m_gripper.m_nVertLine1 = 3;
    m_gripper.m_nHorzGap = m_gripper.m_nVertGap = 1;
    m_gripper.m_nHorzLine2 = m_gripper.m_nVertLine2 = 3;
    // Lead, line, gap, line and tail add up to 2 + 3 + 1 + 3 + 2 = 11 in either orientation.
    m_gripper.m_nHorzTail = m_gripper.m_nVertTail = 2;
}

// The window goes while this class's overrides and buttons still exist, since its closing messages
// would otherwise find only the base class. The vector holds raw pointers, so the buttons must be
// deleted by hand.
DTKCustomToolBar::~DTKCustomToolBar() {
    if (m_hWnd) DestroyWindow();
    DeleteButtons();
}

// ---- Creation ----------------------------------------------------------------------------------------

BOOL DTKCustomToolBar::Create(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszTitle) {
    // Without CS_DBLCLKS Windows sends no double-click messages. A system colour used as a class
    // brush is passed as its index plus one.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    if (!DTKControlBar::CreateEx(lpszClass, lpszTitle, dwStyle, dwExStyle | EXBS_ONEDIRECTION, CRect(0, 0, 0, 0),
                                 pParentWnd, nID))
        return FALSE;
    MarkLayoutsOutOfDate();
    // A managed bar saves its layout as the manager's kind of bar.
    if (m_pToolBarManager && !m_pManager) m_pManager = m_pToolBarManager;
    // NotifyManager does nothing without a window, so the event has to wait until CreateEx has
    // succeeded.
    NotifyManager(DTK_BAREVENT_CREATED);
    m_bCreated = TRUE;
    return TRUE;
}

// The framework's form of Create: it only reorders the arguments, and the creation context is not
// used.
BOOL DTKCustomToolBar::Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                              CCreateContext*) {
    return Create(dwExStyle, pParentWnd, dwStyle, nID, lpszWindowName);
}

// ---- Images --------------------------------------------------------------------------------------------

void DTKCustomToolBar::SetBitmap(HBITMAP hBitmap, const UINT* pIdMap, int nCount, int cxImage, int cyImage) {
    // The bar's own strip is deleted before the new handle is taken, so hBitmap must not be the
    // one m_bmOwn holds.
    m_bOwnsBitmap = FALSE;
    m_bmOwn.DeleteObject();
    m_hBitmap = hBitmap;
    m_idMap.assign(pIdMap, pIdMap + std::max(0, nCount));
    m_sizeImage = CSize(cxImage, cyImage);
    m_nMaxBtnWidth = 0;
    for (DTKStdBtn* pBtn : m_btns) {
        // Image indexes belong to the old id map and are looked up again; a command missing from
        // the new map gets -1.
        pBtn->m_nImage = ImageOf(pBtn->m_nID);
        pBtn->ImagesChanged();
    }
    MarkLayoutsOutOfDate();
    if (m_hWnd) Invalidate();
}

BOOL DTKCustomToolBar::LoadToolBarResource(LPCTSTR lpszResourceName, CBitmap& bitmap, std::vector<UINT>& idMap,
                                           CSize& sizeImage, std::vector<UINT>* pAllIds) {
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, lpszResourceName, DTK_RT_TOOLBAR);
    if (!hRsrc) return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    const auto* pData = static_cast<const ToolBarResource*>(hGlobal ? ::LockResource(hGlobal) : nullptr);
    // The || chain tests the header's size before the count is read. Three items need at least 8 +
    // 2 * 3 = 14 bytes.
    const DWORD cbData = ::SizeofResource(hInst, hRsrc);
    // The count comes from the resource: it must not reach past it.
    if (!pData || cbData < sizeof(ToolBarResource) || pData->wVersion != kToolBarResourceVersion ||
        cbData < sizeof(ToolBarResource) + sizeof(WORD) * static_cast<DWORD>(pData->wItemCount))
        return FALSE;
    // Everything is loaded into locals first, and the caller's objects are touched only after the
    // last step that can return FALSE.
    CBitmap loaded;
    if (!LoadSysColorBitmap(loaded, lpszResourceName)) return FALSE;
    const WORD* pItems = reinterpret_cast<const WORD*>(pData + 1);
    std::vector<UINT> ids, all;
    for (int i = 0; i < pData->wItemCount; ++i) {
        all.push_back(pItems[i]);
        // Ids 10, 0, 20 give all = {10, 0, 20} but ids = {10, 20}: separators have no picture in
        // the strip, so 20 must map to image 1.
        if (pItems[i] != 0) ids.push_back(pItems[i]);
    }
    bitmap.DeleteObject();
    // Detach hands the handle over; otherwise the local's destructor would delete the bitmap just
    // attached.
    bitmap.Attach(loaded.Detach());
    idMap.swap(ids);
    sizeImage = CSize(pData->wWidth, pData->wHeight);
    if (pAllIds) pAllIds->swap(all);
    return TRUE;
}

BOOL DTKCustomToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
    CBitmap bitmap;
    std::vector<UINT> idMap, all;
    CSize sizeImage;
    if (!LoadToolBarResource(lpszResourceName, bitmap, idMap, sizeImage, &all)) return FALSE;
    // Called while the local bitmap still owns the handle, because SetBitmap empties m_bmOwn and
    // clears m_bOwnsBitmap. Both are set again afterwards.
    SetBitmap(static_cast<HBITMAP>(bitmap.m_hObject), idMap.data(), static_cast<int>(idMap.size()), sizeImage.cx,
              sizeImage.cy);
    m_bmOwn.Attach(bitmap.Detach());
    m_bOwnsBitmap = TRUE;
    m_strBitmapName = ResourceNameText(lpszResourceName);
    // Comes after SetBitmap so that the new buttons find their images in the new id map.
    SetButtons(all.data(), static_cast<int>(all.size()));
    return TRUE;
}

// The position in the map is the image's position in the strip. With a duplicate id the first one
// wins.
int DTKCustomToolBar::ImageOf(UINT nID) const {
    for (size_t i = 0; i < m_idMap.size(); ++i)
        if (m_idMap[i] == nID) return static_cast<int>(i);
    return -1;
}

// ---- Buttons ----------------------------------------------------------------------------------------

DTKStdBtn* DTKCustomToolBar::CreateButton(UINT nID, BOOL bSeparator) {
    auto* pBtn = new DTKStdBtn;
    // A separator has id 0 whatever was passed in, the same mark that resources and saved records
    // use.
    pBtn->m_nID = bSeparator ? 0 : nID;
    if (bSeparator) pBtn->m_nStyle |= DTKBS_SEPARATOR;
    pBtn->m_nImage = bSeparator ? -1 : ImageOf(nID);
    pBtn->Attach(this, nullptr);
    return pBtn;
}

// The pressed and hot indexes point into the list and are reset with it. Marking the layouts stale
// is left to the caller.
void DTKCustomToolBar::DeleteButtons() {
    for (DTKStdBtn* pBtn : m_btns) delete pBtn;
    m_btns.clear();
    m_nPressed = m_nHot = -1;
}

// An index out of range gives null, so the -1 of a failed hit test can be passed straight in.
DTKStdBtn* DTKCustomToolBar::GetButton(int nIndex) const {
    return nIndex >= 0 && nIndex < GetButtonCount() ? m_btns[static_cast<size_t>(nIndex)] : nullptr;
}

// Separators are skipped, so looking for id 0 does not find one.
int DTKCustomToolBar::CommandToIndex(UINT nID) const {
    for (int i = 0; i < GetButtonCount(); ++i)
        if (!m_btns[static_cast<size_t>(i)]->IsSeparator() && m_btns[static_cast<size_t>(i)]->m_nID == nID) return i;
    return -1;
}

// Separators count as hits too, so callers that want a command must test for them.
int DTKCustomToolBar::HitTestButton(CPoint point) const {
    for (int i = 0; i < GetButtonCount(); ++i)
        if (m_btns[static_cast<size_t>(i)]->GetRect().PtInRect(point)) return i;
    return -1;
}

void DTKCustomToolBar::SetButtons(const UINT* pIDs, int nCount) {
    // A press in progress refers to a button about to be deleted. The m_hWnd test matters because
    // GetCapture returns null when nothing has the capture, which would equal the handle of a bar
    // without a window.
    if (::GetCapture() == m_hWnd && m_hWnd) ::ReleaseCapture();
    DeleteButtons();
    m_nMaxBtnWidth = 0;
    for (int i = 0; i < nCount; ++i) m_btns.push_back(CreateButton(pIDs[i], pIDs[i] == 0));
    RelayoutNow();
}

void DTKCustomToolBar::InsertButton(int nIndex, UINT nID, BOOL bSeparator, BOOL bNoRedraw) {
    nIndex = std::clamp(nIndex, 0, GetButtonCount());
    DTKStdBtn* pBtn = CreateButton(nID, bSeparator);
    m_btns.insert(m_btns.begin() + nIndex, pBtn);
    // The length remembered for the way the bar sits grows by the button.
    if (m_dwStyle & CBRS_ORIENT_HORZ)
        m_sizeMRUHorzDock.cx += pBtn->m_cx;
    else
        m_sizeMRUVertDock.cy += pBtn->m_cy;
    // Indexes at or after the new button move up: pressed 2 becomes 3 after an insertion at 1. An
    // index of -1 stays, as nIndex is at least 0 here.
    if (m_nPressed >= nIndex) ++m_nPressed;
    if (m_nHot >= nIndex) ++m_nHot;
    // With bNoRedraw this is the only trace of the change, so several buttons can be inserted
    // before one relayout.
    MarkLayoutsOutOfDate();
    if (!bNoRedraw) RelayoutNow();
}

void DTKCustomToolBar::RemoveButton(int nIndex) {
    if (nIndex < 0 || nIndex >= GetButtonCount()) return;
    if (m_nPressed == nIndex && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    auto removeAt = [this](int n) {
        delete m_btns[static_cast<size_t>(n)];
        m_btns.erase(m_btns.begin() + n);
        // Both tracked indexes follow the list: the removed button's becomes -1, later ones move
        // down by one.
        for (int* pIndex : {&m_nPressed, &m_nHot}) {
            if (*pIndex == n)
                *pIndex = -1;
            else if (*pIndex > n)
                --*pIndex;
        }
    };
    removeAt(nIndex);
    // No separator is left at the end or doubled where the button was.
    auto isSeparator = [this](int n) { return n >= 0 && n < GetButtonCount() && m_btns[static_cast<size_t>(n)]->IsSeparator(); };
    // After the removal nIndex is the button that followed. A | B | C without B (index 2) has
    // separators at 1 and 2, so 2 goes; A | B without B ends in a separator at 1, so that goes.
    if (isSeparator(nIndex - 1) && isSeparator(nIndex))
        removeAt(nIndex);
    else if (nIndex == GetButtonCount() && isSeparator(nIndex - 1))
        removeAt(nIndex - 1);
    // The widest button may be the one removed, so the maximum is worked out from those left.
    m_nMaxBtnWidth = 0;
    for (DTKStdBtn* pBtn : m_btns) m_nMaxBtnWidth = std::max(m_nMaxBtnWidth, pBtn->m_cx);
    RelayoutNow();
}

void DTKCustomToolBar::SendRequestToButtons(UINT nID, UINT nCode, void* pData) {
    if (m_pToolBarManager) {
        m_pToolBarManager->ForEachBar(nID, nCode, pData);
        return;
    }
    for (DTKStdBtn* pBtn : m_btns)
        if (!pBtn->IsSeparator() && pBtn->m_nID == nID) pBtn->HandleRequest(nCode, pData);
}

void DTKCustomToolBar::RelayoutNow() {
    MarkLayoutsOutOfDate();
    // Before the window exists, marking is enough: the sizes are worked out when first asked for.
    if (!m_hWnd) return;
    Invalidate();
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->RecalcLayout();
    // A floating bar's parent frame is the small frame around it, so the docking frame has to be
    // told separately.
    if (IsFloating()) {
        if (CFrameWnd* pDocking = GetDockingFrame()) pDocking->DelayRecalcLayout();
    }
}

void DTKCustomToolBar::RedrawButton(int nIndex) {
    if (DTKStdBtn* pBtn = GetButton(nIndex)) pBtn->Invalidate(FALSE);
}

// ---- Saved state ---------------------------------------------------------------------------------------

DTKCustomToolBarInfoEx* DTKCustomToolBar::CreateInfoEx() {
    // The caller owns the returned record.
    auto* pInfo = new DTKCustomToolBarInfoEx;
    if (m_hWnd) GetWindowText(pInfo->m_strTitle);
    for (DTKStdBtn* pBtn : m_btns) {
        DTKCustomToolBarInfoEx::Record record;
        record.nID = pBtn->IsSeparator() ? 0 : pBtn->m_nID;
        BYTE nLength = 0;
        BYTE* pData = nullptr;
        pBtn->GetBtnInfo(&nLength, &pData);
        // The bytes are copied, so the record does not depend on the button's buffer. The length
        // is a BYTE, which limits a button's data to 255 bytes.
        if (pData && nLength) record.data.assign(pData, pData + nLength);
        pInfo->m_records.push_back(std::move(record));
    }
    return pInfo;
}

void DTKCustomToolBar::ApplyInfoEx(const DTKCustomToolBarInfoEx& info) {
    if (!info.m_strTitle.IsEmpty() && m_hWnd) SetWindowText(info.m_strTitle);
    // The title has already been applied at this point; only the button list is left alone.
    if (info.m_bLeavesButtons) return;
    if (::GetCapture() == m_hWnd && m_hWnd) ::ReleaseCapture();
    DeleteButtons();
    m_nMaxBtnWidth = 0;
    for (const DTKCustomToolBarInfoEx::Record& record : info.m_records) {
        DTKStdBtn* pBtn = CreateButton(record.nID, record.nID == 0);
        pBtn->SetBtnInfo(static_cast<BYTE>(record.data.size()), record.data.empty() ? nullptr : record.data.data());
        m_btns.push_back(pBtn);
    }
    RelayoutNow();
}

void DTKCustomToolBar::GetBarInfoEx(DTKControlBarInfo* pInfo) {
    // pInfo owns its extra record, so an earlier one is freed before it is replaced.
    delete pInfo->m_pInfoEx;
    pInfo->m_pInfoEx = CreateInfoEx();
}

void DTKCustomToolBar::SetBarInfoEx(DTKControlBarInfo* pInfo, CFrameWnd*) {
    // The cast gives null for a missing record or one of another kind, and the bar then stays as
    // it is.
    if (const auto* pInfoEx = dynamic_cast<const DTKCustomToolBarInfoEx*>(pInfo->m_pInfoEx)) ApplyInfoEx(*pInfoEx);
}

// ---- Idle update ------------------------------------------------------------------------------------

void DTKCustomToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    DTKCustomToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_btns.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        // The state object carries the button's index, which is how Enable and SetCheck find the
        // button to change.
        const DTKStdBtn* pBtn = m_btns[state.m_nIndex];
        if (pBtn->IsSeparator()) continue;
        state.m_nID = pBtn->m_nID;
        // A command the bar itself keeps up to date is not asked of the frame.
        if (CWnd::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr)) continue;
        // Routes the query through the frame; a command without a handler is disabled if
        // bDisableIfNoHndler is set.
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

namespace {

// Expects m_pOther to be a DTKCustomToolBar, as OnUpdateCmdUI sets it. Bits are cleared before
// others are set, and an unchanged style returns early, so repeated idle updates cause no
// repainting.
void SetButtonState(CCmdUI* pCmdUI, DWORD dwClear, DWORD dwSet) {
    auto* pBar = static_cast<DTKCustomToolBar*>(pCmdUI->m_pOther);
    DTKStdBtn* pBtn = pBar ? pBar->GetButton(static_cast<int>(pCmdUI->m_nIndex)) : nullptr;
    if (!pBtn) return;
    const DWORD dwState = (pBtn->m_nStyle & ~dwClear) | dwSet;
    if (dwState == pBtn->m_nStyle) return;
    pBtn->m_nStyle = dwState;
    pBtn->Invalidate(FALSE);
}

}  // namespace

void DTKCustomToolCmdUI::Enable(BOOL bOn) {
    // Tells CCmdUI::DoUpdate that a handler has decided, so it does not disable the command by
    // itself.
    m_bEnableChanged = TRUE;
    SetButtonState(this, DTKBS_DISABLED, bOn ? 0u : DTKBS_DISABLED);
}

void DTKCustomToolCmdUI::SetCheck(int nCheck) {
    // The check style is set even for 0, so a button once given a check state remains a check
    // button. A value of 2 sets the indeterminate bit and leaves the checked bit cleared.
    const DWORD dwSet = DTKBS_CHECKSTYLE | (nCheck == 1 ? DTKBS_CHECKED : 0u) | (nCheck == 2 ? DTKBS_INDETERMINATE : 0u);
    SetButtonState(this, DTKBS_CHECKED | DTKBS_INDETERMINATE, dwSet);
}

// ---- Styles, tips and painting ------------------------------------------------------------------------

void DTKCustomToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) {
    DTKControlBar::OnBarStyleChange(dwOldStyle, dwNewStyle);
    for (DTKStdBtn* pBtn : m_btns) pBtn->BarStyleChanged(dwNewStyle);
}

INT_PTR DTKCustomToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    // The base class answers first; the bar's own buttons are tried only when it reports -1.
    const INT_PTR nHit = DTKControlBar::OnToolHitTest(point, pTI);
    if (nHit != -1) return nHit;
    const DTKStdBtn* pBtn = GetButton(HitTestButton(point));
    if (!pBtn || pBtn->IsSeparator()) return -1;
    return pBtn->OnToolHitTest(point, pTI);
}

void DTKCustomToolBar::DrawBorders(CDC* pDC, CRect& rect) {
    if ((m_dwExStyle & EXBS_FLATBORDERS) && (m_dwStyle & CBRS_BORDER_ANY)) {
        const COLORREF clrLight = ::GetSysColor((m_dwStyle & CBRS_BORDER_3D) ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
        const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
        if (m_dwStyle & CBRS_BORDER_LEFT) pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), clrLight);
        if (m_dwStyle & CBRS_BORDER_TOP) pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, clrLight);
        // The right and bottom edges of a rectangle lie outside it, so with right = 100 the line
        // fills column 99.
        if (m_dwStyle & CBRS_BORDER_RIGHT) pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), clrShadow);
        if (m_dwStyle & CBRS_BORDER_BOTTOM) pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, clrShadow);
    }
    DTKControlBar::DrawBorders(pDC, rect);
}

// The cache stays with the manager or the bar; callers must not delete it.
DTKPaintCache* DTKCustomToolBar::GetPaintCache() {
    if (m_pToolBarManager) return m_pToolBarManager->GetPaintCache();
    if (!m_pCache) m_pCache = std::make_unique<DTKPaintCache>();
    return m_pCache.get();
}

void DTKCustomToolBar::DoPaint(CDC* pDC) {
    DTKControlBar::DoPaint(pDC);
    // An empty bar stops here, before a cache is made for nothing.
    if (m_btns.empty()) return;
    DTKPaintCache* pCache = GetPaintCache();
    for (DTKStdBtn* pBtn : m_btns) pBtn->Draw(pDC, pCache);
}

// ---- The manager ---------------------------------------------------------------------------------------

void DTKCustomToolBar::NotifyManager(UINT nEvent) {
    if (m_pToolBarManager && m_hWnd) m_pToolBarManager->NotifyBarEvent(static_cast<UINT>(GetDlgCtrlID()), nEvent);
}

void DTKCustomToolBar::SetCustomizeMode(BOOL bOn) {
    m_bCustomizeMode = bOn;
    m_bDraggingButton = FALSE;
    // Outside customise mode no button shows the selection frame.
    if (!bOn) SelectButton(-1);
    if (m_hWnd) Invalidate();
}

namespace {

// Windows returns the same number for the same string throughout a session, so sender and receiver
// agree. The number is known only at run time, so it cannot be a case label.
UINT NoDelayHideMessage() { return ::RegisterWindowMessageA("WM_NODELAYHIDE"); }

}  // namespace

void DTKCustomToolBar::DelayShow(BOOL bShow) {
    if (!bShow && m_pToolBarManager && m_pToolBarManager->IsCustomizeMode() && IsFloating() && m_hWnd) {
        // The hide replaces any pending show. The message is posted, not sent, so the caller
        // finishes before the bar is hidden.
        m_nStateFlags = (m_nStateFlags & ~delayShow) | delayHide;
        PostMessage(NoDelayHideMessage());
        return;
    }
    DTKControlBar::DelayShow(bShow);
}

LRESULT DTKCustomToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == NoDelayHideMessage()) {
        // Tested again because customise mode or the bar's place may have changed while the
        // message waited in the queue.
        if (m_pToolBarManager && m_pToolBarManager->IsCustomizeMode() && IsFloating()) {
            // The first parent is the floating frame, the second the frame the bar belongs to.
            if (CFrameWnd* pFrame = GetParentFrame() ? GetParentFrame()->GetParentFrame() : nullptr)
                dtk_site::ShowControlBar(pFrame, this, FALSE, FALSE);
        }
        m_nStateFlags &= ~delayHide;
        return 0;
    }
    return DTKControlBar::WindowProc(message, wParam, lParam);
}
