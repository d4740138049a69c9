// Aps_Phonebook_MainFrame: the phonebook window. Above the entry list (Gui_Phonebook_View): the
// "Phonebook" toolbar (the entry commands and the program's), the "Standard" toolbar and, under
// them, the "File Selector" bar, from which files can be dragged onto an entry. The View menu
// shows and hides each bar; the Window menu moves between the file selector and the list.
// Closing keeps the bars' layout and the window's placement, which the next opening restores.
//
// Its class, "KestravonPhonebookFrameClass", is what a second start of the program, the entry
// table's nudges and the shell find the phonebook by.
#pragma once

#include <afxext.h>

#include "classes/win32/gui/bars/gui_toolbar.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "dtk_custom_status_bar.h"

class Gui_Explorer_Bar;
class Gui_Phonebook_View;

class Aps_Phonebook_MainFrame : public Gui_MainFrame {
    DECLARE_DYNCREATE(Aps_Phonebook_MainFrame)
public:
    static constexpr const char* kWindowClass = "KestravonPhonebookFrameClass";
    // The window's placement is kept under its class, the bars' layout under this name, which
    // the file selector's place is kept under too.
    static constexpr const char* kPlacementName = "KestravonPhonebookFrameClass";
    static constexpr const char* kLayoutName = "{dceb7ad2-a9d6-11d0-aea9-00aa0018f4f1}";
    // Bars.
    static constexpr UINT kStandardBarId = 0xE800;
    static constexpr UINT kStatusBarId = 0xE801;
    static constexpr UINT kPhonebookBarId = 0xE802;
    static constexpr UINT kFileSelectorId = 0xE809;

    Aps_Phonebook_MainFrame();

    // Makes the window as the calling thread's main window, shows it and brings it forward.
    // Null when it could not be made (the frame is then gone).
    static Aps_Phonebook_MainFrame* Open();

    Gui_Phonebook_View* getPhonebookView() const;
    Gui_Explorer_Bar* getFileSelector() const { return m_fileSelector; }
    Gui_ToolBar& getStandardBar() { return m_standardBar; }
    Gui_ToolBar& getPhonebookBar() { return m_phonebookBar; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The default place: the work area's top left corner.
    void getInitialWindowRect(RECT& rect) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnToggleBar(UINT nID);
    afx_msg void OnUpdateToggleBar(CCmdUI* pCmdUI);
    afx_msg void OnFocusFileSelector();
    afx_msg void OnUpdateFocusFileSelector(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    CControlBar* barOfCommand(UINT nID);

    DTKCustomStatusBar m_statusBar;
    Gui_ToolBar m_standardBar;
    Gui_ToolBar m_phonebookBar;
    Gui_Explorer_Bar* m_fileSelector = nullptr;  // deletes itself with its window
};
