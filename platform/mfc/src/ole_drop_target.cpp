// COleDropTarget and the drop-target object it registers with the system.
#include "afx_ole_drag.h"
#include "ole_com_object.h"

// Receives drags over a registered window and passes them to the overridable handlers of
// COleDropTarget. The system talks to a reference-counted KvDropTargetObject, which turns screen
// points into client points, wraps the data in a COleDataObject and limits the handlers' answers
// to what the source allows. DragEnter keeps the data for the DragOver calls that follow, and
// DragLeave or Drop lets it go. Register must succeed before any of this happens, and the
// destructor cuts the link to the owner, so late calls find a null owner.
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

namespace {

// What the target answered, cut down to what the source allows (the scroll bit passes).
DROPEFFECT Allowed(DROPEFFECT answered, DWORD allowed) {
    // If a handler answers COPY | MOVE (3) and the source allows only COPY (1), the result is
    // COPY.
    const DROPEFFECT effect = answered & (allowed | DROPEFFECT_SCROLL);
    return (effect & ~DROPEFFECT_SCROLL) ? effect : (effect & DROPEFFECT_SCROLL);
}

}  // namespace

class KvDropTargetObject : public KvComObject<IDropTarget> {
public:
    explicit KvDropTargetObject(COleDropTarget* pOwner) : KvComObject<IDropTarget>(IID_IDropTarget), m_pOwner(pOwner) {}
    // Called by the owner's destructor. The object may live on while others hold references, so it
    // must forget the owner and drop the drag's data now.
    void Orphan() {
        m_pOwner = nullptr;
        m_dataObject.Release();
    }

    STDMETHODIMP DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
        return KvGuardComMethod([&]() -> HRESULT {
            if (!pdwEffect) return E_INVALIDARG;
            // pdwEffect carries the allowed effects in and the chosen one out, so the input has to
            // be saved before it is overwritten.
            const DWORD allowed = *pdwEffect;
            *pdwEffect = DROPEFFECT_NONE;
            // The data of this drag, kept for the DragOver calls, which do not bring it.
            m_dataObject.Release();
            // The caller's reference covers just this call. This extra one is handed to
            // m_dataObject, whose Release gives it back when the drag ends.
            if (pDataObj) pDataObj->AddRef();
            m_dataObject.Attach(pDataObj, TRUE);
            if (!m_pOwner) return S_OK;
            *pdwEffect = Allowed(m_pOwner->OnDragEnter(Window(), &m_dataObject, grfKeyState, ClientPoint(pt)), allowed);
            return S_OK;
        });
    }
    STDMETHODIMP DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
        return KvGuardComMethod([&]() -> HRESULT {
            if (!pdwEffect) return E_INVALIDARG;
            const DWORD allowed = *pdwEffect;
            *pdwEffect = DROPEFFECT_NONE;
            if (!m_pOwner) return S_OK;
            *pdwEffect = Allowed(m_pOwner->OnDragOver(Window(), &m_dataObject, grfKeyState, ClientPoint(pt)), allowed);
            return S_OK;
        });
    }
    STDMETHODIMP DragLeave() override {
        return KvGuardComMethod([&]() -> HRESULT {
            // Declared first, so it is destroyed last: the kept data is let go after the handler
            // has run, and on an early return as well.
            EndOfDrag end(m_dataObject);
            if (m_pOwner) m_pOwner->OnDragLeave(Window());
            return S_OK;
        });
    }
    STDMETHODIMP Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
        return KvGuardComMethod([&]() -> HRESULT {
            EndOfDrag end(m_dataObject);
            if (!pdwEffect) return E_INVALIDARG;
            const DWORD allowed = *pdwEffect;
            *pdwEffect = DROPEFFECT_NONE;
            if (!m_pOwner) return S_OK;
            COleDataObject data;
            // FALSE leaves the reference with the caller, which holds it for the whole call.
            data.Attach(pDataObj, FALSE);
            CWnd* pWnd = Window();
            const CPoint point = ClientPoint(pt);
            // The handler is asked once more at the drop point, because the keys or the position
            // may have changed since the last DragOver.
            const DROPEFFECT effect = Allowed(m_pOwner->OnDragOver(pWnd, &data, grfKeyState, point), allowed);
            DROPEFFECT done = m_pOwner->OnDropEx(pWnd, &data, effect, allowed, point);
            // OnDropEx answers -1 when it leaves the drop to OnDrop, which can only say yes or no;
            // yes reports the effect chosen above.
            if (done == static_cast<DROPEFFECT>(-1)) done = m_pOwner->OnDrop(pWnd, &data, effect, point) ? effect : DROPEFFECT_NONE;
            *pdwEffect = done;
            return S_OK;
        });
    }

private:
    // Lets go of the kept data when a drag ends, however it ends.
    class EndOfDrag {
    public:
        explicit EndOfDrag(COleDataObject& data) : m_data(data) {}
        ~EndOfDrag() { m_data.Release(); }

    private:
        COleDataObject& m_data;
    };

    ~KvDropTargetObject() override = default;

    // Needs a living owner, as does ClientPoint, so callers check m_pOwner first.
    CWnd* Window() const { return CWnd::FromHandle(m_pOwner->GetRegisteredWindow()); }
    CPoint ClientPoint(POINTL pt) const {
        CPoint point(static_cast<int>(pt.x), static_cast<int>(pt.y));
        ::ScreenToClient(m_pOwner->GetRegisteredWindow(), &point);
        return point;
    }

    COleDropTarget* m_pOwner;     // null once the owner is gone
    COleDataObject m_dataObject;  // the current drag's data, one reference held
};

COleDropTarget::COleDropTarget() : m_pObject(new KvDropTargetObject(this)) {}

// Revoking comes first so that the system stops calling in before the owner is cut off. The object
// itself goes when its last reference does.
COleDropTarget::~COleDropTarget() {
    if (m_hWnd) ::RevokeDragDrop(m_hWnd);
    m_hWnd = nullptr;
    m_pObject->Orphan();
    m_pObject->Release();
}

// One target serves one window at a time; a second Register fails until Revoke has been called.
// m_hWnd is set only after the system has accepted the registration, so it also tells whether
// there is something to revoke.
BOOL COleDropTarget::Register(CWnd* pWnd) {
    HWND hWnd = pWnd->GetSafeHwnd();
    if (!hWnd || m_hWnd) return FALSE;
    if (FAILED(::RegisterDragDrop(hWnd, m_pObject))) return FALSE;
    m_hWnd = hWnd;
    return TRUE;
}

// Harmless when nothing is registered, and afterwards Register may be called again.
void COleDropTarget::Revoke() {
    if (!m_hWnd) return;
    ::RevokeDragDrop(m_hWnd);
    m_hWnd = nullptr;
}

LPDROPTARGET COleDropTarget::GetDropTarget() { return m_pObject; }

// By default everything is refused, so a derived class has to override the drag handlers to accept
// data.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
    return static_cast<DROPEFFECT>(-1);
}
