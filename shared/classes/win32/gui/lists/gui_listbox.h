// Gui_ListBox: a list box of the program's, made in place of a placeholder control of a
// dialog template.
#pragma once

#include <afxwin.h>

class Gui_ListBox : public CListBox {
    DECLARE_DYNAMIC(Gui_ListBox)
public:
    Gui_ListBox() = default;
    // Replaces the parent's control with the id by this list box (same id, rectangle and
    // style, with extraStyle added); false when there is no such control or the list box
    // could not be made.
    bool createInPlaceOf(UINT id, CWnd* parent, DWORD extraStyle);
};
