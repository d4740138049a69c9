// The program's file dialogs: the filter of a string resource reaches the system with zeros
// for its bars, the structure has this build's size without the later extensions, the OK
// button shows the program's text, and several files chosen through the dialog's own controls
// come back as full paths.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "classes/win32/files/fil_list.h"
#include "classes/win32/gui/dialogs/gui_file_dialog.h"
#include "support/wait.h"
#include "test_gui_ids.h"
#include <afx_window_handles.h>

namespace {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::vector<std::string>& names) : m_names(names) {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        m_path = std::string(temp) + "kv-gui-file-dialog-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_path.c_str(), nullptr);
        for (const std::string& name : names) {
            HANDLE file = ::CreateFileA(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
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

// Types the names into the dialog's file-name field and presses its OK button, as a user
// does, after noting the button's text.
class TypingSelectDialog : public Gui_File_Select_Dialog {
public:
    TypingSelectDialog(const char* typed) : Gui_File_Select_Dialog(IDS_GT_TEXT_FILTER, IDS_GT_OPEN_TITLE), m_typed(typed) {}
    CString okText;
    CString caption;

protected:
    void OnInitDone() override {
        HWND dialog = KvGetParent(m_hWnd);
        char text[64] = "";
        ::GetDlgItemTextA(dialog, IDOK, text, sizeof text);
        okText = text;
        ::GetWindowTextA(dialog, text, sizeof text);
        caption = text;
        // The file-name field: an edit box (edt1) in the dialog of this structure's size, a
        // combo box (cmb13) in the one with the places bar.
        const int field = ::GetDlgItem(dialog, 0x0480) ? 0x0480 : 0x047C;
        ::SendMessageA(dialog, CDM_SETCONTROLTEXT, field, reinterpret_cast<LPARAM>(m_typed));
        ::PostMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        // A dialog that did not take the names is cancelled after the patience.
        SetTimer(kPatienceTimer, kv_test::kPatienceMs, nullptr);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER && wParam == kPatienceTimer) {
            KillTimer(kPatienceTimer);
            ::PostMessageA(KvGetParent(m_hWnd), WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        return Gui_File_Select_Dialog::WindowProc(message, wParam, lParam);
    }
    static constexpr UINT_PTR kPatienceTimer = 0x5C2;

private:
    const char* m_typed;
};

}  // namespace

TEST(GuiFileDialog, TheFilterFromItsResourceHasZerosForItsBars) {
    struct Case {
        const char* name;
        UINT filterId;
        std::vector<char> expected;  // up to and with the text's own end
    };
    auto chars = [](const char* text, size_t n) { return std::vector<char>(text, text + n); };
    const Case cases[] = {
        {"all files", 0, chars("All Files (*.*)\0*.*\0\0", 22)},
        {"text and all", IDS_GT_TEXT_FILTER, chars("Text (*.txt)\0*.txt\0All (*.*)\0*.*\0\0", 35)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_File_Select_Dialog dialog;
        if (c.filterId) dialog.setFilter(c.filterId, 2);
        ASSERT_NE(nullptr, dialog.m_ofn.lpstrFilter);
        EXPECT_EQ(0, std::memcmp(c.expected.data(), dialog.m_ofn.lpstrFilter, c.expected.size()));
        EXPECT_EQ(c.filterId ? 2u : 1u, dialog.m_ofn.nFilterIndex);
    }
}

TEST(GuiFileDialog, FlagsAndTheStructureAsThisBuildLaysItOut) {
    Gui_File_Select_Dialog select;
    // The structure up to its later extensions (the places bar).
    EXPECT_EQ(offsetof(OPENFILENAMEA, pvReserved), select.m_ofn.lStructSize);
    const DWORD selectFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
    EXPECT_EQ(selectFlags, select.m_ofn.Flags & selectFlags);
    EXPECT_EQ(nullptr, select.m_ofn.lpstrInitialDir);
    EXPECT_FALSE(select.getInitialFolder().IsEmpty());

    Gui_File_Save_Dialog save(IDS_GT_TEXT_FILTER, IDS_GT_OPEN_TITLE);
    EXPECT_EQ(static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
              save.m_ofn.Flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST));
    EXPECT_STREQ("Pick files", save.m_ofn.lpstrTitle);
    save.setFileName("report.txt");
    EXPECT_STREQ("report.txt", save.getPath());
}

TEST(GuiFileDialog, SeveralFilesChosenInTheDialogComeBackAsFullPaths) {
    ScratchFolder folder({"one.txt", "two.txt", "three.txt"});
    TypingSelectDialog dialog("\"one.txt\" \"two.txt\" \"three.txt\"");
    dialog.enableMultiSelect(2048);
    dialog.setInitialFolder(folder.Folder().c_str());
    dialog.setOkText("&Take");

    ASSERT_EQ(IDOK, dialog.DoModal()) << std::hex << CommDlgExtendedError();

    EXPECT_STREQ("&Take", dialog.okText);
    EXPECT_STREQ("Pick files", dialog.caption);
    Fil_FileSystem_List files;
    ASSERT_EQ(3, dialog.getSelectedFiles(files));
    std::vector<std::string> paths;
    for (int i = 0; i < files.GetCount(); ++i) paths.push_back(static_cast<LPCTSTR>(files.GetAt(i).GetFullPath()));
    EXPECT_EQ((std::vector<std::string>{folder.Path("one.txt"), folder.Path("two.txt"), folder.Path("three.txt")}),
              paths);
    EXPECT_STREQ(folder.Path("one.txt").c_str(), dialog.getPath());
}
