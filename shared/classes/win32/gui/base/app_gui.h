// App_GUI: the base of every application object that shows windows. At start it registers the
// program under the shell's "App Paths"; it registers the frame window classes; a second
// start of the program hands its command line to the running copy here; failures that escape
// a window procedure become a message box and a log record; and it keeps the application's
// printer selection through the page-setup dialog.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <map>

#include "classes/win32/gui/base/app_base.h"
#include "classes/base/osc_sync.h"

// What the page-setup loop needs of a page-setup dialog.
class App_Page_Setup_Dialog {
public:
    virtual ~App_Page_Setup_Dialog() = default;
    // The dialog's data, with the printer handles it starts from and returns.
    virtual PAGESETUPDLGA& pageSetupData() = 0;
    // Runs the dialog: IDOK, IDCANCEL, or 0 when it failed.
    virtual INT_PTR runModal() = 0;
    // Why the last run failed (CommDlgExtendedError).
    virtual DWORD extendedError() = 0;
};

class App_GUI : public App_Base {
public:
    // The longest command line a second start hands over (the system's own limit).
    static constexpr int kLongestForwardedLine = 32767;
    // How long a second start waits for the running copy to take a long command line.
    static constexpr DWORD kForwardTimeoutMs = 5000;

    explicit App_GUI(LPCTSTR lpszAppName = nullptr);
    ~App_GUI() override;

    // The application object of the process when it is an App_GUI, else null.
    static App_GUI* Current();

    // Makes long work show the progress dialog (Gui_Worker_Dialog), registers the program
    // under "App Paths" (failures are not reported), then the exception log.
    BOOL InitInstance() override;
    // An Exc_Application is shown through its own text; any other of ours in a stop box
    // headed "Unhandled Exception Encountered"; both are logged. Other failures get the
    // framework's handling. The caller deletes the exception.
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override;

    // ---- Added overridables ----------------------------------------------------------------
    // Registers a frame window class (double clicks, redraw on resize, arrow cursor, window
    // background) and makes it the calling thread's current class; false when the system
    // refused it. A class registered already keeps its own icon.
    virtual bool RegisterWindowClass(const char* className, HICON icon);
    // The same with the icon loaded from the program's resources (loaded only for a class
    // not registered yet).
    virtual bool RegisterWindowClass(const char* className, UINT iconResourceId);
    // Takes the printer handles a dialog returned (each that is set) as the application's,
    // freeing the ones they replace; the dialog's copies are cleared.
    virtual void SetPrinterDevice(PAGESETUPDLGA& data);
    // Another start of the program handed over its command line: by default the frame is
    // restored when minimised and brought to the front; the line is not used. Returns 0.
    virtual LRESULT ActivateWindow(const char* commandLine, CWnd* frame);
    // Looks for a running copy by the current window class. None: FALSE, this start goes on
    // as the first. Found: this start's command line is handed to that copy's frame, which
    // is brought forward, and the result is TRUE (the caller then ends this start).
    virtual BOOL FindPreviousInstance();
    // Hands this start's command line to the running copy's window: in an atom when it fits
    // one unchanged, else in a WM_COPYDATA. False when the line could not be handed over
    // whole (the window then gets an empty line, which at least brings it forward).
    bool HandCommandLineTo(HWND window);

    // The class the calling thread registered last; its frame is created with it. Kept per
    // thread, so one thread's registration never changes the class another thread's frame
    // is created with. Empty before the thread registered one. A thread's class is forgotten
    // once the thread ended (at the next registration).
    CString GetWindowClassName() const;
    // How many threads have a class remembered: at most the threads that registered one and
    // still ran at the last registration.
    size_t CountThreadsWithClasses() const;

    // Runs the page-setup dialog on the application's printer selection and adopts what it
    // returns; a dialog that fails because the printer settings no longer fit is run again
    // without them. Returns the dialog's last result.
    int DoPageSetup(App_Page_Setup_Dialog& dialog);
    // The page set-up of the named kind of printed document (empty: the printer selection
    // alone). By default the system's dialog over the main window through DoPageSetup; a
    // program with a page-setup dialog of its own shows that.
    virtual int RunPageSetup(const CString& name);

    // ---- Receiving side of a second start's hand-over (for the frames' message maps) -------
    // WM_KV_FORWARDED_COMMAND_LINE: reads the line (from the atom, which is then deleted, or
    // from the WM_COPYDATA that came first) and calls ActivateWindow with it. Returns 0.
    LRESULT ReceiveForwardedCommandLine(WPARAM wParam, LPARAM lParam, CWnd* frame);
    // WM_COPYDATA: a command line of a second start (KV_COPYDATA_COMMAND_LINE, at most
    // kLongestForwardedLine characters) is kept and carried out after the sender has been
    // answered, through a posted WM_KV_FORWARDED_COMMAND_LINE. TRUE when taken.
    BOOL ReceiveForwardedCopyData(CWnd* frame, const COPYDATASTRUCT* data);

private:
    // The lines taken from WM_COPYDATA and not yet carried out, by ticket; at most a few.
    Osc_CriticalSection m_forwardLock;
    std::map<LPARAM, CString> m_forwardedLines OSC_GUARDED_BY(m_forwardLock);
    LPARAM m_nextTicket OSC_GUARDED_BY(m_forwardLock) = 1;

    // Makes the class the calling thread's, and forgets the classes of threads that ended.
    void rememberClass(const char* className);
    // Registers the class with the icon unless it is registered already; false when refused.
    static bool registerFrameClass(const char* className, HICON icon);

    mutable Osc_CriticalSection m_classLock;
    std::map<DWORD, CString> m_classNames OSC_GUARDED_BY(m_classLock);  // by thread id
};
