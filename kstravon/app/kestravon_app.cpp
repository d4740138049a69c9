#include "app/kestravon_app.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "programwindows/kv_program_windows.h"
#include "chatwindow/gui_chat_test_answers.h"
#include "classes/base/exc_application.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/base/thd_mngr.h"
#include "classes/win32/gui/dialogs/gui_page_setup_dialog.h"
#include "classes/win32/gui/printing/gfc_page_setup.h"
#include "classes/win32/gui/printing/gfc_print_interface.h"
#include "classes/win32/services/osc_sys.h"
#include "classes/transport/transfer/request_registration.h"
#include "connection/cnt_kv_program_hooks.h"
#include "deliverycmds/entry_delivery_hooks.h"
#include "entrywindow/entry_deadline_clock.h"
#include "fileexchange/fileexchange_program_opener.h"
#include "kv_scoped_handle.h"
#include "programdialogs/about_dlg.h"
#include "registration/kv_registration.h"
#include "startup/aps_kestravon_thread_starter.h"
#include "startup/kv_command_line_info.h"
#include "startup/kv_first_run.h"
#include "startup/kv_foldhook_registration.h"
#include "startup/kv_orphaned_receives.h"
#include "startup/kv_program_end.h"
#include "startup/kv_program_services.h"

#include <afxsock.h>

namespace {

// Held for the whole start-up of one process.
class Startup_Semaphore {
public:
    Startup_Semaphore() : m_handle(::CreateSemaphoreA(nullptr, 1, 1, KestravonApp::kStartupSemaphore)) {
        if (m_handle) m_held = ::WaitForSingleObject(m_handle.Get(), INFINITE) == WAIT_OBJECT_0;
    }
    ~Startup_Semaphore() { Release(); }
    void Release() {
        if (m_held) ::ReleaseSemaphore(m_handle.Get(), 1, nullptr);
        m_held = false;
    }
    Startup_Semaphore(const Startup_Semaphore&) = delete;
    Startup_Semaphore& operator=(const Startup_Semaphore&) = delete;

private:
    KvScopedHandle m_handle;
    bool m_held = false;
};

}  // namespace

BEGIN_MESSAGE_MAP(KestravonApp, App_Kestravon_Base)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

KestravonApp::KestravonApp() : App_Kestravon_Base("Kestravon") {}

void KestravonApp::OnAppAbout() {
    // Over the window whose menu asked: every window lives on a thread of its own.
    About_Dlg about(AfxGetMainWnd());
    about.DoModal();
}

void KestravonApp::OnFilePrintSetup() {
    // The page set-up of what the user is in: the printable window nearest the focus (a list,
    // the chat history); elsewhere the printer alone.
    for (HWND window = ::GetFocus(); window; window = ::GetParent(window)) {
        if (auto* document = dynamic_cast<Gfc_Print_Parent_Interface*>(CWnd::FromHandlePermanent(window))) {
            document->doPageSetup();
            return;
        }
    }
    Gfc_RunPageSetup(CString());
}

int KestravonApp::RunPageSetup(const CString& name) {
    if (name.IsEmpty()) return App_Kestravon_Base::RunPageSetup(name);
    return Gui_Page_Setup_Dialog::run(name, 0, AfxGetMainWnd());
}

KestravonApp::~KestravonApp() = default;

void KestravonApp::FailWhenAsked(int step) {
    char value[16] = "";
    const DWORD length = ::GetEnvironmentVariableA(kFailAtStepVariable, value, sizeof value);
    if (length == 0 || length >= sizeof value || std::atoi(value) != step) return;
    CString text;
    text.Format("Start-up step %d failed as the test asked", step);
    EXC_THROW(new Exc_Invalid_State("KestravonApp::InitInstance()", text));
}

