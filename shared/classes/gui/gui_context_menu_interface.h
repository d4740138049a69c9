// Gui_Context_Menu_Interface: an object (a record, a bar) that offers a context menu: it fills
// the menu and names the window its commands go to.
#pragma once

#include <afxwin.h>

class Gui_Context_Menu_Interface {
public:
    virtual ~Gui_Context_Menu_Interface();
    // Fills the menu (fillMenu), then tracks it at the screen point with the right button;
    // the chosen command goes to menuCommandWindow, else to the owner. The menu's answer
    // (non-zero when it was shown). A null owner throws Exc_Bad_Parameter.
    virtual UINT trackContextMenu(CMenu* menu, CWnd* owner, CPoint screenPoint, bool severalSelected);
    // Adds the object's items; whether it changed the menu. Nothing here.
    virtual bool fillMenu(CMenu* menu, bool severalSelected);
    // The window the menu's commands go to; null (here) for the owner.
    virtual CWnd* menuCommandWindow();
};
