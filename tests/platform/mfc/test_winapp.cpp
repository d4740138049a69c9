// CWinApp: the program's run through AfxWinMain, which thread finds the application, and
// settings in the registry or a profile file.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "support/message_box_recorder.h"
#include "window_test_util.h"

namespace {

// Parent of all registry settings the tests write. ProfileTest deletes the whole tree below it, so
// it must never be the key of a real program.
const char kCompanyKey[] = "KvMfcWindowCoreTests";

// An application that notes what the global lookups return during InitInstance and, if asked,
// closes its own main window so that the run ends without a user.
class TestApp : public CWinApp {
public:
    // RegistryValue has the default name built into its path; change both together.
    explicit TestApp(LPCTSTR name = "KvTestApp") : CWinApp(name) {}

    bool createMainWindow = true;
    BOOL initResult = TRUE;
    CWnd mainWnd;
    CWinThread* threadSeenInInit = nullptr;
    CWinApp* appSeenInInit = nullptr;
    CWnd* mainWndSeenInInit = nullptr;

    // The window is created before initResult is returned, so a run with FALSE still has a window
    // whose destruction can be checked. WM_CLOSE is posted, not sent: it waits in the queue until
    // the message loop runs, and InitInstance can finish with the window alive.
    BOOL InitInstance() override {
        threadSeenInInit = AfxGetThread();
        appSeenInInit = AfxGetApp();
        if (createMainWindow) {
            if (!mainWnd.CreateEx(0, nullptr, "app", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0))
                return FALSE;
            // Must come before AfxGetMainWnd, which finds the window through this member.
            m_pMainWnd = &mainWnd;
            mainWndSeenInInit = AfxGetMainWnd();
            // The program ends when its main window is closed.
            mainWnd.PostMessage(WM_CLOSE);
        }
        return initResult;
    }
    // The added 5 shows that the exit code passed through this override: a quit code of 0 becomes
    // 5.
    int ExitInstance() override { return CWinApp::ExitInstance() + 5; }
};

// Runs a whole program on its own thread, as WinMain would on the main thread.
struct ProgramRun {
    // The first two members are copied into the application before it runs; the others are
    // results, filled in after AfxWinMain returns.
    bool createMainWindow = true;
    BOOL initResult = TRUE;
    // A value no run here produces, so a run that never got as far as its result is not taken for
    // a good one.
    int exitCode = -100;
    bool sawItselfAsThreadAndApp = false;
    bool sawItsMainWindow = false;
    bool mainWindowGone = false;
    std::string exeName;
    std::string appName;
};

// The application is constructed on the thread that calls AfxWinMain, because it is the thread
// object only of the thread that made it. AfxWinMain gets no pointer to it and finds it by itself.
// All results are copied out before app goes out of scope, the names as strings of their own.
DWORD WINAPI RunProgram(LPVOID pParam) {
    ProgramRun* run = static_cast<ProgramRun*>(pParam);
    TestApp app;
    app.createMainWindow = run->createMainWindow;
    app.initResult = run->initResult;
    char commandLine[] = "/x";
    run->exitCode = AfxWinMain(::GetModuleHandleA(nullptr), nullptr, commandLine, SW_HIDE);
    run->sawItselfAsThreadAndApp = app.threadSeenInInit == &app && app.appSeenInInit == &app;
    run->sawItsMainWindow = app.mainWndSeenInInit == &app.mainWnd;
    // Read while app still exists, so it shows what the run did to the window and not what the
    // destructor does.
    run->mainWindowGone = app.mainWnd.m_hWnd == nullptr;
    run->exeName = app.m_pszExeName ? app.m_pszExeName : "";
    run->appName = app.m_pszAppName ? app.m_pszAppName : "";
    return 0;
}

// Succeeds when the program ran to its end on a thread of its own.
::testing::AssertionResult RunProgramOnItsOwnThread(ProgramRun& run) {
    // The thread writes straight into the caller's run, which is why the results are read only
    // after the wait has succeeded.
    HANDLE hThread = ::CreateThread(nullptr, 0, RunProgram, &run, 0, nullptr);
    if (!hThread) return ::testing::AssertionFailure() << "no thread: error " << ::GetLastError();
    const bool ended = kv_test::WaitForThread(hThread);
    ::CloseHandle(hThread);
    if (!ended) return ::testing::AssertionFailure() << "the program did not end";
    return ::testing::AssertionSuccess();
}

// The value of HKCU\Software\<company>\<app>\<section>\<entry> as text, or "<none>".
std::string RegistryValue(const char* section, const char* entry) {
    // For section "Window" the path is Software\KvMfcWindowCoreTests\KvTestApp\Window.
    std::string path = std::string("Software\\") + kCompanyKey + "\\KvTestApp\\" + section;
    char data[256] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    if (::RegGetValueA(HKEY_CURRENT_USER, path.c_str(), entry, RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS)
        return "<none>";
    if (type == REG_DWORD) return "dword " + std::to_string(*reinterpret_cast<DWORD*>(data));
    return "sz " + std::string(data);
}

class ProfileTest : public ::testing::Test {
protected:
    // Runs after a failed assertion as well, so no setting is left for the next test.
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kCompanyKey).c_str()); }
};

