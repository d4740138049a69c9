/*
 * Supplies the default answers for tables that are not shell lists and take no drops, and reloads
 * a table view after a change.
 */
#include "classes/records/frmbase.h"

#include <afxwin.h>

#include "classes/base/exc_logic.h"

Frm_Container_Base* Frm_Container_Base::Clone(bool) { EXC_THROW(new Exc_Not_Implemented); }

bool Frm_Container_Base::IsShellContainer() { return false; }

BOOL Frm_Container_Base::CanAcceptDrop(COleDataObject*, DWORD) { return FALSE; }

int Frm_Container_Base::DoDrop(COleDataObject*, DWORD, DWORD, DWORD, POINT) { return 0; }

void Frm_Container_Base::NotifyViews(BOOL changed, CWnd* view) {
    if (!changed) return;
    // A null view also casts to null and is ignored.
    if (Frm_Table_View* tableView = dynamic_cast<Frm_Table_View*>(view)) tableView->Reload();
}
