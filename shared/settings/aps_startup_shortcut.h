// Aps_Startup_Shortcut: the shortcut "KVStart.lnk" in the user's Startup folder, which keeps
// the two start-up choices of the "General" page as the program's arguments: "/a" begins
// waiting for calls when the user logs on, "/t" shows the program in the taskbar.
//
// The folder is given to the constructor (the user's Startup folder by default); what the
// shortcut starts, how answer mode is found and how the program is started are overridable, so
// tests run against a folder and a window of their own.
#pragma once

#include <afx.h>

class Aps_Startup_Shortcut {
public:
    static constexpr const char* kFileName = "KVStart.lnk";
    static constexpr const char* kProgramFileName = "kvplus.exe";
    // Answer mode's frame and its message that shows (WPARAM 1) or hides (0) the tray icon.
    static constexpr const char* kAnswerModeWindowClass = "Kestravon_Doorman";
    static constexpr UINT kShowInTaskbarMessage = 0x504;

    // The user's Startup folder; Exc_Bad_System_Call when the shell has none.
    Aps_Startup_Shortcut();
    explicit Aps_Startup_Shortcut(const CString& folder);
    virtual ~Aps_Startup_Shortcut() = default;

    // The folder, a backslash and kFileName.
    CString GetPath() const;

    // Both choices from the shortcut's arguments, case ignored ("/A" counts); both false when
    // there is no shortcut.
    void Load(bool& waitForCalls, bool& showInTaskbar);
    // Both off: an existing shortcut is deleted (silently, not to the recycle bin) and none is
    // written. Otherwise the shortcut is written with the program, its folder, the normal show
    // command, the program's first icon and the arguments. False when it could not be written.
    bool Save(bool waitForCalls, bool showInTaskbar);
    // After a save: answer mode, when it runs, is told to show or hide its tray icon; when it
    // does not run and the taskbar choice is on, the program is started with "/t".
    void Announce(bool showInTaskbar);

    // "/a" for waiting, "/t" for the taskbar, a blank between them when both are on.
    static CString Arguments(bool waitForCalls, bool showInTaskbar);

protected:
    // The program the shortcut starts: the registered full path of kvplus.exe (App Paths), or
    // the running program's own file when it is not registered.
    virtual CString ProgramPath();
    // The registered folder of kvplus.exe, or the folder of ProgramPath.
    virtual CString ProgramFolder();
    // Answer mode's frame, or null.
    virtual HWND FindAnswerModeWindow();
    // Starts kvplus.exe with the arguments (Exc_Bad_System_Call when it cannot).
    virtual void StartProgram(const CString& arguments);

private:
    CString m_folder;
};
