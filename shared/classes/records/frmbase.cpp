#include "classes/records/frmbase.h"

#include "classes/base/exc_logic.h"

Frm_Container_Base* Frm_Container_Base::Clone(bool) { EXC_THROW(new Exc_Not_Implemented); }

bool Frm_Container_Base::IsShellContainer() { return false; }

BOOL Frm_Container_Base::CanAcceptDrop(COleDataObject*, DWORD) { return FALSE; }

int Frm_Container_Base::DoDrop(COleDataObject*, DWORD, DWORD, DWORD, POINT) { return 0; }

void Frm_Container_Base::NotifyViews(BOOL changed, CWnd* view) {
    // The list-control views that reload themselves come with the window classes; until then
    // a change cannot be shown, and saying so beats a view that silently stays stale.
    if (changed && view) EXC_THROW(new Exc_Not_Implemented);
}
