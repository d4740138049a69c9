// The file dialogs: the system's Open dialog with the object hooked in, driven through the
// dialog's own controls (the file-name field and the Open button) as a user fills them, and
// the walk over the chosen files.
#include <gtest/gtest.h>
#include <afxdlgs.h>

#include "support/wait.h"

#include <cstring>
#include <string>
#include <vector>
#include <afx_window_handles.h>


namespace {

// A folder of the test's own with a few empty files.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::vector<std::string>& names) {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        m_path = std::string(temp) + "kv-file-dialog-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_path.c_str(), nullptr);
        for (const std::string& name : names) {
            HANDLE h = ::CreateFileA(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
            m_names.push_back(name);
        }
    }
    ~ScratchFolder() {
        for (const std::string& name : m_names) ::DeleteFileA(Path(name).c_str());
        ::RemoveDirectoryA(m_path.c_str());
    }
    const std::string& Folder() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
    std::vector<std::string> m_names;
};

// Fills the file-name field and presses Open once the dialog is ready; with refuseFirst the
// first choice is refused (the dialog stays open) and the second one is taken.
class TypingDialog : public CFileDialog {
public:
    TypingDialog(const char* typed, DWORD dwFlags, const char* filter = nullptr)
        : CFileDialog(TRUE, nullptr, nullptr, dwFlags, filter), m_typed(typed) {}

    bool refuseFirst = false;
    int fileOkCount = 0;
    bool hookedToChildOfTheDialog = false;

protected:
    void OnInitDone() override {
        CWnd* pDialog = GetFileDialogWindow();
        hookedToChildOfTheDialog = pDialog && KvGetParent(m_hWnd) == pDialog->m_hWnd;
        PostChoice();
    }
    BOOL OnFileNameOK() override {
        ++fileOkCount;
        if (refuseFirst && fileOkCount == 1) {
            PostChoice();
            return TRUE;
        }
        return FALSE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // A dialog that did not take the names is cancelled after the patience.
        if (message == WM_TIMER && wParam == kPatienceTimer) {
            KillTimer(kPatienceTimer);
            ::PostMessageA(KvGetParent(m_hWnd), WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        return CFileDialog::WindowProc(message, wParam, lParam);
    }

private:
    static constexpr UINT_PTR kPatienceTimer = 0x5C2;

    void PostChoice() {
        SetTimer(kPatienceTimer, kv_test::kPatienceMs, nullptr);
        HWND hWndDialog = KvGetParent(m_hWnd);
        // The file-name field (cmb13) and the Open button, as the user would use them.
        ::SendMessageA(hWndDialog, CDM_SETCONTROLTEXT, 0x047C, reinterpret_cast<LPARAM>(m_typed));
        ::PostMessageA(::GetDlgItem(hWndDialog, IDOK), BM_CLICK, 0, 0);
    }
    const char* m_typed;
};

std::vector<std::string> ChosenPaths(const CFileDialog& dialog) {
    std::vector<std::string> paths;
    for (POSITION pos = dialog.GetStartPosition(); pos;) paths.push_back(static_cast<LPCTSTR>(dialog.GetNextPathName(pos)));
    return paths;
}

}  // namespace

TEST(FileDialog, SeveralFilesChosenInTheDialogComeBackAsFullPaths) {
    ScratchFolder folder({"alpha.txt", "beta.txt", "gamma.txt"});
    TypingDialog dialog("\"alpha.txt\" \"beta.txt\" \"gamma.txt\"",
                        OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT);
    std::vector<char> buffer(4096, '\0');
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.m_ofn.lpstrInitialDir = folder.Folder().c_str();

    ASSERT_EQ(IDOK, dialog.DoModal()) << std::hex << CommDlgExtendedError();

    EXPECT_TRUE(dialog.hookedToChildOfTheDialog);
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    EXPECT_EQ((std::vector<std::string>{folder.Path("alpha.txt"), folder.Path("beta.txt"), folder.Path("gamma.txt")}),
              ChosenPaths(dialog));
    EXPECT_STREQ(folder.Path("alpha.txt").c_str(), dialog.GetPathName());
}

TEST(FileDialog, OneFileChosenAndAChoiceTheProgramRefusesKeepsTheDialogOpen) {
    ScratchFolder folder({"beta.txt"});
    TypingDialog dialog("beta.txt", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT);
    dialog.refuseFirst = true;
    dialog.m_ofn.lpstrInitialDir = folder.Folder().c_str();

    ASSERT_EQ(IDOK, dialog.DoModal()) << std::hex << CommDlgExtendedError();

    EXPECT_EQ(2, dialog.fileOkCount);
    EXPECT_EQ((std::vector<std::string>{folder.Path("beta.txt")}), ChosenPaths(dialog));
    EXPECT_STREQ("beta.txt", dialog.GetFileName());
    EXPECT_STREQ("beta", dialog.GetFileTitle());
    EXPECT_STREQ("txt", dialog.GetFileExt());
}

TEST(FileDialog, TheFilterReachesTheSystemWithZerosForItsBars) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Text (*.txt)|*.txt|All (*.*)|*.*||");
    const char expected[] = "Text (*.txt)\0*.txt\0All (*.*)\0*.*\0";  // and the literal's own end
    ASSERT_NE(nullptr, dialog.m_ofn.lpstrFilter);
    EXPECT_EQ(0, std::memcmp(expected, dialog.m_ofn.lpstrFilter, sizeof expected));
    EXPECT_EQ(sizeof(OPENFILENAMEA), dialog.m_ofn.lStructSize);
    EXPECT_EQ(static_cast<DWORD>(OFN_EXPLORER | OFN_ENABLEHOOK), dialog.m_ofn.Flags & (OFN_EXPLORER | OFN_ENABLEHOOK));
}

TEST(FileDialog, TheWalkStaysInsideTheFileBuffer) {
    struct Case {
        const char* name;
        std::vector<char> buffer;
        std::vector<std::string> paths;
    };
    auto bytes = [](const char* text, size_t n) { return std::vector<char>(text, text + n); };
    const Case cases[] = {
        {"one path", bytes("C:\\dir\\a.txt\0\0", 14), {"C:\\dir\\a.txt"}},
        {"two names", bytes("C:\\dir\0a\0b\0\0", 12), {"C:\\dir\\a", "C:\\dir\\b"}},
        {"a root folder", bytes("C:\\\0a\0b\0\0", 9), {"C:\\a", "C:\\b"}},
        // A buffer filled to its end by the system: nothing is read past it.
        {"names without their end", bytes("C:\\dir\0abc\0de", 13), {"C:\\dir\\abc", "C:\\dir\\de"}},
        {"a folder without its end", bytes("C:\\dirname", 10), {"C:\\dirname"}},
        {"nothing chosen", bytes("\0\0", 2), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
        std::vector<char> buffer = c.buffer;
        // Poison right after the buffer: a read past it would show in the paths.
        buffer.push_back('X');
        dialog.m_ofn.lpstrFile = buffer.data();
        dialog.m_ofn.nMaxFile = static_cast<DWORD>(c.buffer.size());
        EXPECT_EQ(c.paths, ChosenPaths(dialog));
    }
}
