// The application base: the exception log a run leaves in the program's folder (emptied at the
// next start, holding what escaped the message loop), the idle test seen from a running loop,
// the program's command-line splitter with its limits, the build code and the help file.
#include <atomic>
#include <thread>
#include <vector>

#include "app_test_support.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"

using kv_test::CapturedLog;
using kv_test::FileExists;
using kv_test::FileText;
using kv_test::kPatienceMs;
using kv_test::LogField;
using kv_test::LogRecords;
using kv_test::TakeRecordedBoxes;

namespace {

using Names = std::vector<std::string>;

const UINT WM_TEST_FAIL_IN_LOOP = WM_APP + 31;
const UINT WM_TEST_PRIVATE = WM_USER + 1;

// A program with a main window. What it does once started is chosen by the test.
class Test_App : public App_Base {
public:
    static inline std::string nextName = "KvAppBaseTest";

    Test_App() : App_Base(nextName.c_str()) {}
    Gfc_Contained* GetConfiguration() override { return nullptr; }

    CWnd mainWnd;
    std::function<void(Test_App&)> onStarted;  // default: close the main window
    std::function<void(LONG)> onIdle;
    std::function<void(const MSG&)> onPump;  // each message the loop takes
    bool logWasOpen = false;

    BOOL InitInstance() override {
        App_Base::InitInstance();
        logWasOpen = Exc_Exception::IsLogging();
        if (!mainWnd.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), nullptr, 0))
            return FALSE;
        m_pMainWnd = &mainWnd;
        if (onStarted)
            onStarted(*this);
        else
            mainWnd.PostMessage(WM_CLOSE);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (onPump) onPump(*pMsg);
        return App_Base::PreTranslateMessage(pMsg);
    }
    BOOL OnIdle(LONG lCount) override {
        if (onIdle) onIdle(lCount);
        return App_Base::OnIdle(lCount);
    }

protected:
    afx_msg void OnFailInLoop(WPARAM, LPARAM) { EXC_THROW(new Exc_Null_Ptr); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Test_App, App_Base)
    ON_THREAD_MESSAGE(WM_TEST_FAIL_IN_LOOP, OnFailInLoop)
END_MESSAGE_MAP()

int RunTestProgram(const std::function<void(Test_App&)>& prepare) {
    return kv_test::ProgramRun<Test_App>::Run(prepare);
}

class AppBase : public ::testing::Test {
protected:
    void SetUp() override {
        TakeRecordedBoxes();
        Test_App::nextName = kv_test::UniqueAppName("KvAppBaseTest");
        logPath = kv_test::ExceptionLogPath(Test_App::nextName);
        ::DeleteFileA(logPath.c_str());
    }
    void TearDown() override {
        ::DeleteFileA(logPath.c_str());
        ::RemoveDirectoryA(logPath.c_str());
    }
    std::string logPath;
};

}  // namespace

TEST_F(AppBase, TheLogHoldsWhatEscapedTheLoopAndIsEmptiedAtTheNextStart) {
    bool logWasOpen = false;
    const int exitCode = RunTestProgram([&](Test_App& app) {
        app.onStarted = [&](Test_App& a) {
            logWasOpen = a.logWasOpen;
            a.PostThreadMessage(WM_TEST_FAIL_IN_LOOP, 0, 0);
        };
    });
    EXPECT_EQ(App_Base::kFailedRunExitCode, exitCode);
    EXPECT_TRUE(logWasOpen);
    // Shown once, in a stop box.
    const auto boxes = TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0u, boxes[0].text.find("\nUnhandled Exception Encountered\n\n"));
    EXPECT_EQ(static_cast<unsigned>(MB_ICONSTOP), boxes[0].type);
    // Logged once, with the loop's catch; and logging ended with the run.
    const std::vector<std::string> records = LogRecords(FileText(logPath));
    ASSERT_EQ(1u, records.size()) << FileText(logPath);
    EXPECT_EQ(Test_App::nextName, LogField(records[0], "Process"));
    EXPECT_EQ("Exc_Null_Ptr", LogField(records[0], "Exception"));
    EXPECT_EQ("372", LogField(records[0], "Catch Line"));
    EXPECT_TRUE(kv_test::IsSourceFile(LogField(records[0], "Catch File"), "classes/win32/gui/base/app_base.cpp"));
    EXPECT_FALSE(Exc_Exception::IsLogging());

    // The next start empties it.
    EXPECT_EQ(0, RunTestProgram([](Test_App&) {}));
    ASSERT_TRUE(FileExists(logPath));
    EXPECT_EQ("", FileText(logPath));
    EXPECT_TRUE(TakeRecordedBoxes().empty());
}

