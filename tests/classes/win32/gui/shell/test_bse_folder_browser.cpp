// The folder-selection dialog, answered from inside its own message loop as a user would.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "classes/fil_test_folder.h"
#include "classes/win32/services/bse_folder_browser.h"

#include <commctrl.h>

namespace {

// Presses a button of the dialog that the calling thread is about to show: once the dialog
// has taken the trigger message from its queue (0: any message of a visible dialog), and,
// when a folder name is given, once its folder tree shows that folder selected (a loaded
// machine may finish the selection after messages queued behind the trigger), the button's
// command is queued. A watchdog cancels a dialog that is still open after ten seconds, so a
// failing test cannot hang.
class DialogAnswerer {
public:
    DialogAnswerer(int button, UINT trigger, const char* selectedName = nullptr)
        : m_button(button), m_trigger(trigger), m_selectedName(selectedName), m_threadId(::GetCurrentThreadId()) {
        s_self = this;
        m_hook = ::SetWindowsHookExA(WH_GETMESSAGE, &Watch, nullptr, m_threadId);
        m_watchdog = std::thread([this] {
            for (int i = 0; i < 500 && !m_done; ++i) {
                ::Sleep(20);
                HWND dialog = m_dialog;
                if (dialog && m_selectedName && !m_answered && SelectedName(dialog) == m_selectedName) Press(dialog);
            }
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
    // The text of the item selected in the dialog's folder tree (asked across threads).
    static std::string SelectedName(HWND dialog) {
        HWND tree = ::FindWindowExA(dialog, nullptr, WC_TREEVIEWA, nullptr);
        HTREEITEM item = tree ? TreeView_GetSelection(tree) : nullptr;
        if (!item) return std::string();
        char text[MAX_PATH] = "";
        TVITEMA data = {};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = MAX_PATH;
        return ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)) ? text : "";
    }
    void Press(HWND dialog) {
        m_answered = ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(m_button, BN_CLICKED), 0) != 0;
    }
    static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam) noexcept {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        DialogAnswerer* self = s_self;
        if (code == HC_ACTION && wParam == PM_REMOVE && self && !self->m_answered && !self->m_dialog) {
            HWND dialog = DialogOf(msg->hwnd);
            const bool triggered = self->m_trigger ? msg->message == self->m_trigger : ::IsWindowVisible(dialog);
            if (dialog && triggered) {
                // With a folder to wait for, the watchdog's thread presses once it is shown.
                if (self->m_selectedName)
                    self->m_dialog = dialog;
                else
                    self->Press(dialog);
            }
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
    const char* const m_selectedName;
    const DWORD m_threadId;
    HHOOK m_hook = nullptr;
    std::atomic<HWND> m_dialog{nullptr};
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
    // The system's dialog rebuilds its tree on shell change notices, which other programs
    // running beside the test send: a rebuild can take the selection away. A sound browser
    // opens on the folder in one of a few tries; a broken one in none.
    CString chosen;
    int result = IDCANCEL;
    for (int attempt = 0; attempt < 3 && result != IDOK; ++attempt) {
        DialogAnswerer user(IDOK, BFFM_SETSELECTIONA, "chosen one");
        result = browser.run(chosen);
    }
    EXPECT_EQ(IDOK, result) << "the dialog showed the initial folder selected";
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
