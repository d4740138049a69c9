// The windowed application base: the App Paths entry written at start, failures of window
// procedures shown and logged, window classes kept per thread, a second start handing its
// command line to the running copy (two processes), and the page-setup dialog's retries.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "app_test_support.h"
#include "classes/base/exc_application.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/win32/gui/base/app_gui.h"
#include "classes/win32/gui/base/app_messages.h"
#include "classes/win32/gui/base/gui_worker_dialog.h"
#include "osc_sys_test_support.h"
#include "support/message_pump.h"
#include "support/peer_process.h"

using kv_test::FileText;
using kv_test::kPatienceMs;
using kv_test::LogField;
using kv_test::LogRecords;
using kv_test::TakeRecordedBoxes;

namespace {

const UINT ID_FAIL_OURS = 701;
const UINT ID_FAIL_FOR_USER = 702;
const UINT ID_FAIL_FOREIGN = 703;

// Two handlers throw through EXC_THROW and the third throws a bare library CException. The
// different throws are what make the boxes and log records of the failure test differ.
class Failing_Window : public CWnd {
protected:
    afx_msg void OnFailOurs() { EXC_THROW(new Exc_Null_Ptr); }
    afx_msg void OnFailForUser() { EXC_THROW(new Exc_Application("Disk full")); }
    // Thrown as a pointer without EXC_THROW and not of the Exc_ family, so it shows a box but adds
    // no log record.
    afx_msg void OnFailForeign() { throw new CException(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Failing_Window, CWnd)
    ON_COMMAND(ID_FAIL_OURS, OnFailOurs)
    ON_COMMAND(ID_FAIL_FOR_USER, OnFailForUser)
    ON_COMMAND(ID_FAIL_FOREIGN, OnFailForeign)
END_MESSAGE_MAP()

// A windowed program whose main window fails in its command handlers on request.
class Gui_App : public App_GUI {
public:
    // Static because the default constructor takes no name: the fixture has to put the name here
    // before an application is built.
    static inline std::string nextName = "KvAppGuiTest";

    Gui_App() : App_GUI(nextName.c_str()) {}
    Gfc_Contained* GetConfiguration() override { return nullptr; }

    Failing_Window mainWnd;
    // Posted by InitInstance, so it must be filled before that runs; later additions would not be
    // posted.
    std::vector<UINT> commands;

    // Queues a whole session before the message loop starts. With commands 701, 702 and 703 the
    // queue holds those three and then WM_CLOSE, so each handler has run, in that order, by the
    // time the window closes.
    BOOL InitInstance() override {
        if (!App_GUI::InitInstance()) return FALSE;
        if (!mainWnd.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), nullptr, 0))
            return FALSE;
        // The class library ends the message loop when the window named here is destroyed, so
        // without this line the WM_CLOSE below would not finish the run.
        m_pMainWnd = &mainWnd;
        // Posted rather than sent: a sent command would run its handler at once, inside
        // InitInstance, instead of from the message loop whose failure handling is tested.
        for (UINT command : commands) mainWnd.PostMessage(WM_COMMAND, command);
        mainWnd.PostMessage(WM_CLOSE);
        return TRUE;
    }
};

// Gives each test its own application name, and with it an exception log of its own, so the count
// of log records starts from nothing.
class AppGui : public ::testing::Test {
protected:
    void SetUp() override {
        // The result is dropped: boxes recorded before this test must not count among its own.
        TakeRecordedBoxes();
        Gui_App::nextName = kv_test::UniqueAppName("KvAppGuiTest");
        logPath = kv_test::ExceptionLogPath(Gui_App::nextName);
    }
    void TearDown() override { ::DeleteFileA(logPath.c_str()); }
    std::string logPath;
};

std::string ThisProgramPath() {
    char path[MAX_PATH];
    // The returned length sets the string's size, so a failed call, which returns 0, gives an
    // empty string. The buffer is read only after the call has filled it, since both arguments are
    // evaluated before the constructor runs.
    return std::string(path, ::GetModuleFileNameA(nullptr, path, MAX_PATH));
}

}  // namespace