BOOL KestravonApp::InitInstance() {
    Startup_Semaphore startup;
    bool wait = false;
    try {
        wait = RunStartSteps();
    } catch (CException* e) {
        // A failed start shows its failure once, logs it and ends the program: it must not
        // wait for threads nobody will close.
        if (auto* own = dynamic_cast<Exc_Exception*>(e)) LogStartFailure(*own);
        e->ReportError(MB_ICONSTOP);
        e->Delete();
        m_startFailed = true;
        LetThreadsEnd(kFailedStartWaitMs);
        return FALSE;
    }
    if (!wait) {
        LetThreadsEnd(kFailedStartWaitMs);
        return FALSE;
    }
    // From now on answer mode lives only as long as a window thread or its listening needs it.
    m_doorman.Release();
    startup.Release();
    // The last threads have ended, not only left the registry, before the program ends: its
    // static objects (answer mode's among them) and Winsock go, and the process exits.
    WaitForTheLastThreads();
    return FALSE;
}

void KestravonApp::WaitForTheLastThreads() {
    Thd_Manager& threads = Thd_Manager::Instance();
    // A running program waits here as long as its windows are open: a set of threads is told
    // once, not every time the wait runs out, so a user's terminal is not filled with it.
    CString told;
    while (!threads.WaitUntilEmpty(kLastThreadsReportMs)) {
        TellThreadsOnce("kvplus: the program waits for these threads to end: %s\n", threads.DescribeThreads(), told);
    }
    // The threads that left still end (an entry's window thread lets go of its call, its link
    // and its task thread after it left): the process never exits under them.
    told.Empty();
    while (!threads.WaitForThreadsThatLeft(kLastThreadsReportMs)) {
        TellThreadsOnce("kvplus: the program waits for these threads that left to end: %s\n",
                        threads.DescribeThreadsThatLeft(), told);
    }
}

void KestravonApp::TellThreadsOnce(const char* format, const CString& threads, CString& told) {
    if (threads == told) return;
    told = threads;
    std::fprintf(stderr, format, static_cast<const char*>(threads));
    std::fflush(stderr);
}

bool KestravonApp::RunStartSteps() {
    FailWhenAsked(2);
    if (!RegisterWindowClass(Kv_Frame_Window_Class, Kv_Frame_Icon_Resource)) return false;
    FailWhenAsked(3);
    if (FindPreviousInstance()) return false;
    FailWhenAsked(4);
    if (!AfxSocketInit()) return false;
    FailWhenAsked(5);
    if (!App_GUI::InitInstance()) return false;
    // The requests and conversation states a peer may name, before any connection starts.
    Request_RegisterClassLibraryRequests();
    Kv_RegisterProgramPrototypes();
    // A peer's sync request opens a file-receive task with its entry's settings.
    FileExchange_InstallProgramReceiveOpener();
    // Each side's delivery work at link start, and the remain-connected question.
    EntryDelivery_InstallHooks();
    // A call whose settings lack what it needs asks for them; a rendezvous weighs the queue.
    Cnt_KV_InstallProgramHooks();
    // Answer mode and the entries' windows open the program's windows through the start-up.
    Aps_Kestravon_Thread_Starter::InstallWindowOpener();
    // Two copies under test tell the test what their chat bars show.
    Gui_Chat_Test_Answers::InstallWhenAsked();
    // Deliveries' deadlines go by the system's clock (a test's copy may run it ahead).
    Entry_Deadline_Clock::Install();
    // The program's end logs off the mail session a log-on dialog opened.
    Kv_InstallProgramEndSteps();
    // Print previews open in the program's preview window.
    Kv_InstallProgramServices();
    FailWhenAsked(6);
    KV_CCommandLineInfo line;
    ParseProgramCommandLine(line, m_lpCmdLine);
    FailWhenAsked(7);
    if (CountProgramWindows() == 0) {
        if (!FinishSetup()) return false;
        RegisterFoldhook();
        if (line.GetRegisterOnly()) return false;
        // No other copy runs: a temporary file of a receive is one nobody will close.
        Kv_RemoveOrphanedReceives();
    }
    FailWhenAsked(8);
    SetHelpFileName("kv.hlp");
    // Three-dimensional controls and the recent-file list are the system's own here.
    FailWhenAsked(9);
    FailWhenAsked(10);
    if (!m_doorman.Start()) EXC_THROW(new Exc_Runtime_Error);
    m_doormanStarted = true;
    FailWhenAsked(11);
    if (!StartFromCommandLine(line)) {
        m_startFailed = true;
        return false;
    }
    return true;
}

