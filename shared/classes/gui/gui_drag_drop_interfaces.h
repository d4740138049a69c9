// The sides of a record that drag and drop use: a row as the target of a drop, and a row
// put on the clipboard or dragged away.
#pragma once

#include <afxole.h>

class Gui_List_Control;
class Utl_Ole_Data_Source;

class Gui_Drop_Interface {
public:
    virtual ~Gui_Drop_Interface();
    // The effect a drop of the data with the key state would have on the row; 0 refuses.
    virtual DROPEFFECT canDrop(COleDataObject* data, DWORD keyState) = 0;
    // Takes the drop as the drop target received it; the effect that resulted.
    virtual DROPEFFECT drop(COleDataObject* data, DROPEFFECT effect) = 0;
    // After the drop, with its effect, the list and the row; nothing here.
    virtual void afterDrop(DROPEFFECT effect, Gui_List_Control* list, int row);
};

class Gui_ClipBoard_Interface {
public:
    virtual ~Gui_ClipBoard_Interface();
    // Puts the record's own formats on the data source.
    virtual void addToDataSource(Utl_Ole_Data_Source* source) = 0;
};

class Gui_Drag_Interface : public Gui_ClipBoard_Interface {
public:
    // The effects a drag of such records allows (asked of the table's fresh record).
    virtual DROPEFFECT getAllowedDropEffects() = 0;
};

class Frm_Container_Base;

// Whether the table's records can be dragged (Gui_Drag_Interface), respectively dropped on
// (Gui_Drop_Interface): asked of a fresh record of the table. A null table: no.
bool Frm_CanDrag(Frm_Container_Base* container);
bool Frm_CanDrop(Frm_Container_Base* container);