TEST_F(AppGui, TheStartRegistersTheProgramUnderAppPaths) {
    const std::string program = ThisProgramPath();
    // The + 1 steps over the backslash: for C:\kv\t.exe the last one is at index 5, so the name is
    // t.exe, and the folder taken below, backslash kept, is C:\kv\.
    const std::string fileName = program.substr(program.find_last_of('\\') + 1);
    kv_test::ScopedAppPathEntry entry(fileName);
    EXPECT_EQ(0, kv_test::ProgramRun<Gui_App>::Run([](Gui_App&) {}));
    EXPECT_TRUE(kv_test::RegistryTextIs(HKEY_LOCAL_MACHINE, entry.Key(), nullptr, program));
    EXPECT_TRUE(kv_test::RegistryTextIs(HKEY_LOCAL_MACHINE, entry.Key(), "Path",
                                        program.substr(0, program.find_last_of('\\') + 1)));
}

TEST_F(AppGui, TheStartMakesTheProgressDialogTheDisplayOfLongWork) {
    // With the hook emptied first, a progress dialog found after the run can only come from a
    // maker that the application's start installed.
    Osc_Hook_Scope none(Gfc_Worker::ProgressMakerHook(), nullptr);
    EXPECT_EQ(0, kv_test::ProgramRun<Gui_App>::Run([](Gui_App&) {}));
    std::unique_ptr<Gfc_Worker_Progress> progress(Gfc_Worker::CreateProgress(Gfc_Worker::kProgressDialog));
    // The cast gives null both for a missing display and for one of another type, so this one
    // check covers both.
    EXPECT_NE(nullptr, dynamic_cast<Gui_Worker_Dialog*>(progress.get()));
}

TEST_F(AppGui, FailuresOfCommandHandlersAreShownOnceAndLogged) {
    // An exit code of 0 shows that three failed handlers did not end the program early or change
    // its result.
    EXPECT_EQ(0, kv_test::ProgramRun<Gui_App>::Run([](Gui_App& app) {
        app.commands = {ID_FAIL_OURS, ID_FAIL_FOR_USER, ID_FAIL_FOREIGN};
    }));
    const auto boxes = TakeRecordedBoxes();
    // The boxes come in the order the commands were posted, so index 0 is the null pointer, 1 the
    // message for the user and 2 the foreign exception.
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ("\nUnhandled Exception Encountered\n\nAttempt to access or use a null pointer", boxes[0].text);
    EXPECT_EQ(static_cast<unsigned>(MB_ICONSTOP), boxes[0].type);
    EXPECT_EQ("Disk full", boxes[1].text);
    // Type 0 is a plain OK box without an icon, unlike the stop icon of the internal failure
    // above.
    EXPECT_EQ(0u, boxes[1].type);
    // Not one of ours: the class library's own box for a failed menu command.
    EXPECT_EQ(static_cast<unsigned>(MB_ICONEXCLAMATION | MB_SYSTEMMODAL), boxes[2].type);

    const std::vector<std::string> records = LogRecords(FileText(logPath));
    ASSERT_EQ(2u, records.size()) << FileText(logPath);
    EXPECT_EQ("Exc_Null_Ptr", LogField(records[0], "Exception"));
    // This number and the 155 below are positions of catch blocks in app_gui.cpp. An edit there
    // that moves those blocks needs both numbers changed here, although the behaviour is the same.
    EXPECT_EQ("171", LogField(records[0], "Catch Line"));
    EXPECT_EQ("Exc_Application", LogField(records[1], "Exception"));
    EXPECT_EQ("155", LogField(records[1], "Catch Line"));
    for (const std::string& record : records)
        EXPECT_TRUE(kv_test::IsSourceFile(LogField(record, "Catch File"), "classes/win32/gui/base/app_gui.cpp"));
}

