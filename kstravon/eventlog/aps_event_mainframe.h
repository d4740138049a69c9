// Aps_Event_MainFrame: the deliveries-log window. Its class, "EventLogger", is what the event
// raisers look for before they send an event through the mailslot, and what a second start
// of the program finds the open log by. It shows the deliveries log in a report list (the
// only view it offers), sorted, with the newest event selected and in view; the list's view
// reads the events that arrive by the mailslot while the window is open and adds them.
// Opening a row is the event's own open action (a received cover note opens its file, a
// received file shows its folder in the window's "Folder Contents" bar).
//
// Above the list: the "Deliveries Log" toolbar (wait for calls, options, phonebook), the
// "Standard" toolbar and, under them, the "Folder Contents" bar (the contents of one folder,
// by default the one received files land in). The View menu shows and hides each bar, the
// Window menu moves the focus between the folder bar and the list. Closing keeps the
// window's placement and the bars' layout under "EventLogger".
#pragma once

#include <afxext.h>

#include "classes/win32/gui/lists/gui_container_view.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/gui/bars/gui_toolbar.h"
#include "dtk_custom_status_bar.h"

class Aps_Event_Container;
class Gui_Explorer_Bar;

// What the deliveries-log window is made with.
struct Aps_Event_Frame_Setup {
    UINT frameId = 0;           // menu (and icon); 0: none
    int firstToolBarId = -1;    // toolbar resource; -1: none
    int secondToolBarId = -1;
    UINT captionId = 0;         // the list's caption; 0: none
    UINT titleId = 0;           // the window's title; 0: the title given
    UINT folderBarId = 0;       // the folder bar's caption
    CString folder;             // the folder the folder bar shows first
    bool folderFlag = false;    // the folder above wins over the place the bar kept
    bool createFolderBar = false;
};

class Aps_Event_MainFrame : public Gui_MainFrame {
    DECLARE_DYNCREATE(Aps_Event_MainFrame)
public:
    static constexpr const char* kWindowClass = "EventLogger";
    // The window's placement and its bars' layout are kept under this name; so is the folder
    // bar's place.
    static constexpr const char* kPlacementName = "EventLogger";
    // Bars.
    static constexpr UINT kFirstToolBarId = AFX_IDW_TOOLBAR;  // 0xE800
    static constexpr UINT kSecondToolBarId = 0xE805;
    static constexpr UINT kFolderBarId = 0xE806;
    // Commands the frame handles.
    static constexpr UINT kCmdToggleFolderBar = 15389;
    static constexpr UINT kCmdToggleFirstToolBar = 40083;
    static constexpr UINT kCmdToggleSecondToolBar = 40086;
    static constexpr UINT kCmdFocusFolderBar = 40088;
    static constexpr UINT kCmdFocusList = 40089;
    // Posted to the frame: show the folder (LPARAM: a heap CString the frame takes over).
    static constexpr UINT kShowFolderMessage = 0x500;

    using Setup = Aps_Event_Frame_Setup;

    Aps_Event_MainFrame();

    // Makes the window over the table (not owned; it outlives the window) as the calling
    // thread's main window and shows it. Null when it could not be made (the frame is then
    // gone).
    static Aps_Event_MainFrame* Open(Aps_Event_Container* table, const CString& title, HICON icon,
                                     const Setup& setup = Setup());

    Gui_Container_View* getEventView() const;
    Gui_Container_List_Control* getEventList() const;
    Gui_Explorer_Bar* getFolderBar() const { return m_folderBar; }
    Gui_ToolBar& getFirstToolBar() { return m_firstToolBar; }
    Gui_ToolBar& getSecondToolBar() { return m_secondToolBar; }

    // Points the folder bar at the folder; nothing without a folder bar or for a folder that
    // does not exist. On the window's thread.
    void showFolder(const CString& folder);
    // The same from any thread (posted); false when the window is gone.
    static bool PostShowFolder(HWND frame, const CString& folder);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnToggleBar(UINT nID);
    afx_msg void OnUpdateToggleBar(CCmdUI* pCmdUI);
    afx_msg void OnFocusFolderBar();
    afx_msg void OnUpdateFocusFolderBar(CCmdUI* pCmdUI);
    afx_msg void OnFocusList();
    afx_msg LRESULT OnShowFolderMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CControlBar* barOfCommand(UINT nID);

    Setup m_setup;
    DTKCustomStatusBar m_statusBar;
    Gui_ToolBar m_firstToolBar;
    Gui_ToolBar m_secondToolBar;
    Gui_Explorer_Bar* m_folderBar = nullptr;  // deletes itself with its window
};
