/*
 * Hands background erasing to CStatic unchanged, through its own message map entry.
 */
#include "classes/gui/gui_static.h"

IMPLEMENT_DYNAMIC(Gui_Static, CStatic)

BEGIN_MESSAGE_MAP(Gui_Static, CStatic)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL Gui_Static::OnEraseBkgnd(CDC* pDC) { return CStatic::OnEraseBkgnd(pDC); }