namespace {

// The running copy: its frame takes a second start's command line.
class First_App : public App_GUI {
public:
    First_App() : App_GUI("KvFirstCopy") {}
    Gfc_Contained* GetConfiguration() override { return nullptr; }
    // Records the line and then still calls the base, so the tests can check both the text
    // received and what activation does to the frame, such as restoring it from minimised.
    LRESULT ActivateWindow(const char* commandLine, CWnd* frame) override {
        lines.push_back(commandLine);
        return App_GUI::ActivateWindow(commandLine, frame);
    }
    std::vector<std::string> lines;
};

// Passes both forms of a forwarded line to the current application: the program's own message,
// with its two parameters, and WM_COPYDATA, whose data is valid only while that message is being
// handled. The handler's result is the sender's answer.
class Receiving_Frame : public CWnd {
protected:
    afx_msg LRESULT OnForwardedCommandLine(WPARAM wParam, LPARAM lParam) {
        return App_GUI::Current()->ReceiveForwardedCommandLine(wParam, lParam, this);
    }
    afx_msg LRESULT OnCopyData(WPARAM, LPARAM lParam) {
        return App_GUI::Current()->ReceiveForwardedCopyData(this, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Receiving_Frame, CWnd)
    ON_MESSAGE(WM_KV_FORWARDED_COMMAND_LINE, OnForwardedCommandLine)
    ON_MESSAGE(WM_COPYDATA, OnCopyData)
END_MESSAGE_MAP()

const char kFrameClassVariable[] = "KV_TEST_FRAME_CLASS";
const char kLineVariable[] = "KV_TEST_FORWARDED_LINE";

}  // namespace

// The second start, run by the test below in a process of its own.
TEST(AppGuiPeer, DISABLED_SecondStart) {
    struct Second_App : App_GUI {
        // The name differs from that of the first copy. What the two processes share is the window
        // class name passed in the environment.
        Second_App() : App_GUI("KvSecondCopy") {}
        Gfc_Contained* GetConfiguration() override { return nullptr; }
    } app;
    std::string line = kv_test::EnvironmentValue(kLineVariable);
    // The environment cannot hold an empty value: "-" stands for the empty line.
    if (line == "-") line.clear();
    // The member wants a writable pointer. For an empty line this points at the string's
    // terminating zero, so it is not null; the string must stay unchanged while the application
    // reads it.
    app.m_lpCmdLine = &line[0];
    const std::string frameClass = kv_test::EnvironmentValue(kFrameClassVariable);
    ASSERT_TRUE(app.RegisterWindowClass(frameClass.c_str(), static_cast<HICON>(nullptr)));
    // A failed check makes this process exit with a code other than 0, which is how the parent
    // test learns of it.
    EXPECT_TRUE(app.FindPreviousInstance());
}

TEST(AppGuiSecondStart, HandsItsWholeCommandLineToTheRunningCopy) {
    First_App app;
    const std::string frameClass = kv_test::UniqueAppName("KvFrameClass");
    ASSERT_TRUE(app.RegisterWindowClass(frameClass.c_str(), static_cast<HICON>(nullptr)));
    Receiving_Frame frame;
    ASSERT_TRUE(
        frame.CreateEx(0, frameClass.c_str(), "first", WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), nullptr, 0));
    // An atom of the same text in other letters would change the line's case.
    const ATOM other = ::GlobalAddAtomA("-eann");

