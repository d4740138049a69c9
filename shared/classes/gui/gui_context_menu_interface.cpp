/*
 * Fills a popup menu and tracks it, with overridable hooks for its items and for the window that
 * receives its commands.
 */
#include "classes/gui/gui_context_menu_interface.h"

#include "classes/base/exc_logic.h"

Gui_Context_Menu_Interface::~Gui_Context_Menu_Interface() = default;

UINT Gui_Context_Menu_Interface::trackContextMenu(CMenu* menu, CWnd* owner, CPoint screenPoint, bool severalSelected) {
    if (!owner)
        EXC_THROW(new Exc_Bad_Parameter("Gui_Context_Menu_Interface", "trackContextMenu", "pOwner", "cannot be null."));
    CWnd* target = menuCommandWindow();
    if (!target) target = owner;
    fillMenu(menu, severalSelected);
    // Without TPM_RETURNCMD the result does not name the chosen command; that reaches the target
    // window as a WM_COMMAND message.
    return static_cast<UINT>(menu->TrackPopupMenu(TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, target));
}

bool Gui_Context_Menu_Interface::fillMenu(CMenu*, bool) { return false; }

CWnd* Gui_Context_Menu_Interface::menuCommandWindow() { return nullptr; }
