// The two ends of an OLE drag: COleDropSource decides while the drag runs whether it goes
// on, drops or is cancelled and what the cursor shows; COleDropTarget receives drags over
// one registered window.
//
// Each hands the system a COM object of its own whose methods run through the COM-method
// guard (afx_entry_guard.h) and reach the C++ object's virtual functions; once the C++
// object is gone, those methods do nothing. Both need OLE on the calling thread
// (AfxOleInit).
#pragma once

#include <ole2.h>

#include "afx_ole_data.h"
#include "afxwin.h"

class KvDropSourceObject;
class KvDropTargetObject;

class COleDropSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDropSource)
public:
    COleDropSource();
    ~COleDropSource() override;
    COleDropSource(const COleDropSource&) = delete;
    COleDropSource& operator=(const COleDropSource&) = delete;

    // ---- Overridables -------------------------------------------------------------------
    // Asked repeatedly while the drag runs: DRAGDROP_S_CANCEL on Escape or when the other
    // mouse button is pressed as well, DRAGDROP_S_DROP once the button that began the drag
    // is up, S_OK to go on.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    // The cursor for the effect the target offers: the system's own cursors.
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    // Before the drag: notes which button began it and, with a start rectangle, waits
    // (capturing the mouse for pWnd, or the window under the cursor) until the mouse leaves
    // that rectangle (TRUE: drag) or the button comes up or Escape is pressed (FALSE).
    virtual BOOL OnBeginDrag(CWnd* pWnd);

    // The interface the system calls.
    LPDROPSOURCE GetDropSource();

protected:
    // Screen rectangle the mouse must leave before the drag begins; empty: begin at once.
    // Set by COleDataSource::DoDragDrop.
    CRect m_rectStartDrag;
    BOOL m_bDragStarted = FALSE;
    DWORD m_dwButtonCancel = 0;  // pressing this button as well cancels
    DWORD m_dwButtonDrop = 0;    // releasing this button drops

private:
    friend class COleDataSource;
    KvDropSourceObject* m_pObject;  // one reference held
};

class COleDropTarget : public CCmdTarget {
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    // Revokes a registration that is still in force.
    ~COleDropTarget() override;
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // Makes the window a drop target; FALSE when it already is one, when this object
    // serves another window, or when the system refuses (no OLE on the thread). Revoke
    // before the window is destroyed.
    BOOL Register(CWnd* pWnd);
    virtual void Revoke();

    // ---- Overridables (points in the window's client coordinates) ------------------------
    // The effect a drop would have now: DROPEFFECT_NONE (refuse) by default. What a target
    // answers is cut down to the effects the source allows.
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    // The drop, with the effect OnDragOver gives for the keys at the moment of the drop.
    // OnDropEx comes first, with every effect the source allows; its default answers -1
    // ("not handled"), and then OnDrop decides: TRUE carries out dropEffect, FALSE none.
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                DROPEFFECT dropList, CPoint point);

    // The interface the system calls (also for driving a target directly).
    LPDROPTARGET GetDropTarget();
    HWND GetRegisteredWindow() const { return m_hWnd; }

private:
    KvDropTargetObject* m_pObject;  // one reference held
    HWND m_hWnd = nullptr;          // the registered window
};
