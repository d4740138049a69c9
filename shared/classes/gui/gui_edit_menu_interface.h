// Gui_Edit_Menu_Interface: a window that answers the Edit menu's Select All and Invert
// Selection. The commands act on the window that has the focus when it has this side, and are
// disabled otherwise.
#pragma once

class Gui_Edit_Menu_Interface {
public:
    virtual ~Gui_Edit_Menu_Interface() = default;
    virtual bool canInvertSelection() { return false; }
    virtual bool canSelectAll() { return false; }
    virtual void invertSelection() {}
    virtual void selectAll() {}
};
