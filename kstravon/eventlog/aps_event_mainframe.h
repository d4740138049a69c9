// Aps_Event_MainFrame: the deliveries-log window. Its class, "EventLogger", is what the event
// raisers look for before they send an event through the mailslot, and what a second start
// of the program finds the open log by. It shows the deliveries log in a report list (the
// only view it offers), sorted, with the newest event selected and in view; the list's view
// reads the events that arrive by the mailslot while the window is open and adds them.
// Opening a row is the event's own open action (a received cover note opens its file).
#pragma once

#include <afxext.h>

#include "classes/win32/gui/gui_container_view.h"
#include "classes/win32/gui/gui_main_frame.h"

class Aps_Event_Container;

class Aps_Event_MainFrame : public Gui_MainFrame {
    DECLARE_DYNCREATE(Aps_Event_MainFrame)
public:
    static constexpr const char* kWindowClass = "EventLogger";
    // The window's placement is kept under this name.
    static constexpr const char* kPlacementName = "EventLogger";

    Aps_Event_MainFrame();

    // Makes the window over the table (not owned; it outlives the window) as the calling
    // thread's main window and shows it. False when it could not be made (the frame is then
    // gone).
    static Aps_Event_MainFrame* Open(Aps_Event_Container* table, const CString& title, HICON icon);

    Gui_Container_List_Control_View* getEventView() const;
    Gui_Container_List_Control* getEventList() const;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    CStatusBar m_statusBar;
};