    const std::string head = "\"-eC:\\Documents and Settings\\", tail = "\\Ann.kvl\" /s";
    // The head has 29 characters and the tail 12, so 259 letters k fill the line up to 300.
    // Windows limits an atom's text to 255 bytes, so this line cannot travel as one atom.
    const std::string longLine = head + std::string(300 - head.size() - tail.size(), 'k') + tail;
    struct Case {
        const char* name;
        std::string line;
        bool minimised;
    } cases[] = {
        {"empty", "", true},
        {"short", "-eAnn /s", false},
        {"300 characters", longLine, false},
        {"changed by an atom", "-eANN", false},
    };
    ASSERT_EQ(300u, cases[2].line.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.lines.clear();
        if (c.minimised) frame.ShowWindow(SW_MINIMIZE);
        // Only the first case minimises the frame. The later ones need it to have been restored by
        // the case before, and this check stops the test if it was not.
        ASSERT_EQ(c.minimised, frame.IsIconic() != FALSE);
        const std::string lineValue = c.line.empty() ? "-" : c.line;
        kv_test::PeerProcess second("AppGuiPeer.DISABLED_SecondStart",
                                    {{kFrameClassVariable, frameClass}, {kLineVariable, lineValue}});
        ASSERT_TRUE(second.Started()) << "error " << second.StartError();
        // The second start waits for a long line to be taken, so the first keeps pumping.
        long exitCode = -1;
        // Both conditions are needed, as the peer's exit and the arrival of its line are separate
        // events. The exit code stays -1 while the peer runs, so running out of patience fails the
        // check below.
        kv_test::PumpUntil([&] { return (exitCode = second.Wait(0)) != -1 && !app.lines.empty(); }, kPatienceMs);
        EXPECT_EQ(0, exitCode) << second.Output();
        ASSERT_EQ(1u, app.lines.size());
        EXPECT_EQ(c.line, app.lines[0]);
        EXPECT_FALSE(frame.IsIconic());
        // The atom that carried a short line is gone.
        if (c.line == "-eAnn /s") {
            // Checked for this line alone: atom lookup ignores case, so searching for -eANN would
            // find the atom -eann that the test itself holds.
            EXPECT_EQ(0, ::GlobalFindAtomA(c.line.c_str()));
        }
    }
    ::GlobalDeleteAtom(other);
    frame.DestroyWindow();
}

TEST(AppGuiSecondStart, TheReceiverTakesOnlyItsOwnBoundedData) {
    First_App app;
    Receiving_Frame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "first", WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), nullptr, 0));
    char text[] = "-eAnn";
    // The size is 5, the letters of -eAnn alone, so the receiver must end the text by the given
    // length and not by looking for a zero.
    COPYDATASTRUCT data = {KV_COPYDATA_COMMAND_LINE, sizeof text - 1, text};  // no terminating zero
    COPYDATASTRUCT foreign = {42, sizeof text, text};
    // Two over the limit, so the data is still one too long if its last byte is taken for a
    // terminating zero.
    std::string huge(App_GUI::kLongestForwardedLine + 2, 'x');
    COPYDATASTRUCT tooLong = {KV_COPYDATA_COMMAND_LINE, static_cast<DWORD>(huge.size()), &huge[0]};
    COPYDATASTRUCT missing = {KV_COPYDATA_COMMAND_LINE, 10, nullptr};
    EXPECT_FALSE(app.ReceiveForwardedCopyData(&frame, &foreign));
    EXPECT_FALSE(app.ReceiveForwardedCopyData(&frame, &tooLong));
    EXPECT_FALSE(app.ReceiveForwardedCopyData(&frame, &missing));
    EXPECT_TRUE(app.ReceiveForwardedCopyData(&frame, &data));
    kv_test::PumpPending();
    // One entry after four calls shows that the three refused ones queued nothing.
    EXPECT_EQ((std::vector<std::string>{"-eAnn"}), app.lines);

    // A flood waits only so far; a message with an unknown ticket or atom reads as empty.
    int taken = 0;
    // Nothing pumps messages during this loop, so accepted lines pile up: 16 of the 40 are taken
    // and the other 24 refused. The pump above had emptied the queue, so the count starts from
    // zero.
    for (int i = 0; i < 40; ++i) taken += app.ReceiveForwardedCopyData(&frame, &data) ? 1 : 0;
    EXPECT_EQ(16, taken);
    // Cleared after the lines were taken, and still 16 appear once messages are pumped: a taken
    // line is delivered later, from the queue, not during the receiving call.
    app.lines.clear();
    kv_test::PumpPending();
    EXPECT_EQ(16u, app.lines.size());
    app.lines.clear();
    // Sent, not posted, so the handler has run when the call returns and no pumping is needed. An
    // unresolved line still activates the window, with empty text.
    frame.SendMessage(WM_KV_FORWARDED_COMMAND_LINE, 0, 12345);
    frame.SendMessage(WM_KV_FORWARDED_COMMAND_LINE, 0xC999, 0);
    EXPECT_EQ((std::vector<std::string>{"", ""}), app.lines);
    frame.DestroyWindow();
}

