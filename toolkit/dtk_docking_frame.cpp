// The toolkit's docking frames' shared members, made for the two frame classes they serve.
#include "dtk_docking_frame.h"

#include <type_traits>

#include "dtk_aux_data.h"
#include "dtk_control_bar.h"
#include "dtk_dock_state.h"
#include "dtk_frame_caption.h"
#include "dtk_frame_docking.h"

namespace {

// Also true for CMDIFrameWnd itself, since is_base_of counts a class as its own base.
template <class TFrame>
constexpr bool kIsMDIFrame = std::is_base_of<CMDIFrameWnd, TFrame>::value;

}  // namespace

// The low byte of the low word of GetVersion is the major version. The empty rectangle stands for
// no layout finished yet, which FinishLayout is handed after the first one.
template <class TFrame>
DTKDockingFrame<TFrame>::DTKDockingFrame() : m_bWin4(LOBYTE(LOWORD(::GetVersion())) > 3) {
    m_rectLastLayout.SetRectEmpty();
}

template <class TFrame>
void DTKDockingFrame<TFrame>::EnableDocking(DWORD dwDockStyle) {
    dtk_frame::EnableDocking(this, dwDockStyle);
}

// An id of 0, an id with no bar and a bar that is not a dock bar all end as a null dock bar. The
// cast is made only after IsDockBar has confirmed the type, and the virtual overload does the
// docking.
template <class TFrame>
void DTKDockingFrame<TFrame>::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
    CControlBar* pDockBar = nDockBarID ? this->GetControlBar(nDockBarID) : nullptr;
    DockControlBar(pBar, pDockBar && pDockBar->IsDockBar() ? static_cast<CDockBar*>(pDockBar) : nullptr, lpRect);
}

// Both docking paths call this before dtk_frame touches the bar; floating does not. Bars that are
// not DTKControlBar are passed over.
template <class TFrame>
void DTKDockingFrame<TFrame>::BeforeDock(CControlBar* pBar) {
    if (!kIsMDIFrame<TFrame>) return;
    if (DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pBar)) pToolkitBar->OnBeforeDock();
}

template <class TFrame>
void DTKDockingFrame<TFrame>::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
    BeforeDock(pBar);
    dtk_frame::DockControlBar(this, pBar, pDockBar, lpRect);
}

template <class TFrame>
void DTKDockingFrame<TFrame>::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
    BeforeDock(pBar);
    dtk_frame::ReDockControlBar(this, pBar, pDockBar, lpRect);
}

template <class TFrame>
void DTKDockingFrame<TFrame>::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    dtk_frame::FloatControlBar(this, pBar, point, dwStyle);
}

template <class TFrame>
void DTKDockingFrame<TFrame>::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    dtk_frame::ShowControlBar(this, pBar, bShow, bDelay);
}

template <class TFrame>
DTKControlBarManager* DTKDockingFrame<TFrame>::GetControlBarManager() {
    return m_pManager;
}

template <class TFrame>
void DTKDockingFrame<TFrame>::SetControlBarManager(DTKControlBarManager* pManager) {
    m_pManager = pManager;
}

// A call made from inside a running layout returns at once, as the base class would do nothing
// then and FinishLayout would work on a half-finished layout.
template <class TFrame>
void DTKDockingFrame<TFrame>::RecalcLayout(BOOL bNotify) {
    if (this->m_bInRecalcLayout) return;
    TFrame::RecalcLayout(bNotify);
    dtk_frame::FinishLayout(this, m_rectLastLayout);
}

template <class TFrame>
void DTKDockingFrame<TFrame>::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    TFrame::OnSetPreviewMode(bPreview, pState);
    if (!bPreview) this->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

template <class TFrame>
void DTKDockingFrame<TFrame>::LoadBarState(LPCTSTR lpszProfileName) {
    // Floating frames made while the layout is applied are owned by the main window; the MDI
    // frame becomes it before the layout is even read.
    DTKLoadFrameBarState(this, m_pManager, lpszProfileName, kIsMDIFrame<TFrame>);
}

template <class TFrame>
void DTKDockingFrame<TFrame>::SaveBarState(LPCTSTR lpszProfileName) {
    DTKSaveFrameBarState(this, m_pManager, lpszProfileName);
}

template <class TFrame>
void DTKDockingFrame<TFrame>::SetDockState(DTKDockState& state) {
    DTKSetFrameDockState(this, m_pManager, state);
}

template <class TFrame>
void DTKDockingFrame<TFrame>::GetDockState(DTKDockState& state) {
    DTKGetFrameDockState(this, m_pManager, state);
}

// Before Windows 4 the flag is left alone and FALSE is returned. The flag must change before the
// repaint, because the WM_NCPAINT sent by RepaintCaption comes back through OnWndMsg, which looks
// at it to choose who paints.
template <class TFrame>
BOOL DTKDockingFrame<TFrame>::EnableCustomCaption(BOOL bEnable, BOOL bRedraw) {
    if (!m_bWin4) return FALSE;
    const BOOL bWas = m_bCustomCaption;
    m_bCustomCaption = bEnable;
    if (bRedraw && this->m_hWnd) dtk_caption::RepaintCaption(this);
    return bWas;
}

// WM_SYSCOLORCHANGE is not consumed and still reaches the base class. The caption flag is passed
// by reference, so painting can switch it off during the call; messages the caption code answers
// with FALSE go on to the frame's normal handling.
template <class TFrame>
BOOL DTKDockingFrame<TFrame>::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_SYSCOLORCHANGE) DTKRefreshAuxData();
    LRESULT lResult = 0;
    if (m_bCustomCaption &&
        dtk_caption::OnCaptionMessage(this, message, wParam, lParam, m_nTitleAlign, m_bWin4, m_bCustomCaption, lResult)) {
        if (pResult) *pResult = lResult;
        return TRUE;
    }
    return TFrame::OnWndMsg(message, wParam, lParam, pResult);
}

// The member definitions are in this source file, so a further frame class needs its own
// instantiation here or its users will not link.
template class DTKDockingFrame<CFrameWnd>;
template class DTKDockingFrame<CMDIFrameWnd>;
