// Gui_Static: the program's static control, with the system's own background erase; the
// painted statics of the wizards derive from it.
#pragma once

#include <afxwin.h>

class Gui_Static : public CStatic {
    DECLARE_DYNAMIC(Gui_Static)
public:
    Gui_Static() = default;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