struct ThreadView {
    // Starts as a non-null dummy, so that null afterwards proves LookAround ran and found no
    // object. It is only compared, never followed.
    CWinThread* thread = reinterpret_cast<CWinThread*>(1);
    CWinApp* app = nullptr;
};

DWORD WINAPI LookAround(LPVOID pParam) {
    ThreadView* view = static_cast<ThreadView*>(pParam);
    view->thread = AfxGetThread();
    view->app = AfxGetApp();
    return 0;
}

}  // namespace

TEST(WinApp, AProgramRunsUntilItsMainWindowCloses) {
    ProgramRun run;
    ASSERT_TRUE(RunProgramOnItsOwnThread(run));
    EXPECT_EQ(5, run.exitCode);  // WM_QUIT(0) from the main window's end, + 5 from ExitInstance
    EXPECT_TRUE(run.sawItselfAsThreadAndApp);
    EXPECT_TRUE(run.sawItsMainWindow);
    EXPECT_TRUE(run.mainWindowGone);
    // Follows from the file name of the test executable; renaming the program changes it.
    EXPECT_EQ("test_mfc", run.exeName);
    EXPECT_EQ("KvTestApp", run.appName);
    EXPECT_EQ(nullptr, AfxGetApp());  // the application object is gone
}

TEST(WinApp, AFailedInitInstanceDestroysTheMainWindowAndEndsThroughExitInstance) {
    ProgramRun run;
    run.initResult = FALSE;
    ASSERT_TRUE(RunProgramOnItsOwnThread(run));
    // The message loop never ran, so there is no quit code: ExitInstance adds its 5 to 0.
    EXPECT_EQ(5, run.exitCode);
    EXPECT_TRUE(run.mainWindowGone);
}

TEST(WinApp, AProgramWithoutMainWindowEndsAtOnce) {
    ProgramRun run;
    // Nothing in TestApp posts a closing message now, so the run has to end by itself or the wait
    // fails.
    run.createMainWindow = false;
    ASSERT_TRUE(RunProgramOnItsOwnThread(run));
    EXPECT_EQ(5, run.exitCode);
}

// The inner block ends the application's life before the last two checks, which expect both
// lookups to forget it. In between, a second thread finds the same application but no thread
// object.
TEST(WinApp, TheApplicationIsTheThreadObjectOnlyOfItsOwnThread) {
    {
        TestApp app;
        EXPECT_EQ(&app, AfxGetApp());
        EXPECT_EQ(&app, AfxGetThread());
        EXPECT_EQ(::GetCurrentThreadId(), app.m_nThreadID);
        ThreadView elsewhere;
        HANDLE hThread = ::CreateThread(nullptr, 0, LookAround, &elsewhere, 0, nullptr);
        ASSERT_TRUE(kv_test::WaitForThread(hThread));
        ::CloseHandle(hThread);
        EXPECT_EQ(nullptr, elsewhere.thread);
        EXPECT_EQ(&app, elsewhere.app);
    }
    EXPECT_EQ(nullptr, AfxGetApp());
    EXPECT_EQ(nullptr, AfxGetThread());
}