void KestravonApp::LogStartFailure(Exc_Exception& failure) {
    if (Exc_Exception::IsLogging()) {
        failure.LogCatch(__FILE__, __LINE__);
        return;
    }
    // Before the log is opened (a second start that opened it would empty the running copy's
    // log), the failure is added at its end.
    std::ofstream log(static_cast<const char*>(GetExceptionLogPath()), std::ios::out | std::ios::app);
    if (!log.is_open()) return;
    Exc_Exception::SetProcessName(AfxGetAppName());
    std::ostream* previous = Exc_Exception::SetLogStream(&log);
    failure.LogCatch(__FILE__, __LINE__);
    Exc_Exception::SetLogStream(previous);
}

void KestravonApp::LetThreadsEnd(DWORD waitMs) {
    if (!m_doormanStarted) return;
    m_doormanStarted = false;
    m_doorman.Release();
    Thd_Manager::Instance().WaitUntilNoneLeft(waitMs);
}

int KestravonApp::ExitInstance() {
    // The mail session the user helped open is kept for the program's whole life (so that
    // later mails do not ask again): it ends with the program, after the last window thread.
    Kv_RunProgramEndSteps();
    const int result = App_Kestravon_Base::ExitInstance();
    return m_startFailed ? kFailedRunExitCode : result;
}

BOOL KestravonApp::FindPreviousInstance() {
    HWND running = Kv_FindProgramWindow();
    if (!running) return FALSE;
    if (!HandCommandLineTo(running)) {
        // The running copy did not take the line (it did not answer in time): this start
        // carried nothing out, and says so.
        m_startFailed = true;
        CString message;
        message.Format("Kestravon is already running but did not take this command line within %lu seconds, so "
                       "it was not carried out:\n%s",
                       static_cast<unsigned long>(kForwardTimeoutMs / 1000), m_lpCmdLine ? m_lpCmdLine : "");
        std::fprintf(stderr, "kvplus: %s\n", static_cast<const char*>(message));
        std::fflush(stderr);
        AfxMessageBox(message, MB_OK | MB_ICONSTOP);
    }
    return TRUE;
}

LRESULT KestravonApp::ActivateWindow(const char* commandLine, CWnd*) {
    KV_CCommandLineInfo line;
    if (!ParseProgramCommandLine(line, commandLine)) return 0;
    StartFromCommandLine(line);
    return 0;
}

bool KestravonApp::ParseProgramCommandLine(KV_CCommandLineInfo& line, const char* text) {
    if (ParseCommandLine(line, text ? text : "")) return true;
    CString message;
    message.Format("The command line is longer than %d characters or holds more than %d items, so it was "
                   "not carried out.",
                   kLongestCommandLine, kMostCommandLineItems);
    AfxMessageBox(message, MB_OK | MB_ICONSTOP);
    return false;
}

int KestravonApp::StartFromCommandLine(KV_CCommandLineInfo& line) {
    if (!line.GetRefusedEntryFile().IsEmpty()) {
        AfxMessageBox("The entry file \"" + line.GetRefusedEntryFile() +
                          "\" is damaged or is not an entry file, so it was not opened.",
                      MB_OK | MB_ICONSTOP);
        return 0;
    }
    Aps_Kestravon_Thread_Starter starter;
    starter.selectMode(line);
    return starter.start();
}
