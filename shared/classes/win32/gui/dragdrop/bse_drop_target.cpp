/*
 * Adapts MFC's drop-target callbacks to the subclass's four operations. OnDragEnter and OnDragOver
 * keep m_keyState up to date, and OnDropEx, which receives no key state, passes on the remembered
 * one.
 */
#include "classes/win32/gui/dragdrop/bse_drop_target.h"

#include "classes/base/exc_base.h"

namespace {

constexpr DWORD kMouseButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

}  // namespace

Bse_Drop_Target::Bse_Drop_Target() : m_bOleStarted(SUCCEEDED(::OleInitialize(nullptr))) {}

Bse_Drop_Target::~Bse_Drop_Target() {
    // Revoked while OLE still runs for it.
    Revoke();
    // Only a successful OleInitialize is balanced; S_FALSE, for a thread already initialised,
    // counts as success and needs it too.
    if (m_bOleStarted) ::OleUninitialize();
}

DROPEFFECT Bse_Drop_Target::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    m_keyState = dwKeyState;
    Utl_Ole_Data_Object data(pDataObject->GetIDataObject(FALSE));
    return dragEnter(pWnd, data, dwKeyState, point);
}

DROPEFFECT Bse_Drop_Target::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    // A right-button drag remembers MK_RBUTTON (2); released with Ctrl held, the new state is
    // MK_CONTROL (8) alone, and the two join to 10.
    m_keyState = (dwKeyState & kMouseButtons) ? dwKeyState : (m_keyState & kMouseButtons) | dwKeyState;
    Utl_Ole_Data_Object data(pDataObject->GetIDataObject(FALSE));
    return dragOver(pWnd, data, m_keyState, point);
}

DROPEFFECT Bse_Drop_Target::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                                     DROPEFFECT dropList, CPoint point) {
    Utl_Ole_Data_Object data(pDataObject->GetIDataObject(FALSE));
    return drop(pWnd, data, m_keyState, dropEffect, dropList, point);
}

void Bse_Drop_Target::OnDragLeave(CWnd* pWnd) {
    // An MFC exception must not escape into the OLE code that made this call.
    try {
        dragLeave(pWnd);
    } catch (CException* e) {
        EXC_REPORT_AND_END(e, 0);
    }
}