TEST_F(ProfileTest, SettingsInTheRegistry) {
    TestApp app;
    AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPTSTR>(""), SW_HIDE);
    app.SetRegistryKey(kCompanyKey);
    EXPECT_STREQ("KvTestApp", app.m_pszProfileName);

    EXPECT_EQ(17u, app.GetProfileInt("Window", "Left", 17));  // missing: the default
    EXPECT_TRUE(app.WriteProfileInt("Window", "Left", -3));
    // Numbers come back unsigned: -3 is stored as 4294967293, that is 2^32 - 3.
    EXPECT_EQ(static_cast<UINT>(-3), app.GetProfileInt("Window", "Left", 17));
    EXPECT_EQ("dword 4294967293", RegistryValue("Window", "Left"));

    EXPECT_STREQ("none", app.GetProfileString("Files", "Last", "none"));
    EXPECT_TRUE(app.WriteProfileString("Files", "Last", "C:\\a.txt"));
    EXPECT_EQ("sz C:\\a.txt", RegistryValue("Files", "Last"));
    EXPECT_STREQ("C:\\a.txt", app.GetProfileString("Files", "Last"));
    EXPECT_STREQ("", app.GetProfileString("Window", "Left"));  // a number is no text
    // Far longer than RegistryValue's 256 bytes, so it is read back only through the application,
    // which must return it uncut.
    const std::string longText(1000, 'x');
    EXPECT_TRUE(app.WriteProfileString("Files", "Long", longText.c_str()));
    EXPECT_EQ(longText, std::string(app.GetProfileString("Files", "Long")));
    EXPECT_EQ(9u, app.GetProfileInt("Files", "Last", 9));  // text is no number
    // No value removes the entry, no entry the whole section.
    EXPECT_TRUE(app.WriteProfileString("Files", "Last", nullptr));
    EXPECT_EQ("<none>", RegistryValue("Files", "Last"));
    // Left is still stored at this point, so its absence afterwards shows that the section went.
    EXPECT_TRUE(app.WriteProfileString("Window", nullptr, nullptr));
    EXPECT_EQ("<none>", RegistryValue("Window", "Left"));
}

TEST(WinApp, SettingsInAProfileFile) {
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    // A full path is needed: the profile functions look for a bare file name in the Windows
    // directory.
    std::string path = std::string(folder) + "kv_winapp_profile_test.ini";
    ::DeleteFileA(path.c_str());
    {
        TestApp app;
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPTSTR>(""), SW_HIDE);
        // The application owns this name as heap memory and releases it with free. The old name is
        // therefore freed first and the new one made with _strdup; a literal or path.c_str() would
        // break the destructor. Without a call to SetRegistryKey, the settings go to this file.
        free(const_cast<char*>(app.m_pszProfileName));
        app.m_pszProfileName = _strdup(path.c_str());
        EXPECT_TRUE(app.WriteProfileInt("Window", "Top", 42));
        EXPECT_TRUE(app.WriteProfileString("Window", "Name", "main"));
        EXPECT_EQ(42u, app.GetProfileInt("Window", "Top", 0));
        EXPECT_STREQ("main", app.GetProfileString("Window", "Name"));
        EXPECT_STREQ("-", app.GetProfileString("Window", "Missing", "-"));
        const std::string longText(700, 'y');  // longer than a first read takes
        EXPECT_TRUE(app.WriteProfileString("Window", "Long", longText.c_str()));
        EXPECT_EQ(longText, std::string(app.GetProfileString("Window", "Long")));
    }
    // Read with the system's own function after the application is gone, so the value must really
    // be in the file.
    char text[64] = {};
    ::GetPrivateProfileStringA("Window", "Name", "", text, sizeof text, path.c_str());
    EXPECT_STREQ("main", text);
    ::DeleteFileA(path.c_str());
}

TEST(WinApp, StandardCursorsAndIcons) {
    TestApp app;
    // System cursors are shared, so loading one twice gives the same handle and the two can be
    // compared.
    EXPECT_EQ(::LoadCursor(nullptr, IDC_ARROW), app.LoadStandardCursor(IDC_ARROW));
    EXPECT_NE(nullptr, app.LoadStandardIcon(IDI_APPLICATION));
    EXPECT_EQ(nullptr, app.LoadIcon(12345));  // the test program has no such icon
}

namespace {

// Throws from both routes into a window's code, a plain message and a command. The exceptions are
// thrown as pointers to heap objects, as the library's handlers expect, and whoever catches one
// has to delete it.
class ThrowingWnd : public CWnd {
protected:
    afx_msg LRESULT OnThrow(WPARAM, LPARAM) { throw new CException(); }
    afx_msg void OnMenuCommand() { throw new CException(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ThrowingWnd, CWnd)
    ON_MESSAGE(WM_APP + 70, OnThrow)
    ON_COMMAND(71, OnMenuCommand)
END_MESSAGE_MAP()

}  // namespace

TEST(WinApp, ExceptionsFromWindowProceduresAreReportedByTheApplication) {
    TestApp app;
    // Drops what earlier tests recorded, so that the count below covers only this one.
    kv_test::TakeRecordedBoxes();
    ThrowingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    // The exception must not reach the sender; the message simply returns 0.
    EXPECT_EQ(0, wnd.SendMessage(WM_APP + 70));
    // The low word of wParam is the command, and a high word of 0 with no control in lParam marks
    // it as coming from a menu.
    wnd.SendMessage(WM_COMMAND, 71);
    std::vector<kv_test::RecordedBox> boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(static_cast<unsigned>(MB_ICONEXCLAMATION | MB_SYSTEMMODAL), boxes[0].type);
    EXPECT_FALSE(boxes[0].text.empty());
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));  // the window goes on
}
