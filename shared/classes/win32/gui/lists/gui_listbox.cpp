/*
 * Makes the list box through Gui_ReplacePlaceholder, whose callback receives the style, rectangle,
 * parent and id that Create needs.
 */
#include "classes/win32/gui/lists/gui_listbox.h"

#include "classes/win32/gui/base/gui_placeholder.h"

IMPLEMENT_DYNAMIC(Gui_ListBox, CListBox)

bool Gui_ListBox::createInPlaceOf(UINT id, CWnd* parent, DWORD extraStyle) {
    return Gui_ReplacePlaceholder(parent, id, extraStyle, [this](DWORD style, const CRect& rect, CWnd* host, UINT nID) {
        return Create(style, rect, host, nID);
    });
}
