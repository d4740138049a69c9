/*
 * Supplies the defaults for list editing: dropped files are refused, deletion is allowed and
 * consented to without asking, and the menu and progress texts come from string resources.
 */
#include "classes/gui/gui_edit_interface.h"

#include "classes/gui/gui_string_ids.h"

Gui_Edit_Interface::~Gui_Edit_Interface() = default;

bool Gui_Edit_Interface::setFromFile(const Fil_FileSystem_Name&) { return false; }

bool Gui_Edit_Interface::canDelete() { return true; }

bool Gui_Edit_Interface::confirmDelete(bool) { return true; }

void Gui_Edit_Interface::getDeleteMenuText(CString& text) { text.LoadString(IDS_GUI_DELETE_MENU_TEXT); }

void Gui_Edit_Interface::getProgressTitle(CString& text) { text.LoadString(IDS_GUI_DELETE_PROGRESS_TITLE); }

UINT Gui_Edit_Interface::getProgressAnimationId() { return 0; }
