/*
 * Tells whether a table's records support dragging or dropping by making one record and testing
 * its class with a cast.
 */
#include "classes/gui/gui_drag_drop_interfaces.h"

#include <memory>

#include "classes/records/frmbase.h"

Gui_Drop_Interface::~Gui_Drop_Interface() = default;

void Gui_Drop_Interface::afterDrop(DROPEFFECT, Gui_List_Control*, int) {}

Gui_ClipBoard_Interface::~Gui_ClipBoard_Interface() = default;

namespace {

template <class Side>
bool FreshRecordHas(Frm_Container_Base* container) {
    if (!container) return false;
    // The record exists only for this test and is deleted on return; a null one makes the cast
    // null and the answer no.
    std::unique_ptr<Gfc_Contained> record(container->NewRecord());
    return dynamic_cast<Side*>(record.get()) != nullptr;
}

}  // namespace

bool Frm_CanDrag(Frm_Container_Base* container) { return FreshRecordHas<Gui_Drag_Interface>(container); }

bool Frm_CanDrop(Frm_Container_Base* container) { return FreshRecordHas<Gui_Drop_Interface>(container); }
