// The start-up choices of the user information, kept as the arguments of "KVStart.lnk": made,
// read back (read here with the shell's own link object), removed, and announced to answer
// mode. The shortcut goes to a folder of the test's own instead of the Startup folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "product_test_support.h"
#include "settings/aps_startup_shortcut.h"
#include "settings/aps_user_info.h"

using namespace kv_test;

namespace {

// The shortcut in a scratch folder; starting the program is recorded, not done.
class Recording_Shortcut : public Aps_Startup_Shortcut {
public:
    using Aps_Startup_Shortcut::Aps_Startup_Shortcut;
    // The arguments of each start asked for, in order; empty means that nothing would have been
    // started.
    std::vector<CString> started;

protected:
    // The test's own executable, a file that surely exists, so the target read from the link can
    // be compared with it.
    CString ProgramPath() override {
        char path[MAX_PATH];
        ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        return path;
    }
    CString ProgramFolder() override { return "C:\\windows\\"; }
    void StartProgram(const CString& arguments) override { started.push_back(arguments); }
};

// What the shell's own link object reads from the file.
struct Link_Facts {
    // Stays false when any step before the loading fails; the other fields are then empty and say
    // nothing about the shortcut, so tests check this one first.
    bool loaded = false;
    CString target, arguments, folder;
    int show = 0;
};

// Goes through COM instead of the product's Load, so the file is judged by what the shell would
// make of it. Both interfaces are released before CoUninitialize, since they must not be used or
// released after it.
Link_Facts ReadLink(const CString& path) {
    Link_Facts facts;
    ::CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                     reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            WCHAR wide[MAX_PATH];
            ::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
            if (SUCCEEDED(file->Load(wide, STGM_READ))) {
                // One buffer serves all three texts; each is copied into its field before the next
                // call overwrites it.
                char text[MAX_PATH * 2] = "";
                facts.loaded = true;
                link->GetPath(text, sizeof text, nullptr, 0);
                facts.target = text;
                link->GetArguments(text, sizeof text);
                facts.arguments = text;
                link->GetWorkingDirectory(text, sizeof text);
                facts.folder = text;
                link->GetShowCmd(&facts.show);
            }
            file->Release();
        }
        link->Release();
    }
    ::CoUninitialize();
    return facts;
}

class StartupShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        // The process id in the name keeps test programs that run at the same time out of each
        // other's folder.
        m_folder.Format("%skv_startup_%lu", temp, ::GetCurrentProcessId());
        ::CreateDirectoryA(m_folder, nullptr);
    }
    // The file goes first because Windows removes only empty folders. When a test has already
    // removed the shortcut, the deletion just fails and does no harm.
    void TearDown() override {
        ::DeleteFileA(m_folder + "\\KVStart.lnk");
        ::RemoveDirectoryA(m_folder);
    }
    CString m_folder;
};

// A window of answer mode's class for the test to find.
class Answer_Mode_Window {
public:
    // The class has to be registered before a window of it can be made. DefWindowProc is enough,
    // as the test takes the message from the queue and never dispatches it.
    Answer_Mode_Window() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = Aps_Startup_Shortcut::kAnswerModeWindowClass;
        ::RegisterClassA(&wc);
        // A top-level window without WS_VISIBLE, so nothing appears on the screen during the test.
        m_window = ::CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    }
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    ~Answer_Mode_Window() {
        ::DestroyWindow(m_window);
        ::UnregisterClassA(Aps_Startup_Shortcut::kAnswerModeWindowClass, ::GetModuleHandleA(nullptr));
    }
    HWND Get() const { return m_window; }
    // The WPARAM of the show-in-taskbar message waiting for the window, or -1.
    int TakeTaskbarMessage() {
        MSG msg;
        // Both ends of the filter are the same message, so others stay in the queue. PeekMessage
        // does not wait, and PM_REMOVE takes the message out, so a second call cannot report it
        // again. It finds posted messages; a sent one would go straight to the window procedure.
        if (!::PeekMessageA(&msg, m_window, Aps_Startup_Shortcut::kShowInTaskbarMessage,
                            Aps_Startup_Shortcut::kShowInTaskbarMessage, PM_REMOVE))
            return -1;
        return static_cast<int>(msg.wParam);
    }

private:
    HWND m_window;
};

}  // namespace

TEST(StartupShortcut, ArgumentsOfTheChoices) {
    EXPECT_EQ(CString(""), Aps_Startup_Shortcut::Arguments(false, false));
    EXPECT_EQ(CString("/a"), Aps_Startup_Shortcut::Arguments(true, false));
    EXPECT_EQ(CString("/t"), Aps_Startup_Shortcut::Arguments(false, true));
    EXPECT_EQ(CString("/a /t"), Aps_Startup_Shortcut::Arguments(true, true));
}

