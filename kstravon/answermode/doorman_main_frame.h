// DoormanMainFrame: answer mode's hidden frame. It is never shown and never on the taskbar
// (a hidden window of a plain class owns it); its class "Kestravon_Doorman" is how other
// copies of the program, the entry windows and the shell extension find answer mode. It runs
// the answer-mode thread's posted steps, the tray icon's mouse events, the tray menu and the
// timers of the directory retry and of an idle dial-up connection.
#pragma once

#include <afxext.h>

#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/gui/frames/gui_view.h"

class Thd_Doorman;

class DoormanMainFrame : public Gui_MainFrame {
public:
    static constexpr const char* kWindowClass = "Kestravon_Doorman";
    static constexpr UINT kIconResource = 192;
    static constexpr UINT kTitleString = 192;  // "Kestravon Deliveries"
    static constexpr UINT kTrayMenu = 212;
    // Timers: a single click on the tray icon, the directory retry while not registered, the
    // check for an idle dial-up connection, and the pause before a directory retry.
    static constexpr UINT_PTR kClickTimer = 1;
    static constexpr UINT_PTR kRetryTimer = 2;
    static constexpr UINT_PTR kIdleDialUpTimer = 3;
    static constexpr UINT_PTR kDirectoryPauseTimer = 4;
    static constexpr UINT kRetryMs = 60000;
    static constexpr UINT kIdleDialUpMs = 300000;
    static constexpr UINT kDirectoryPauseMs = 3000;
    // Commands.
    static constexpr UINT kCmdPhonebook = 40038;
    static constexpr UINT kCmdWaitForCalls = 33647;
    static constexpr UINT kCmdLocalAddress = 33692;
    static constexpr UINT kCmdExit = 33640;
    // Exit questions: not listening, listening.
    static constexpr UINT kExitString = 32592;
    static constexpr UINT kExitListeningString = 32593;

    explicit DoormanMainFrame(Thd_Doorman& thread);
    ~DoormanMainFrame() override;

    // Makes the hidden frame as the calling thread's main window; false when it failed.
    bool CreateFrame();

    // The tray menu at the point (screen coordinates). Throws Exc_Application when the menu
    // cannot be loaded.
    void PopUpTrayMenu(POINT at);
    // Where the tray menu pops up when asked for without a click: beside the taskbar.
    static POINT TrayMenuPoint(const RECT& taskbar, int smallIconWidth, int smallIconHeight);

    // The tray menu tracked last: the command chosen (0 none); tests answer for the user.
    using Menu_Tracker = UINT (*)(HMENU menu, POINT at, HWND owner);
    static Menu_Tracker SetMenuTracker(Menu_Tracker tracker);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg LRESULT OnStartListening(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStopListening(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRetryDirectory(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTrayVisible(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCheckIdleDialUp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTrayMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRestartListener(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListenFailed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWindowClosed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetupQuestions(WPARAM wParam, LPARAM lParam);
    afx_msg void OnWaitForCalls();
    afx_msg void OnUpdateWaitForCalls(CCmdUI* pCmdUI);
    afx_msg void OnUpdateLocalAddress(CCmdUI* pCmdUI);
    afx_msg void OnLocalAddress();
    afx_msg void OnExit();
    afx_msg void OnPhonebook();
    DECLARE_MESSAGE_MAP()

private:
    Thd_Doorman& m_thread;
    HWND m_owner = nullptr;  // the hidden window that keeps the frame off the taskbar
    bool m_doubleClicked = false;
};

// Doorman_View: the frame's (empty) view.
class Doorman_View : public Gui_View {
public:
    explicit Doorman_View(Thd_Doorman& thread) : m_thread(thread) {}
    Thd_Doorman& GetThread() const { return m_thread; }

protected:
    void OnDraw(CDC*) override {}
    void PostNcDestroy() override { delete this; }

private:
    Thd_Doorman& m_thread;
};