TEST(AppGuiWindowClass, EachThreadCreatesWithTheClassItRegistered) {
    First_App app;
    const std::string first = kv_test::UniqueAppName("KvClassFirst");
    const std::string second = kv_test::UniqueAppName("KvClassSecond");
    // Both events are manual-reset and stay set, so a thread that begins waiting after the signal
    // still passes.
    HANDLE firstRegistered = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE secondRegistered = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Written by the first thread alone and read after both joins, so they need no lock.
    std::string firstUsed, createdWith;
    // The first thread registers, the second registers after it, then the first creates its
    // frame: with its own class, not the one registered last in the process.
    std::thread firstThread([&] {
        app.RegisterWindowClass(first.c_str(), static_cast<HICON>(nullptr));
        ::SetEvent(firstRegistered);
        ::WaitForSingleObject(secondRegistered, kPatienceMs);
        // Read only after the second thread has registered; asked earlier, a single name kept for
        // the whole process would pass as well.
        firstUsed = app.GetWindowClassName();
        CWnd frame;
        if (frame.CreateEx(0, firstUsed.c_str(), "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50), nullptr, 0)) {
            char name[64] = "";
            ::GetClassNameA(frame.m_hWnd, name, sizeof name);
            createdWith = name;
            // Destroyed on the thread that created it, as Windows requires, and before the CWnd
            // object leaves its scope.
            frame.DestroyWindow();
        }
    });
    std::thread secondThread([&] {
        ::WaitForSingleObject(firstRegistered, kPatienceMs);
        app.RegisterWindowClass(second.c_str(), static_cast<HICON>(nullptr));
        ::SetEvent(secondRegistered);
    });
    firstThread.join();
    secondThread.join();
    ::CloseHandle(firstRegistered);
    ::CloseHandle(secondRegistered);
    EXPECT_EQ(first, firstUsed);
    EXPECT_EQ(first, createdWith);
    // A thread that registered nothing has no class of its own.
    EXPECT_STREQ("", app.GetWindowClassName());
}

// A thread's class is kept while it runs: the classes of ended threads (a window thread per
// call) are forgotten, so the memory of them stays bounded by the threads that run.
TEST(AppGuiWindowClass, TheClassesOfEndedThreadsAreForgotten) {
    First_App app;
    const std::string name = kv_test::UniqueAppName("KvClassEnded");
    // Other tests in this process may have left entries, so growth is measured from here and not
    // from zero.
    const size_t before = app.CountThreadsWithClasses();
    for (int i = 0; i < 20; ++i) {
        std::thread window([&] { app.RegisterWindowClass(name.c_str(), static_cast<HICON>(nullptr)); });
        // Joining inside the loop means no two of these threads overlap, so at most the last one's
        // entry may remain. That is the + 1 allowed below; keeping them all would add up to 20.
        window.join();
    }
    EXPECT_LE(app.CountThreadsWithClasses(), before + 1);
    // A thread that still runs keeps its class while others come and go.
    HANDLE registered = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Holds the running thread alive until the five short ones have registered and ended.
    HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::string kept;
    std::thread running([&] {
        app.RegisterWindowClass(name.c_str(), static_cast<HICON>(nullptr));
        ::SetEvent(registered);
        ::WaitForSingleObject(done, kPatienceMs);
        // A forgotten entry would show as an empty string here, as for a thread that registered
        // nothing, and fail the comparison at the end.
        kept = app.GetWindowClassName();
    });
    ::WaitForSingleObject(registered, kPatienceMs);
    for (int i = 0; i < 5; ++i) {
        std::thread window([&] { app.RegisterWindowClass(name.c_str(), static_cast<HICON>(nullptr)); });
        window.join();
    }
    ::SetEvent(done);
    running.join();
    ::CloseHandle(registered);
    ::CloseHandle(done);
    EXPECT_EQ(name, kept);
}

namespace {

// A page-setup dialog whose runs answer as the test says.
class Scripted_Page_Setup : public App_Page_Setup_Dialog {
public:
    // One run of the dialog: what runModal returns, the code extendedError then reports, and
    // whether the run leaves new printer handles in the data.
    struct Answer {
        INT_PTR result;
        DWORD error;
        bool givesNewPrinter;
    };
    // Needs at least one answer, because runModal indexes up to size() - 1, which wraps round for
    // an empty list. Inside the initialiser's brackets the name means the parameter, not the
    // member.
    explicit Scripted_Page_Setup(std::vector<Answer> answers) : answers(std::move(answers)) {
        data.lStructSize = sizeof data;
    }
    PAGESETUPDLGA& pageSetupData() override { return data; }
    INT_PTR runModal() override {
        // Noted before the answer can replace the handles, so each entry shows what that run
        // started with.
        seen.push_back({data.hDevMode, data.hDevNames});
        // The last answer repeats once the list is used up: with one answer, runs 0 and 1 both
        // take index 0. A dialog that fails without end therefore needs only one entry.
        const Answer& answer = answers[std::min(runs++, answers.size() - 1)];
        if (answer.givesNewPrinter) {
            // Real movable blocks, since the application takes these handles over and must be able
            // to free them.
            data.hDevMode = ::GlobalAlloc(GMEM_MOVEABLE, 16);
            data.hDevNames = ::GlobalAlloc(GMEM_MOVEABLE, 16);
        }
        lastError = answer.error;
        return answer.result;
    }
    DWORD extendedError() override { return lastError; }

    PAGESETUPDLGA data = {};
    std::vector<Answer> answers;
    std::vector<std::pair<HGLOBAL, HGLOBAL>> seen;
    size_t runs = 0;
    DWORD lastError = 0;
};

}  // namespace

// A run that returns 0 with an error about the printer settings is tried once more with empty
// handles; acceptance, cancelling or another error ends at the first run. The last case fails both
// times and stops after two, so the retry cannot loop.
TEST(AppGuiPageSetup, RunsAgainWithoutPrinterSettingsThatNoLongerFit) {
    const DWORD kPrinterGone = PDERR_PRINTERNOTFOUND;
    const DWORD kOtherError = PDERR_INITFAILURE;
    struct Case {
        const char* name;
        std::vector<Scripted_Page_Setup::Answer> answers;
        int result;
        size_t runs;
        // False in this flag or the next means that the outcome is not checked, not that the
        // opposite is expected; the last case sets neither.
        bool keepsOldPrinter;
        bool takesNewPrinter;
    };
    const Case cases[] = {
        {"accepted", {{IDOK, 0, true}}, IDOK, 1, false, true},
        {"cancelled", {{IDCANCEL, 0, false}}, IDCANCEL, 1, true, false},
        {"the printer is gone, then accepted", {{0, kPrinterGone, false}, {IDOK, 0, true}}, IDOK, 2, false, true},
        {"another failure ends at once", {{0, kOtherError, false}}, 0, 1, true, false},
        {"failing so every time ends", {{0, PDERR_DNDMMISMATCH, false}}, 0, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        First_App app;
        app.m_hDevMode = ::GlobalAlloc(GMEM_MOVEABLE, 16);
        app.m_hDevNames = ::GlobalAlloc(GMEM_MOVEABLE, 16);
        // Kept for comparison only: the application may have freed these blocks by the time they
        // are compared, so they must not be locked or freed here.
        const HGLOBAL oldMode = app.m_hDevMode, oldNames = app.m_hDevNames;
        Scripted_Page_Setup dialog(c.answers);
        EXPECT_EQ(c.result, app.DoPageSetup(dialog));
        // Has to stop the test on a mismatch, because seen holds one entry per run and is indexed
        // below.
        ASSERT_EQ(c.runs, dialog.runs);
        // The first run starts from the application's printer; a run again from none.
        EXPECT_EQ(oldMode, dialog.seen[0].first);
        EXPECT_EQ(oldNames, dialog.seen[0].second);
        if (c.runs > 1) {
            EXPECT_EQ(nullptr, dialog.seen[1].first);
        }
        if (c.keepsOldPrinter) {
            EXPECT_EQ(oldMode, app.m_hDevMode);
            EXPECT_EQ(oldNames, app.m_hDevNames);
        }
        if (c.takesNewPrinter) {
            EXPECT_NE(nullptr, app.m_hDevMode);
            EXPECT_NE(oldMode, app.m_hDevMode);
            // Only the application owns them now.
            EXPECT_EQ(nullptr, dialog.data.hDevMode);
            // A handle left in both places could be freed twice, so the dialog's copies must be
            // null once the application has taken them.
            EXPECT_EQ(nullptr, dialog.data.hDevNames);
        }
    }
}
