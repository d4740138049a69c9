// The folder-selection dialog, answered from inside its own message loop as a user would.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "classes/fil_test_folder.h"
#include "classes/win32/bse_folder_browser.h"

namespace {

// Presses a button of the dialog that the calling thread is about to show: once the dialog
// has taken the trigger message from its queue (0: any message of a visible dialog), the
// button's command is queued behind it. A watchdog cancels a dialog that is still open
// after ten seconds, so a failing test cannot hang.
class DialogAnswerer {
public:
    DialogAnswerer(int button, UINT trigger) : m_button(button), m_trigger(trigger), m_threadId(::GetCurrentThreadId()) {
        s_self = this;
        m_hook = ::SetWindowsHookExA(WH_GETMESSAGE, &Watch, nullptr, m_threadId);
        m_watchdog = std::thread([this] {
            for (int i = 0; i < 500 && !m_done; ++i) ::Sleep(20);
            if (!m_done) ::EnumThreadWindows(m_threadId, &CancelDialog, 0);
        });
    }
    ~DialogAnswerer() {
        m_done = true;
        m_watchdog.join();
        ::UnhookWindowsHookEx(m_hook);
        s_self = nullptr;
    }
    bool Answered() const { return m_answered; }

private:
    static HWND DialogOf(HWND window) {
        HWND root = window ? ::GetAncestor(window, GA_ROOT) : nullptr;
        char className[16] = "";
        if (root) ::GetClassNameA(root, className, sizeof className);
        return lstrcmpA(className, "#32770") == 0 ? root : nullptr;
    }
    static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam) noexcept {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        DialogAnswerer* self = s_self;
        if (code == HC_ACTION && wParam == PM_REMOVE && self && !self->m_answered) {
            HWND dialog = DialogOf(msg->hwnd);
            const bool triggered = self->m_trigger ? msg->message == self->m_trigger : ::IsWindowVisible(dialog);
            if (dialog && triggered)
                self->m_answered = ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(self->m_button, BN_CLICKED), 0) != 0;
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static BOOL CALLBACK CancelDialog(HWND window, LPARAM) noexcept {
        if (DialogOf(window) == window) ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }

    inline static DialogAnswerer* s_self = nullptr;
    const int m_button;
    const UINT m_trigger;
    const DWORD m_threadId;
    HHOOK m_hook = nullptr;
    std::atomic<bool> m_answered{false};
    std::atomic<bool> m_done{false};
    std::thread m_watchdog;
};

class FolderBrowser : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }
    void TearDown() override { ::OleUninitialize(); }
};

}  // namespace

TEST_F(FolderBrowser, OpensOnTheInitialFolderAndGivesItBack) {
    kv_test::TestFolder folder;
    folder.MakeFolder("chosen one");
    Bse_Folder_Browser browser(0, nullptr);
    browser.setInitialFolder(folder / "chosen one\\..\\chosen one");
    CString chosen;
    DialogAnswerer user(IDOK, BFFM_SETSELECTIONA);
    EXPECT_EQ(IDOK, browser.run(chosen));
    EXPECT_TRUE(user.Answered()) << "the dialog was asked to select the initial folder";
    EXPECT_EQ(folder / "chosen one", chosen);
}

TEST_F(FolderBrowser, CancelLeavesTheTextAlone) {
    Bse_Folder_Browser browser(0, nullptr);
    CString chosen = "unchanged";
    DialogAnswerer user(IDCANCEL, 0);
    EXPECT_EQ(IDCANCEL, browser.run(chosen));
    EXPECT_TRUE(user.Answered());
    EXPECT_STREQ("unchanged", chosen);
}
