// The sides of a record that show it as an item of a container combo box or as an icon of a
// container list box.
#pragma once

#include <afxwin.h>

class Gui_Image_List;

class Gui_ComboBox_Interface {
public:
    virtual ~Gui_ComboBox_Interface() = default;
    // The name under which the combo box remembers its last selection.
    virtual void getSettingsName(CString& name) = 0;
    // The entry's text: shown, and matched when the remembered selection is restored.
    virtual const CString& getText() = 0;
    // The entry's image in the list, -1 (here) for none.
    virtual int getImageIndex(Gui_Image_List*) { return -1; }
    // A query no control of the framework asks; false here.
    virtual bool query(int) { return false; }
    virtual int getIndent() { return 0; }
    // The user selected this entry; whether the record took it (false here).
    virtual bool selected() { return false; }
};

class Gui_ListBox_Interface {
public:
    virtual ~Gui_ListBox_Interface() = default;
    // The item's icon; a null icon draws nothing.
    virtual HICON getIcon() = 0;
};