TEST_F(AppBase, RecordsOfThreadsWritingTogetherStayWhole) {
    const int kThreads = 4, kEach = 40;
    RunTestProgram([&](Test_App& app) {
        app.onStarted = [&](Test_App& a) {
            std::vector<std::thread> writers;
            for (int t = 0; t < kThreads; ++t)
                writers.emplace_back([t] {
                    for (int i = 0; i < kEach; ++i) {
                        // Each record its own text: the log counts a repeated one instead.
                        CString description;
                        description.Format("record %d.%d, a record of many lines", t, i);
                        Exc_Exception* e = new Exc_Invalid_State("writer", description);
                        e->SetThrowPlace(__FILE__, __LINE__, "Writer");
                        Exc_EndException(e, __FILE__, __LINE__);
                    }
                });
            for (auto& writer : writers) writer.join();
            a.mainWnd.PostMessage(WM_CLOSE);
        };
    });
    const std::string text = FileText(logPath);
    const std::vector<std::string> records = LogRecords(text);
    ASSERT_EQ(static_cast<size_t>(kThreads * kEach), records.size());
    auto count = [](const std::string& within, const std::string& what) {
        size_t n = 0;
        for (size_t at = within.find(what); at != std::string::npos; at = within.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(records.size(), count(text, "a record of many lines"));
    for (const std::string& record : records) {
        // Each field once between one "Process" line and the next: nothing of another record.
        for (const char* label : {"Thread          : Writer\n", "Exception       : Exc_Invalid_State\n",
                                  "Throw Line      : ", "Catch Line      : "})
            EXPECT_EQ(1u, count(record, label)) << record;
    }
}

TEST_F(AppBase, AProgramWhoseLogCannotBeMadeRunsWithoutOne) {
    // A folder in the log file's place: the file cannot be opened.
    ASSERT_TRUE(::CreateDirectoryA(logPath.c_str(), nullptr));
    bool logWasOpen = true;
    EXPECT_EQ(0, RunTestProgram([&](Test_App& app) {
        app.onStarted = [&](Test_App& a) {
            logWasOpen = a.logWasOpen;
            a.mainWnd.PostMessage(WM_CLOSE);
        };
    }));
    EXPECT_FALSE(logWasOpen);
    EXPECT_TRUE(TakeRecordedBoxes().empty());
}

TEST_F(AppBase, PrivateMessagesNeverStartIdleProcessing) {
    // The loop's own record: every message it pumps and every idle phase it begins, in order.
    // Another thread posts private messages with pauses (so the queue runs dry after each),
    // then a system message, and ends the program once that one has started an idle phase.
    std::vector<std::string> events;  // touched by the program's thread only
    std::atomic<int> idlePhases{0};
    std::atomic<int> privateHandled{0};
    std::atomic<bool> nullStartedIdle{false};
    std::thread poster;
    HWND hMain = nullptr;
    RunTestProgram([&](Test_App& app) {
        app.onPump = [&](const MSG& msg) {
            if (msg.message == WM_TEST_PRIVATE) ++privateHandled;
            events.push_back(msg.message == WM_TEST_PRIVATE ? "private" : msg.message == WM_NULL ? "null" : "other");
        };
        app.onIdle = [&](LONG lCount) {
            if (lCount != 0) return;
            if (!events.empty() && events.back() == "null") nullStartedIdle = true;
            events.push_back("idle");
            ++idlePhases;
        };
        app.onStarted = [&](Test_App& a) {
            hMain = a.mainWnd.m_hWnd;
            poster = std::thread([&, hWindow = hMain] {
                kv_test::WaitUntil([&] { return idlePhases > 0; });
                for (int i = 0; i < 5; ++i) {
                    ::PostMessageA(hWindow, WM_TEST_PRIVATE, 0, 0);
                    ::Sleep(20);
                }
                kv_test::WaitUntil([&] { return privateHandled == 5; });
                ::PostMessageA(hWindow, WM_NULL, 0, 0);
                kv_test::WaitUntil([&] { return nullStartedIdle.load(); });
                ::PostMessageA(hWindow, WM_CLOSE, 0, 0);
            });
        };
    });
    if (poster.joinable()) poster.join();
    EXPECT_EQ(5, privateHandled);
    // An idle phase follows only a pass of the loop that pumped some message other than a
    // private one; the system message did start one.
    EXPECT_TRUE(nullStartedIdle);
    bool onlyPrivateSincePhase = false;
    for (const std::string& event : events) {
        if (event == "idle") {
            EXPECT_FALSE(onlyPrivateSincePhase) << ::testing::PrintToString(events);
        }
        if (event == "idle" || event == "other" || event == "null") onlyPrivateSincePhase = false;
        if (event == "private") onlyPrivateSincePhase = true;
    }
}

TEST(AppBaseIdle, WhichMessagesCount) {
    Test_App app;
    const struct Case {
        UINT message;
        BOOL idle;
    } cases[] = {
        {WM_TIMER, FALSE},    {WM_MOUSEMOVE, FALSE}, {WM_KEYDOWN, FALSE}, {WM_KEYUP, FALSE},
        {WM_CHAR, FALSE},     {WM_USER, FALSE},      {WM_USER + 1, FALSE}, {WM_APP + 3, FALSE},
        {0xC123, FALSE},      {WM_PAINT, FALSE},     {WM_COMMAND, TRUE},  {WM_LBUTTONDOWN, TRUE},
        {WM_NULL, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        MSG msg = {nullptr, c.message, 0, 0, 0, {c.message == WM_MOUSEMOVE ? 5 : 0, 0}};
        EXPECT_EQ(c.idle, app.IsIdleMessage(&msg));
    }
}

namespace {

// Records the items as ParseParam receives them.
struct Recording_Info : CCommandLineInfo {
    Names calls;
    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override {
        calls.push_back(std::string(bFlag ? "switch " : "") + pszParam + (bLast ? " (last)" : ""));
    }
};

}  // namespace

TEST(AppBaseCommandLine, SplitsTheLineIntoItems) {
    const std::string longest = "/" + std::string(510, 'x');
    struct Case {
        const char* name;
        std::string line;
        Names calls;
    };
    const Case cases[] = {
        {"one switch", "-a", {"switch a (last)"}},
        {"a dash alone", "-", {"switch  (last)"}},
        {"nothing", "", {}},
        {"blanks only", "  \t  ", {}},
        {"white space before", " \t/b", {"switch b (last)"}},
        {"a quoted path with blanks, then a switch", "\"C:\\My Files\\Ann.kvl\" /s",
         {"C:\\My Files\\Ann.kvl", "switch s (last)"}},
        {"a switch and its path in one quoted item", "\"-eC:\\My Files\\Ann.kvl\"",
         {"switch eC:\\My Files\\Ann.kvl (last)"}},
        // A bare word after the first item is passed over; the blank after it gives an item.
        {"a bare word after the first item", "Ann Bob /s", {"Ann", "", "switch s (last)"}},
        {"each further blank gives an empty item", "/a  /b", {"switch a", "", "switch b (last)"}},
        {"an unclosed quote runs to the end", "/a \"C:\\x y", {"switch a", "C:\\x y (last)"}},
        {"511 characters", longest, {"switch " + std::string(510, 'x') + " (last)"}},
        {"256 items", "a" + std::string(256, ' '), {}},  // filled in below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLog log;
        Recording_Info info;
        EXPECT_TRUE(App_Base::ParseCommandLine(info, c.line.c_str()));
        if (c.line.size() == 257) {
            ASSERT_EQ(256u, info.calls.size());
            EXPECT_EQ("a", info.calls[0]);
            EXPECT_EQ(" (last)", info.calls[255]);
        } else {
            EXPECT_EQ(c.calls, info.calls);
        }
        EXPECT_EQ("", log.Text());
    }
}

TEST(AppBaseCommandLine, RefusesALineBeyondItsLimitsWhole) {
    const struct Case {
        const char* name;
        std::string line;
        const char* why;
    } cases[] = {
        {"512 characters", "/" + std::string(511, 'x'), "longer than 511 characters"},
        {"257 items", "a" + std::string(257, ' '), "more than 256 items"},
        {"5000 characters", std::string(5000, '-'), "longer than 511 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLog log;
        Recording_Info info;
        EXPECT_FALSE(App_Base::ParseCommandLine(info, c.line.c_str()));
        EXPECT_TRUE(info.calls.empty());
        const std::vector<std::string> records = log.Records();
        ASSERT_EQ(1u, records.size()) << log.Text();
        EXPECT_EQ("Exc_Bad_Parameter", LogField(records[0], "Exception"));
        EXPECT_NE(std::string::npos, log.Text().find(c.why)) << log.Text();
    }
}

TEST(AppBaseBuildCode, TheDateWrittenBackwards) {
    const struct Case {
        const char* date;
        const char* code;
    } cases[] = {
        {"Nov 19 1997", "799111"},
        {"Jan  5 2001", "105010"},
        {"Dec 31 2099", "991321"},
        {"Xyz 01 2000", "001021"},  // an unknown month counts as December
        {"Nov", "000011"},          // a cut text counts as zeros
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        CString code;
        App_Base::GetBuildCode(code, c.date);
        EXPECT_STREQ(c.code, code);
    }
    CString own;
    App_Base::GetBuildCode(own);
    ASSERT_EQ(6, own.GetLength());
    EXPECT_EQ(own.GetLength(), static_cast<int>(strspn(own, "0123456789")));
    EXPECT_STREQ(own, App_Base::GetLotNumber());
}

TEST(AppBaseHelpFile, TheNameChangesAndTheFolderStays) {
    Test_App app;
    AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPTSTR>(""), SW_HIDE);
    char program[MAX_PATH];
    std::string path(program, ::GetModuleFileNameA(nullptr, program, MAX_PATH));
    const std::string folder = path.substr(0, path.find_last_of('\\') + 1);
    EXPECT_EQ(path.substr(0, path.find_last_of('.')) + ".HLP", app.m_pszHelpFilePath);
    app.SetHelpFileName("kv.hlp");
    EXPECT_EQ(folder + "kv.hlp", app.m_pszHelpFilePath);
}
