// App_Base: the application class under every program of the system (through App_GUI). It
// adds to the framework's application the process-wide exception log, a message loop that
// ends the program cleanly when a failure escapes it, a stricter idle test, the program's own
// command-line splitter, the build code and the help file's name.
//
// The exception log is "<application name>.exc" in the program's folder, emptied at every
// start: it holds the failures of the current run only, one labelled record each. It never
// grows past 1 MB: the oldest records give way to the newest (exc_log_file.h).
#pragma once

#include <afxwin.h>

#include "classes/base/exc_log_file.h"

class Gfc_Contained;

class App_Base : public CWinApp {
public:
    // The longest command line ParseCommandLine takes, and the most items.
    static constexpr int kLongestCommandLine = 511;
    static constexpr int kMostCommandLineItems = 256;
    // The exit code of a run that a failure ended.
    static constexpr int kFailedRunExitCode = 1;

    explicit App_Base(LPCTSTR lpszAppName = nullptr);
    ~App_Base() override;

    // Registers the record stores of the system's media (Frm_RegisterSystemStores), opens
    // the exception log and names the process in its records. Always TRUE: a log that
    // cannot be made (read-only folder, file in use) only means nothing is logged.
    BOOL InitInstance() override;
    // The message loop. A failure that escapes it is shown (stop box), logged and deleted;
    // the program then ends through ExitInstance with kFailedRunExitCode.
    int Run() override;
    // Timers, mouse movement, keys and every private message (WM_USER and above) never start
    // idle processing.
    BOOL IsIdleMessage(MSG* pMsg) override;
    // Closes the log (logging stops first), releases the CryptoAPI binding, then the
    // framework's end.
    int ExitInstance() override;

    // ---- Added overridables --------------------------------------------------------------
    virtual void LoadConfiguration() {}
    // The program's system configuration record.
    virtual Gfc_Contained* GetConfiguration() = 0;

    // Splits the line into items and hands each to info.ParseParam(item, isSwitch, isLast).
    // Leading white space is skipped. An item that begins with a double quote runs to the
    // next double quote (both left out), so it may hold blanks; any other runs to the next
    // blank. One blank separates items; the next item begins at the first '"', '/', '-' or
    // blank after that, so each further blank gives an empty item, and a bare word after the
    // first item is passed over. An item that begins with '-' or '/' is a switch (without
    // that character). A line longer than kLongestCommandLine characters or of more than
    // kMostCommandLineItems items is refused whole: no item is handed over, the refusal is
    // logged, and the result is false.
    static bool ParseCommandLine(CCommandLineInfo& info, const char* line);

    // The six-character build code of the program: the build date's month, day and year
    // (two digits each) written backwards; "Nov 19 1997" gives "799111".
    static void GetBuildCode(CString& out);
    // The same for a date text as the compiler writes it ("Mmm dd yyyy").
    static void GetBuildCode(CString& out, const char* buildDate);
    // The build code under the name the about box shows it by ("Lot number: %s").
    static CString GetLotNumber() {
        CString code;
        GetBuildCode(code);
        return code;
    }

    // Replaces the file-name part of the help file's path, keeping its folder.
    void SetHelpFileName(const char* name);

    // Where InitInstance opens the exception log: beside the application's module (a DLL's
    // beside the DLL).
    CString GetExceptionLogPath() const;

private:
    void CloseExceptionLog();

    CString m_unknownText;  // "Unknown"
    // The exception log, written by every thread through the log lock of Exc_Exception.
    Exc_Log_File m_log;
    bool m_logInstalled = false;   // m_log is the process's log and in the stream list
    bool m_cryptUserAdded = false;
};