TEST_F(StartupShortcutTest, ChoicesAreWrittenIntoTheShortcutAndReadBack) {
    // The pair with both choices off is missing here because it leaves no shortcut to read;
    // BothChoicesOffRemoveTheShortcut covers it.
    const struct {
        bool wait, taskbar;
        const char* arguments;
    } rows[] = {{true, true, "/a /t"}, {false, true, "/t"}, {true, false, "/a"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments);
        Recording_Shortcut shortcut(m_folder);
        ASSERT_TRUE(shortcut.Save(row.wait, row.taskbar));
        const Link_Facts facts = ReadLink(shortcut.GetPath());
        ASSERT_TRUE(facts.loaded);
        EXPECT_EQ(CString(row.arguments), facts.arguments);
        char self[MAX_PATH];
        ::GetModuleFileNameA(nullptr, self, MAX_PATH);
        // Compared without case, as Windows does not tell paths apart by it.
        EXPECT_EQ(0, CString(self).CompareNoCase(facts.target));
        EXPECT_EQ(0, CString("C:\\windows\\").CompareNoCase(facts.folder));
        EXPECT_EQ(SW_SHOWNORMAL, facts.show);

        // A new record has the taskbar on and waiting off. The row "/a" therefore has to change
        // both values, which shows that loading replaces the defaults and does not merely add to
        // them.
        Aps_User_Info user;
        user.loadStartupChoices(shortcut);
        EXPECT_EQ(row.wait, user.getWaitForCallsAtStartup());
        EXPECT_EQ(row.taskbar, user.getShowInTaskbar());
    }
}

TEST_F(StartupShortcutTest, BothChoicesOffRemoveTheShortcut) {
    Recording_Shortcut shortcut(m_folder);
    ASSERT_TRUE(shortcut.Save(true, true));
    // INVALID_FILE_ATTRIBUTES is the answer for a file that is not there, so these calls serve as
    // a test of existence.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(shortcut.GetPath()));
    EXPECT_TRUE(shortcut.Save(false, false));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(shortcut.GetPath()));
    EXPECT_TRUE(shortcut.Save(false, false)) << "nothing to remove is no failure";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(shortcut.GetPath()));

    Aps_User_Info user;
    EXPECT_TRUE(user.getShowInTaskbar()) << "a new record shows the program in the taskbar";
    EXPECT_FALSE(user.getWaitForCallsAtStartup());
    // A missing shortcut is read as an answer and not skipped: the taskbar choice, on in a new
    // record, goes off.
    user.loadStartupChoices(shortcut);
    EXPECT_FALSE(user.getShowInTaskbar()) << "no shortcut: both choices off";
    EXPECT_FALSE(user.getWaitForCallsAtStartup());
}

TEST_F(StartupShortcutTest, ArgumentsInCapitalsCount) {
    Recording_Shortcut shortcut(m_folder);
    ASSERT_TRUE(shortcut.Save(true, true));
    // Another program wrote the same shortcut with its arguments in capitals.
    ::CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                             reinterpret_cast<void**>(&link))));
    IPersistFile* file = nullptr;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
    WCHAR wide[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, shortcut.GetPath(), -1, wide, MAX_PATH);
    // Opened for writing too, because the changed link is saved back to the same path below.
    ASSERT_TRUE(SUCCEEDED(file->Load(wide, STGM_READWRITE)));
    link->SetArguments("/A /T");
    ASSERT_TRUE(SUCCEEDED(file->Save(wide, TRUE)));
    file->Release();
    link->Release();
    ::CoUninitialize();

    // Both start as false, so the true values below can only come from Load having recognised the
    // capitals.
    bool wait = false, taskbar = false;
    shortcut.Load(wait, taskbar);
    EXPECT_TRUE(wait);
    EXPECT_TRUE(taskbar);
}

TEST_F(StartupShortcutTest, SavingTellsAnswerModeOrStartsTheProgramForTheTaskbar) {
    {
        // The window lives only in this block. Its destructor runs at the end, and the second half
        // of the test then runs without an answer mode.
        Answer_Mode_Window answerMode;
        ASSERT_NE(nullptr, answerMode.Get());
        for (bool taskbar : {true, false}) {
            SCOPED_TRACE(taskbar);
            Recording_Shortcut shortcut(m_folder);
            Aps_User_Info user;
            user.setShowInTaskbar(taskbar);
            // Waiting is on in both rounds, so a shortcut is saved even with the taskbar off and
            // only the taskbar choice differs.
            user.setWaitForCallsAtStartup(true);
            ASSERT_TRUE(user.saveStartupChoices(shortcut));
            // The message carries the taskbar choice in its WPARAM. A result of -1 would mean that
            // no message was posted.
            EXPECT_EQ(taskbar ? 1 : 0, answerMode.TakeTaskbarMessage());
            EXPECT_TRUE(shortcut.started.empty());
        }
    }
    Recording_Shortcut shortcut(m_folder);
    Aps_User_Info user;
    // Waiting is off in a new record, so both choices are off here and saving succeeds by leaving
    // no shortcut.
    user.setShowInTaskbar(false);
    ASSERT_TRUE(user.saveStartupChoices(shortcut));
    EXPECT_TRUE(shortcut.started.empty()) << "taskbar off and no answer mode: nothing to start";
    user.setShowInTaskbar(true);
    ASSERT_TRUE(user.saveStartupChoices(shortcut));
    // Exactly one start over both saves: the one with the taskbar off added none. Its argument is
    // "/t" alone, since waiting is off.
    ASSERT_EQ(1u, shortcut.started.size());
    EXPECT_EQ(CString("/t"), shortcut.started[0]);
}
