// CWinApp: the application object, one per program. It is the thread object of the thread
// that runs the program's WinMain, and keeps the program's names, command line and
// settings.
#pragma once

#include "afx_command_line.h"
#include "afx_winthread.h"

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // lpszAppName: the application's name; when null it is taken from the string resource
    // AFX_IDS_APP_TITLE, else from the program file's name.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;       // owned heap copy
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;         // the arguments, without the program's name
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszExeName = nullptr;       // program file name without folder and extension; owned
    LPCTSTR m_pszHelpFilePath = nullptr;  // the program's path with .HLP; owned
    LPCTSTR m_pszProfileName = nullptr;   // .INI file, or with a registry key the application's key name; owned
    LPCTSTR m_pszRegistryKey = nullptr;   // settings live under HKCU\Software\<key>\<profile name>; owned
    HGLOBAL m_hDevMode = nullptr;         // the chosen printer (DEVMODE), owned
    HGLOBAL m_hDevNames = nullptr;        // the chosen printer (DEVNAMES), owned

    // Keeps the settings in the registry under HKCU\Software\<lpszRegistryKey>\<application name>.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    LPCTSTR GetRegistryKeyName() const { return m_pszRegistryKey; }

    // Settings: values under <section>; in the registry when SetRegistryKey was called,
    // else in the profile (.INI) file.
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // The key HKCU\Software\<key>\<application>[\<section>], created when missing; the caller
    // closes it. Null without a registry key.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR lpszSection);

    // Splits m_lpCmdLine into items as the C run time splits a program's arguments (blanks
    // separate, double quotes group, a backslash escapes a quote) and hands each to
    // rCmdInfo.ParseParam; an item that begins with '/' or '-' is a switch (without it).
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Carries out what the parsed command line asks for: FileNothing does nothing; FileNew
    // routes ID_FILE_NEW through the application's command map (a program without a handler
    // starts empty) and fails when there is no main window afterwards; FileDDE hides the main
    // window to come (m_nCmdShow); anything else names a document, and this program has none
    // to open or print: FALSE. FALSE means the program should end.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCE(nIDResource)); }
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCE(nIDResource)); }
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    HCURSOR LoadOEMCursor(UINT nIDCursor) const;

    // ---- Overridables ---------------------------------------------------------------------
    // Once per program, before InitInstance.
    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    // The message loop; a program without a main window ends at once.
    int Run() override;
    int ExitInstance() override;
    // Every AfxMessageBox of the program comes here: shows the box through the program's one
    // message-box function with the application's name as its caption.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    // Makes sure m_hDevMode and m_hDevNames name a printer: with none chosen yet (or when
    // forced) the system's default printer is taken; without any printer both stay null.
    void UpdatePrinterSelection(BOOL bForceDefaults);
    // Help from the application's help file, owned by the main window (afx_help.h).
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    // nCode 1 shows the wait cursor (nested), -1 takes one level away, 0 shows it again.
    virtual void DoWaitCursor(int nCode);

protected:
    int m_nWaitCursorCount = 0;
    HCURSOR m_hcurWaitCursorRestore = nullptr;

private:
    friend BOOL AFXAPI AfxWinInit(HINSTANCE, HINSTANCE, LPTSTR, int);
    friend BOOL AFXAPI AfxDllInit(HINSTANCE);
    // Fills the program file names from the running module.
    void SetCurrentHandles();
};

// String resource with the application's title (used when no name is given).
#define AFX_IDS_APP_TITLE 0xE000

// Binds the application object to the calling thread and records the start-up arguments.
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
// The body of the program's WinMain: AfxWinInit, InitApplication, InitInstance, Run (or
// ExitInstance after a failed InitInstance); returns the program's exit code.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

// A DLL built on the class library (the shell extension, the setup extension) has its own
// copy of it; its DllMain returns AfxDllMain(hInstance, dwReason, lpReserved), which calls
// the pair below (through the loader's guard, afx_entry_guard.h).
// AfxDllInit, when the DLL is loaded: the DLL becomes this copy's instance and resource
// handle, so every resource load (strings, menus, dialogs, icons) reads the DLL's own; its
// application object, if it has one, takes its names from the DLL and runs InitInstance,
// whose FALSE refuses the load. Nothing is hooked on the host's threads.
// AfxDllTerm, when it is unloaded: the application's ExitInstance; windows still attached to
// the DLL's objects are reported and get their own procedures back; every hook that the
// library set from the DLL comes off and its window classes are unregistered, so that nothing
// calls into the unloaded code.
BOOL AFXAPI AfxDllMain(HINSTANCE hInstDll, DWORD dwReason, LPVOID lpReserved);
BOOL AFXAPI AfxDllInit(HINSTANCE hInstDll);
void AFXAPI AfxDllTerm();

CWinApp* AFXAPI AfxGetApp();
CWnd* AFXAPI AfxGetMainWnd();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
LPCTSTR AFXAPI AfxGetAppName();
// Posts WM_QUIT to the calling thread's queue.
void AFXAPI AfxPostQuitMessage(int nExitCode);
