/*
 * Routes the two selection commands to the focused window through Cmd_FocusedEditMenu. The target
 * is looked up again on each call and never stored, so enabling and executing may meet different
 * windows.
 */
#include "commands/cmd_edit_selection.h"

#include "classes/gui/gui_edit_menu_interface.h"

Gui_Edit_Menu_Interface* Cmd_FocusedEditMenu() {
    HWND focus = ::GetFocus();
    // FromHandlePermanent makes no temporary wrapper, so a window without a lasting C++ object
    // gives null, and the cast passes that null on.
    if (!focus) return nullptr;
    // Only a window object of the calling thread's: the side is asked on this thread.
    return dynamic_cast<Gui_Edit_Menu_Interface*>(CWnd::FromHandlePermanent(focus));
}

Gui_Command* Cmd_Select_All::clone(bool withContents) const {
    return withContents ? new Cmd_Select_All(*this) : new Cmd_Select_All;
}

bool Cmd_Select_All::isEnabled(CCmdUI* ui) {
    Gui_Edit_Menu_Interface* edit = Cmd_FocusedEditMenu();
    const bool enabled = edit && edit->canSelectAll();
    if (ui) ui->Enable(enabled);
    return enabled;
}

void Cmd_Select_All::execute() {
    // The focus may have moved since isEnabled, so null is checked again here.
    if (Gui_Edit_Menu_Interface* edit = Cmd_FocusedEditMenu()) edit->selectAll();
}

Gui_Command* Cmd_Invert_Selection::clone(bool withContents) const {
    return withContents ? new Cmd_Invert_Selection(*this) : new Cmd_Invert_Selection;
}

bool Cmd_Invert_Selection::isEnabled(CCmdUI* ui) {
    Gui_Edit_Menu_Interface* edit = Cmd_FocusedEditMenu();
    const bool enabled = edit && edit->canInvertSelection();
    if (ui) ui->Enable(enabled);
    return enabled;
}

void Cmd_Invert_Selection::execute() {
    if (Gui_Edit_Menu_Interface* edit = Cmd_FocusedEditMenu()) edit->invertSelection();
}
