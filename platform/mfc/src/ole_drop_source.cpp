// COleDropSource and the drop-source object it hands to the system.
#include "afx_ole_drag.h"
#include "afx_capture_loop.h"
#include "ole_com_object.h"

IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)

class KvDropSourceObject : public KvComObject<IDropSource> {
public:
    explicit KvDropSourceObject(COleDropSource* pOwner) : KvComObject<IDropSource>(IID_IDropSource), m_pOwner(pOwner) {}
    void Orphan() { m_pOwner = nullptr; }

    STDMETHODIMP QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override {
        return KvGuardComMethod([&]() -> HRESULT {
            return m_pOwner ? m_pOwner->QueryContinueDrag(fEscapePressed, grfKeyState) : DRAGDROP_S_CANCEL;
        });
    }
    STDMETHODIMP GiveFeedback(DWORD dwEffect) override {
        return KvGuardComMethod([&]() -> HRESULT {
            return m_pOwner ? m_pOwner->GiveFeedback(dwEffect) : DRAGDROP_S_USEDEFAULTCURSORS;
        });
    }

private:
    COleDropSource* m_pOwner;  // null once the owner is gone
};

COleDropSource::COleDropSource() : m_pObject(new KvDropSourceObject(this)) {}

COleDropSource::~COleDropSource() {
    m_pObject->Orphan();
    m_pObject->Release();
}

LPDROPSOURCE COleDropSource::GetDropSource() { return m_pObject; }

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
    if (bEscapePressed || (dwKeyState & m_dwButtonCancel)) return DRAGDROP_S_CANCEL;
    if (!(dwKeyState & m_dwButtonDrop)) return DRAGDROP_S_DROP;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

namespace {

bool ButtonDown(int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

BOOL COleDropSource::OnBeginDrag(CWnd* pWnd) {
    m_bDragStarted = FALSE;
    // A drag begun with the right button drops when it comes up and is cancelled by the
    // left, and the other way round.
    if (ButtonDown(VK_RBUTTON) && !ButtonDown(VK_LBUTTON)) {
        m_dwButtonDrop = MK_RBUTTON;
        m_dwButtonCancel = MK_LBUTTON;
    } else {
        m_dwButtonDrop = MK_LBUTTON;
        m_dwButtonCancel = MK_RBUTTON;
    }
    if (m_rectStartDrag.IsRectEmpty()) return m_bDragStarted = TRUE;

    POINT cursor;
    ::GetCursorPos(&cursor);
    HWND hWnd = pWnd ? pWnd->GetSafeHwnd() : ::WindowFromPoint(cursor);
    if (!hWnd) return FALSE;
    // Until the mouse leaves the start rectangle it is a click, not yet a drag; the system's
    // own drag loop (DoDragDrop) takes over once it has left.
    const UINT buttonUp = m_dwButtonDrop == MK_RBUTTON ? WM_RBUTTONUP : WM_LBUTTONUP;
    m_bDragStarted = KvRunCaptureLoop(hWnd, [&](const MSG& msg) {
        if (msg.message == buttonUp) return KvCaptureVerdict::kCancel;
        if (msg.message == WM_MOUSEMOVE)
            return m_rectStartDrag.PtInRect(msg.pt) ? KvCaptureVerdict::kUsed : KvCaptureVerdict::kDone;
        ::TranslateMessage(&msg);
        return KvCaptureVerdict::kDispatch;
    });
    return m_bDragStarted;
}
