// The frames above a window.
#include "afxext.h"
#include "afx_window_handles.h"

// Climbs the parent windows of a window to find its frames, passing over handles without a
// permanent wrapper, and gives null when the window is missing or no frame is found.
CFrameWnd* CWnd::GetParentFrame() const {
    if (!m_hWnd) return nullptr;
    for (HWND hWnd = KvGetParent(m_hWnd); hWnd; hWnd = KvGetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->IsFrameWnd()) return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    if (!m_hWnd) return nullptr;
    CWnd* pSelf = FromHandlePermanent(m_hWnd);
    CFrameWnd* pFrame = (pSelf && pSelf->IsFrameWnd()) ? static_cast<CFrameWnd*>(pSelf) : GetParentFrame();
    while (pFrame) {
        // GetParentFrame starts above the frame itself, so each turn climbs.
        CFrameWnd* pUp = pFrame->GetParentFrame();
        if (!pUp) break;
        pFrame = pUp;
    }
    return pFrame;
}
