// DTKToolBarManager: the shared strip, the look options, user toolbars, customise mode and the
// frame lock, and the notices about bars.
#include "dtk_tool_bar_manager.h"

#include <algorithm>

#include "dtk_custom_tool_bar.h"
#include "dtk_custom_tool_bar_info.h"
#include "dtk_dock_bar.h"
#include "dtk_dock_state.h"

// Keeps one button bitmap, with its id map and image size, for every custom toolbar of a frame
// window, along with the look options those bars share. SetUp comes first: it stores the frame,
// whose list of control bars GetBars searches anew on each call, and loads the bitmap through
// ReloadBitmap. Changing an option stores the flag and then walks the existing bars, while
// MakeUserToolBar applies the same flags to bars made later. User bars come either from
// CreateUserToolBar, which picks a free id, or from CreateBar, which rebuilds one from saved
// information.
IMPLEMENT_DYNCREATE(DTKToolBarManager, DTKControlBarManager)

namespace {

// Ids of user toolbars: from the first user id up to the first pane id.
const UINT kFirstUserBar = DTK_IDW_USER_TOOLBAR_FIRST;
// Exclusive bound: the last id a user toolbar can have is one below it.
const UINT kPastUserBars = AFX_IDW_PANE_FIRST;

// Turns a resource name into text that can be stored: MAKEINTRESOURCE(130) becomes "#130", a
// string is copied and null gives an empty string. ResourceName reverses this.
CString NameText(LPCTSTR lpszName) {
    CString name;
    if (!lpszName) return name;
    if (IS_INTRESOURCE(lpszName))
        name.Format("#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(lpszName)));
    else
        name = lpszName;
    return name;
}

// For a string name the result points into the argument's own buffer, so it is valid only while
// that CString lives unchanged.
LPCTSTR ResourceName(const CString& name) {
    if (!name.IsEmpty() && name[0] == '#') return MAKEINTRESOURCE(atoi(static_cast<LPCTSTR>(name) + 1));
    return name;
}

}  // namespace

// The system gives the same number to everyone who registers this string, so a receiving window
// can register it too and compare.
UINT DTKBarNotifyMessage() {
    static const UINT nMessage = ::RegisterWindowMessageA("WM_BARNOTIFY");
    return nMessage;
}

DTKToolBarManager::DTKToolBarManager() : m_pToolBarClass(RUNTIME_CLASS(DTKCustomToolBar)) { m_rectPressed.SetRectEmpty(); }

DTKToolBarManager::~DTKToolBarManager() = default;

// ---- Set-up --------------------------------------------------------------------------------------------

BOOL DTKToolBarManager::SetUp(CFrameWnd* pFrame, LPCTSTR lpszBitmapName, LPCTSTR lpszLargeBitmapName) {
    m_pFrameWnd = pFrame;
    m_strBitmapName = NameText(lpszBitmapName);
    m_strLargeBitmapName = NameText(lpszLargeBitmapName);
    return ReloadBitmap();
}

void DTKToolBarManager::SetButtonInfo(UINT nBarID, const UINT* pIDs, int nCount) {
    ButtonInfo info;
    info.nBarID = nBarID;
    // A negative count is taken as 0, which stores an empty list. A second call for the same bar
    // id replaces the first list.
    info.ids.assign(pIDs, pIDs + std::max(0, nCount));
    for (ButtonInfo& existing : m_buttonInfo) {
        if (existing.nBarID == nBarID) {
            existing = info;
            return;
        }
    }
    m_buttonInfo.push_back(info);
}

BOOL DTKToolBarManager::GetButtonInfo(UINT nBarID, int& nCount, const UINT*& pIDs) const {
    for (const ButtonInfo& info : m_buttonInfo) {
        if (info.nBarID != nBarID) continue;
        nCount = static_cast<int>(info.ids.size());
        // The caller gets a pointer into the manager's own list, good only until SetButtonInfo
        // next changes the lists. When FALSE is returned, neither output is touched.
        pIDs = info.ids.data();
        return TRUE;
    }
    return FALSE;
}

void DTKToolBarManager::AddNotifyWindow(CWnd* pWnd) {
    if (pWnd && pWnd->m_hWnd) m_notifyWindows.push_back(pWnd->m_hWnd);
}

// The search is by window handle, so call this while the window still exists. One entry is removed
// per call; a window added twice needs two removals.
void DTKToolBarManager::RemoveNotifyWindow(CWnd* pWnd) {
    if (!pWnd) return;
    auto it = std::find(m_notifyWindows.begin(), m_notifyWindows.end(), pWnd->m_hWnd);
    if (it != m_notifyWindows.end()) m_notifyWindows.erase(it);
}

void DTKToolBarManager::NotifyBarEvent(UINT nBarID, UINT nEvent) {
    const std::vector<HWND> windows = m_notifyWindows;  // a window may leave the list meanwhile
    for (HWND hWnd : windows)
        if (::IsWindow(hWnd)) ::SendMessageA(hWnd, DTKBarNotifyMessage(), nBarID, nEvent);
}

// ---- Bars ----------------------------------------------------------------------------------------------

std::vector<DTKCustomToolBar*> DTKToolBarManager::GetBars() const {
    std::vector<DTKCustomToolBar*> bars;
    if (!m_pFrameWnd) return bars;
    for (CControlBar* pBar : m_pFrameWnd->m_listControlBars)
        if (auto* pCustom = DYNAMIC_DOWNCAST(DTKCustomToolBar, pBar)) bars.push_back(pCustom);
    return bars;
}

// Returns the first visible bar, in the frame's list order, that overlaps the rectangle; merely
// touching edges do not count. A floating bar is measured by its floating frame, so its caption
// and borders count too.
DTKCustomToolBar* DTKToolBarManager::FindToolBarAt(const CRect& rectScreen) const {
    for (DTKCustomToolBar* pBar : GetBars()) {
        if (!pBar->m_hWnd || !pBar->IsWindowVisible()) continue;
        CRect rect;
        CWnd* pWnd = pBar;
        if (pBar->IsFloating() && pBar->GetDockingFrame()) pWnd = pBar->GetDockingFrame();
        pWnd->GetWindowRect(&rect);
        CRect rectBoth;
        if (rectBoth.IntersectRect(&rect, &rectScreen)) return pBar;
    }
    return nullptr;
}

// Takes the lowest user id that no custom toolbar of the frame has, so the id of a bar that is
// gone is used again. Null when all are taken.
DTKCustomToolBar* DTKToolBarManager::CreateUserToolBar(LPCTSTR lpszName) {
    const std::vector<DTKCustomToolBar*> bars = GetBars();
    UINT nID = kFirstUserBar;
    for (;;) {
        const bool bTaken = std::any_of(bars.begin(), bars.end(), [&](DTKCustomToolBar* pBar) {
            return static_cast<UINT>(pBar->GetDlgCtrlID()) == nID;
        });
        if (!bTaken) break;
        if (++nID >= kPastUserBars) return nullptr;
    }
    CString name;
    // Without a name the bar is numbered from 1: the first user id gives "ToolBar1", the one after
    // it "ToolBar2".
    if (lpszName)
        name = lpszName;
    else
        name.Format("ToolBar%u", nID - (kFirstUserBar - 1));
    return MakeUserToolBar(nID, name);
}

DTKCustomToolBar* DTKToolBarManager::MakeUserToolBar(UINT nID, LPCTSTR lpszName) {
    if (!m_pFrameWnd || !m_pToolBarClass) return nullptr;
    CObject* pObject = m_pToolBarClass->CreateObject();
    auto* pBar = dynamic_cast<DTKCustomToolBar*>(pObject);
    if (!pBar) {
        delete pObject;
        return nullptr;
    }
    // Set before Create, because window creation already sends messages to the bar.
    pBar->m_pToolBarManager = this;
    pBar->m_pManager = this;
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_SIZE_DYNAMIC;
    if (m_bFlyBy) dwStyle |= CBRS_FLYBY;
    if (m_bToolTips) dwStyle |= CBRS_TOOLTIPS;
    const DWORD dwExStyle = m_bCoolLook ? (EXBS_FLATBORDERS | EXBS_GRIPPER) : 0;
    if (!pBar->Create(dwExStyle, m_pFrameWnd, dwStyle, nID, lpszName)) {
        delete pBar;
        return nullptr;
    }
    ApplyBitmapToBar(pBar);
    pBar->SetCustomizeMode(m_bCustomizeMode);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    // Only set once creation has succeeded: the failure path above deletes the bar itself, and a
    // bar that also deleted itself with its window would be freed twice.
    pBar->m_bAutoDelete = TRUE;
    return pBar;
}

// The bar is given the manager's own bitmap handle, not one of its own, so each bar must be handed
// the new handle whenever the bitmap is replaced.
void DTKToolBarManager::ApplyBitmapToBar(DTKCustomToolBar* pBar) {
    pBar->SetBitmap(static_cast<HBITMAP>(m_bitmap.m_hObject), m_idMap.data(), static_cast<int>(m_idMap.size()),
                    m_sizeImage.cx, m_sizeImage.cy);
}

void DTKToolBarManager::ForEachBar(UINT nID, UINT nCode, void* pData) {
    for (DTKCustomToolBar* pBar : GetBars())
        for (DTKStdBtn* pBtn : pBar->m_btns)
            if (!pBtn->IsSeparator() && pBtn->m_nID == nID) pBtn->HandleRequest(nCode, pData);
}

// ---- Look options ---------------------------------------------------------------------------------

void DTKToolBarManager::SetToolTips(BOOL bOn) {
    // Negating both sides compares truth values, so 1 and 2 both count as on and an unchanged
    // setting does no work.
    if (!bOn == !m_bToolTips) return;
    m_bToolTips = bOn;
    for (DTKCustomToolBar* pBar : GetBars()) {
        const DWORD dwStyle = pBar->GetBarStyle();
        pBar->SetBarStyle(bOn ? (dwStyle | CBRS_TOOLTIPS) : (dwStyle & ~CBRS_TOOLTIPS));
    }
}

void DTKToolBarManager::SetCoolLook(BOOL bOn, DWORD dwExStyleBits) {
    if (!bOn == !m_bCoolLook) return;
    m_bCoolLook = bOn;
    for (DTKCustomToolBar* pBar : GetBars()) {
        const DWORD dwOld = pBar->GetExBarStyle();
        // Switching off clears just the bits passed in, so pass the same bits that were used to
        // switch on.
        const DWORD dwNew = bOn ? (dwOld | dwExStyleBits) : (dwOld & ~dwExStyleBits);
        pBar->SetExBarStyle(dwNew, FALSE);
        pBar->MarkLayoutsOutOfDate();
        // The exclusive or leaves the bits that changed; a bar whose flat borders stay as they
        // were is not repainted here.
        if ((dwOld ^ dwNew) & EXBS_FLATBORDERS) pBar->Invalidate();
    }
    if (m_pFrameWnd) m_pFrameWnd->DelayRecalcLayout();
}

void DTKToolBarManager::SetLargeButtons(BOOL bOn) {
    if (!bOn == !m_bLargeButtons) return;
    m_bLargeButtons = bOn;
    ReloadBitmap();
}

BOOL DTKToolBarManager::ReloadBitmap() {
    const CString& name = (m_bLargeButtons && !m_strLargeBitmapName.IsEmpty()) ? m_strLargeBitmapName : m_strBitmapName;
    if (name.IsEmpty()) return FALSE;
    CBitmap bitmap;
    std::vector<UINT> idMap;
    CSize sizeImage;
    // Everything is loaded into locals first, so a failed load leaves the current bitmap, id map
    // and image size in use.
    if (!DTKCustomToolBar::LoadToolBarResource(ResourceName(name), bitmap, idMap, sizeImage)) return FALSE;
    // From here until the loop below has run, the bars still hold the deleted handle, so nothing
    // that paints them may come in between.
    m_bitmap.DeleteObject();
    m_bitmap.Attach(bitmap.Detach());
    m_idMap.swap(idMap);
    m_sizeImage = sizeImage;
    const std::vector<DTKCustomToolBar*> bars = GetBars();
    for (DTKCustomToolBar* pBar : bars) {
        ApplyBitmapToBar(pBar);
        // A floating bar sits in a frame window of its own, which is laid out here; the main frame
        // is laid out once, after the loop.
        if (pBar->IsFloating())
            if (CFrameWnd* pFloating = pBar->GetDockingFrame()) pFloating->RecalcLayout();
    }
    if (!bars.empty() && m_pFrameWnd) m_pFrameWnd->DelayRecalcLayout();
    return TRUE;
}

void DTKToolBarManager::OnSysColorChange() {
    if (m_pCache) m_pCache->RebuildBrushes();
    const CString& name = (m_bLargeButtons && !m_strLargeBitmapName.IsEmpty()) ? m_strLargeBitmapName : m_strBitmapName;
    if (name.IsEmpty() || !LoadSysColorBitmap(m_bitmap, ResourceName(name))) return;
    for (DTKCustomToolBar* pBar : GetBars()) {
        // Only the colours differ, so the bars need the current handle and a repaint but no new
        // layout.
        pBar->m_hBitmap = static_cast<HBITMAP>(m_bitmap.m_hObject);
        pBar->Invalidate();
    }
}

DTKPaintCache* DTKToolBarManager::GetPaintCache() {
    if (!m_pCache) m_pCache = std::make_unique<DTKPaintCache>();
    return m_pCache.get();
}

// ---- Customise mode and the frame lock ---------------------------------------------------------

void DTKToolBarManager::SetCustomizeMode(BOOL bOn) {
    if (!bOn == !m_bCustomizeMode) return;
    m_bCustomizeMode = bOn;
    for (DTKCustomToolBar* pBar : GetBars()) pBar->SetCustomizeMode(bOn);
}

void DTKToolBarManager::LockFrameForCustomize() {
    if (m_bFrameLocked || !m_pFrameWnd) return;
    m_bFrameLocked = TRUE;
    // The modal customise dialog disabled the frame: its toolbars are worked on all the same,
    // every other child stays disabled.
    m_pFrameWnd->EnableWindow(TRUE);
    for (HWND hWnd = ::GetWindow(m_pFrameWnd->m_hWnd, GW_CHILD); hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        // Children that are already disabled are not recorded, so UnlockFrame will not enable them
        // by mistake.
        if (!::IsWindowEnabled(hWnd)) continue;
        CWnd* pChild = CWnd::FromHandlePermanent(hWnd);
        // Dock bars stay enabled because a disabled parent would keep mouse input from the
        // toolbars docked in it.
        if (pChild && pChild->IsKindOf(RUNTIME_CLASS(CDockBar))) continue;
        ::EnableWindow(hWnd, FALSE);
        m_disabledWindows.push_back(hWnd);
    }
}

void DTKToolBarManager::UnlockFrame() {
    if (!m_bFrameLocked) return;
    m_bFrameLocked = FALSE;
    // Returns the frame to the disabled state the modal dialog had put it in, then enables just
    // the children that LockFrameForCustomize disabled, skipping any destroyed since.
    if (m_pFrameWnd && m_pFrameWnd->m_hWnd) m_pFrameWnd->EnableWindow(FALSE);
    for (HWND hWnd : m_disabledWindows)
        if (::IsWindow(hWnd)) ::EnableWindow(hWnd, TRUE);
    m_disabledWindows.clear();
}

void DTKToolBarManager::SetPressedButtonRect(BOOL bPressed, const CRect& rect) {
    m_bPressedRect = bPressed;
    m_rectPressed = rect;
}

void DTKToolBarManager::GetCustomizeDialogRect(CRect& rect) const {
    rect.SetRectEmpty();
    if (m_pCustomizeDialog && ::IsWindow(m_pCustomizeDialog->m_hWnd)) m_pCustomizeDialog->GetWindowRect(&rect);
}

// ---- Saved layouts -----------------------------------------------------------------------------------

DWORD DTKToolBarManager::GetBarTypeID(CControlBar* pBar) {
    return DYNAMIC_DOWNCAST(DTKCustomToolBar, pBar) ? DTK_BARTYPE_CUSTOMTOOLBAR : 0;
}

DTKControlBarInfoEx* DTKToolBarManager::CreateBarInfoEx(DTKControlBarInfo* pInfo) {
    // The new object belongs to the caller.
    return pInfo && pInfo->m_dwTypeID == DTK_BARTYPE_CUSTOMTOOLBAR ? new DTKCustomToolBarInfoEx : nullptr;
}

CControlBar* DTKToolBarManager::CreateBar(DTKControlBarInfo* pInfo) {
    // Saved information is accepted only for a custom toolbar whose id lies in the user range; the
    // first pane id itself is already refused.
    if (!pInfo || pInfo->m_dwTypeID != DTK_BARTYPE_CUSTOMTOOLBAR || pInfo->m_nBarID < kFirstUserBar ||
        pInfo->m_nBarID >= kPastUserBars)
        return nullptr;
    return MakeUserToolBar(pInfo->m_nBarID, nullptr);
}
