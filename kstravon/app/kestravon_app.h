// KestravonApp: the program's application object. Its InitInstance is the whole life of the
// main thread: one copy per user runs (a second start hands its command line over and ends),
// a fresh installation is finished and the shell extension registered, answer mode's thread
// and the thread the command line asks for are started, and then the main thread waits until
// every window thread has ended. The main thread never runs a message loop of its own.
//
// The start-up ends with kFailedRunExitCode when a step fails (the failure is shown once and
// logged) or when the command line started nothing; the threads already started are let go
// first, so no process is left behind without a window.
#pragma once

#include "app/kv_app_kestravon_base.h"
#include "answermode/thd_doorman.h"

class Exc_Exception;
class KV_CCommandLineInfo;

class KestravonApp : public App_Kestravon_Base {
public:
    // Serialises the start-ups of copies started at the same moment.
    static constexpr const char* kStartupSemaphore = "Kestravon_Startup";
    // How long a start-up that failed waits for the threads it started to end.
    static constexpr DWORD kFailedStartWaitMs = 10000;
    // How often a program whose last threads do not end says which threads keep it.
    static constexpr DWORD kLastThreadsReportMs = 20000;
    // A test of the start-up names in this environment variable the step (2 to 11) that is to
    // fail.
    static constexpr const char* kFailAtStepVariable = "KESTRAVON_FAIL_AT_START_STEP";

    KestravonApp();
    ~KestravonApp() override;

    // Always FALSE: the process ends through ExitInstance once it returns.
    BOOL InitInstance() override;
    // Ends the mail session kept from a log-on dialog, if any; kFailedRunExitCode after a
    // failed start-up, else the base's result.
    int ExitInstance() override;

    // A running copy's window takes this start's command line; true when one was found. When
    // the copy did not take the line, the user is told and the program ends with
    // kFailedRunExitCode.
    BOOL FindPreviousInstance() override;
    // A second start handed over its command line: carried out as at start-up.
    LRESULT ActivateWindow(const char* commandLine, CWnd* frame) override;
    // The program's page-setup dialog for the named kind of document.
    int RunPageSetup(const CString& name) override;

    // Starts what the line asks for; non-zero when it was started. A line that named an entry
    // file that cannot be read is refused with a message (0).
    static int StartFromCommandLine(KV_CCommandLineInfo& line);
    // Parses the text as the program's command line; false (and the user told) when it is too
    // long to be carried out.
    static bool ParseProgramCommandLine(KV_CCommandLineInfo& line, const char* text);

protected:
    // The application's commands, from any window of the program: the about box and the page
    // set-up (of the printable window nearest the focus, else of the printer selection).
    afx_msg void OnAppAbout();
    afx_msg void OnFilePrintSetup();
    DECLARE_MESSAGE_MAP()

private:
    // Throws the failure a test asked for at this step.
    static void FailWhenAsked(int step);
    // Steps 2 to 11; false when the start-up ends here (the process then ends without waiting).
    bool RunStartSteps();
    // Writes the failure of a start-up step to the exception log, also before it is opened.
    void LogStartFailure(Exc_Exception& failure);
    // Lets go of answer mode's start reference and waits a while for the threads to end.
    void LetThreadsEnd(DWORD waitMs);
    // Waits until the last threads have ended; meanwhile, every kLastThreadsReportMs, writes
    // the threads still registered to the error output when they are not those last written.
    static void WaitForTheLastThreads();
    static void TellThreadsOnce(const char* format, const CString& threads, CString& told);

    Thd_Doorman m_doorman;
    bool m_doormanStarted = false;
    bool m_startFailed = false;
};
