// Gui_View: the base of every view of the program, on the class library's view.
#pragma once

#include <afxext.h>

class Gui_View : public CView {
    DECLARE_DYNAMIC(Gui_View)
public:
    Gui_View() = default;
};
