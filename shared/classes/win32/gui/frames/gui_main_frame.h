// Gui_MainFrame: the base of every main frame of the program (the entry windows, the
// phonebook, the answer-mode window, the deliveries log), on the toolkit's docking frame. It
// opens at a place chosen from the work area, cascading with the frames opened before
// (Gui_Frame_Cascade); keeps its placement and its docking layout as named records in the
// registry (the tables "\Window Data" and "\DockState", one sub-key per name); takes the
// command line a second start of the program hands over (message 0x83FF); lets its command
// processor see every command before the frame routes it; shows or hides pop-up windows
// together with itself; and keeps its status bar at its bottom edge.
#pragma once

#include <afxext.h>

#include <vector>

#include "classes/win32/gui/base/gfc_command_processor.h"
#include "dtk_frame_wnd.h"

class Gui_MainFrame : public DTKFrameWnd {
    DECLARE_DYNAMIC(Gui_MainFrame)
public:
    // deleteOnDestroy: the frame deletes itself when its window goes; otherwise its owner
    // deletes it.
    explicit Gui_MainFrame(bool deleteOnDestroy = true);
    ~Gui_MainFrame() override;

    // ---- Placement and layout records -------------------------------------------------------
    // The frame's placement under the name (replacing the one kept there). An empty name
    // throws Exc_Bad_Parameter.
    void saveWindowPlacement(const CString& name);
    // The placement kept under the name, applied; without one the frame is shown normally
    // when it is hidden. An empty name throws Exc_Bad_Parameter.
    void restoreWindowPlacement(const CString& name);
    // The placement kept under the name; false when there is none or it cannot be read. An
    // empty name throws Exc_Bad_Parameter.
    bool loadWindowPlacement(const CString& name, WINDOWPLACEMENT& placement);
    // The docking layout under the name (replacing the one kept there). An empty name
    // throws Exc_Bad_Parameter.
    void saveDockState(const CString& name);
    // The docking layout kept under the name, applied; without one nothing changes. An empty
    // name throws Exc_Bad_Parameter.
    void loadDockState(const CString& name);

    // ---- Pop-ups that follow the frame ---------------------------------------------------------
    // Shown (hidden) at once while the frame is visible and not minimised; otherwise when the
    // frame is next activated.
    void ShowPopupWithFrame(CWnd* popup);
    void HidePopupWithFrame(CWnd* popup);

    // Whether a print preview runs in the frame.
    bool isPrintPreview() const { return m_printPreview; }

    // ---- Own overridables, in slot order --------------------------------------------------------
    // The rectangle a new frame opens with (Gui_Frame_Cascade).
    virtual void getInitialWindowRect(RECT& rect);
    // The height a pane under the frame's menu should start with: half the client height
    // less the menu bar and a margin.
    virtual int getDefaultPaneHeight();

    // ---- Overrides --------------------------------------------------------------------------------
    // The command processor first, then the frame's routing (view, frame, application).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // A top-level frame opens at its first rectangle, clips its children and takes the
    // window class the thread registered last (App_GUI).
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;
    // The status bar (AFX_IDW_STATUS_BAR) lies below every other bar, whatever the order in
    // which the bars were made; then the toolkit's layout.
    void RecalcLayout(BOOL bNotify = TRUE) override;

protected:
    // Deletes the frame only when it was made to delete itself.
    void PostNcDestroy() override;

    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnClose();
    // ID_APP_EXIT closes the frame.
    afx_msg void OnAppExit();
    afx_msg LRESULT OnForwardedCommandLine(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCopyData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void setPopupState(CWnd* popup, bool shown);

    Gfc_Command_Message_Processor m_commandProcessor;
    bool m_deleteOnDestroy;
    bool m_printPreview = false;
    CString m_windowClass;  // the class the window is made with, while it is made
    // Pop-ups to show (1) or hide (0) when the frame is next activated, in parallel.
    std::vector<HWND> m_popups;
    std::vector<int> m_popupStates;
};
