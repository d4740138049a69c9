#include "classes/gui/gui_drag_drop_interfaces.h"

Gui_Drop_Interface::~Gui_Drop_Interface() = default;

void Gui_Drop_Interface::afterDrop(DROPEFFECT, Gui_List_Control*, int) {}

Gui_ClipBoard_Interface::~Gui_ClipBoard_Interface() = default;
