// The print preview of a rich-edit control on the tests' printer: the preview window shows
// "Page 1 of 2" with the first page's lines drawn by the view's own print steps, Next Page
// shows the second page and the buttons follow; Close leaves the control showing the page
// previewed last, and nothing was printed. Print... closes the preview and prints the job on
// the printer. The program's print service is the one a program installs.
#include <gtest/gtest.h>

#include <afxext.h>

#include <string>
#include <vector>

#include "classes/gui/gfc_charformat.h"
#include "classes/win32/gui/base/gui_command_ids.h"
#include "classes/win32/gui/frames/gui_rich_edit_view.h"
#include "classes/win32/gui/printing/gfc_print_ids.h"
#include "classes/win32/gui/printing/gfc_print_preview.h"
#include "support/dialog_script.h"
#include "support/file_printer.h"
#include "support/frame_test_app.h"
#include "support/frame_test_bars.h"
#include "support/message_box_recorder.h"
#include "support/message_pump.h"

using kv_test::File_Printer;

namespace {

class Previewed_View : public Gui_Rich_Edit_View, public Gfc_Print_Parent_Interface {
    DECLARE_DYNCREATE(Previewed_View)
public:
    CString getTitle() override { return "Previewed"; }
    CString getPageSetupName() override { return "Previewed"; }
    Gfc_Print_Child_Interface* getPrintChild() override { return getControl(); }
};
IMPLEMENT_DYNCREATE(Previewed_View, Gui_Rich_Edit_View)

// The texts a page's recording draws, in order.
std::vector<std::string> TextsOf(HENHMETAFILE page) {
    std::vector<std::string> texts;
    ::EnumEnhMetaFile(
        nullptr, page,
        [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM found) -> int {
            auto& list = *reinterpret_cast<std::vector<std::string>*>(found);
            if (record->iType == EMR_EXTTEXTOUTW) {
                const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
                const auto* chars = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(record) +
                                                                   text->emrtext.offString);
                std::string narrow;
                for (DWORD i = 0; i < text->emrtext.nChars; ++i) narrow += static_cast<char>(chars[i]);
                list.push_back(narrow);
            } else if (record->iType == EMR_EXTTEXTOUTA) {
                const auto* text = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
                list.emplace_back(reinterpret_cast<const char*>(record) + text->emrtext.offString, text->emrtext.nChars);
            }
            return 1;
        },
        &texts, nullptr);
    return texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& wanted) {
    for (const std::string& text : texts)
        if (text.find(wanted) != std::string::npos) return true;
    return false;
}

std::string Label(HWND dialog) {
    char text[64] = "";
    ::GetDlgItemTextA(dialog, IDC_GFC_PREVIEW_PAGE_NUMBER, text, sizeof text);
    return text;
}

class PrintPreview : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ("", printer.Failure());
        Gfc_InstallPrintService();
        ASSERT_TRUE(frame.Create(CSize(600, 300)));
        app.m_pMainWnd = frame.get();
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(Previewed_View);
        view = static_cast<Previewed_View*>(frame->CreateView(&context));
        ASSERT_NE(nullptr, view);
        frame->SetActiveView(view, FALSE);
        frame->RecalcLayout();
        control = view->getControl();
        ASSERT_NE(nullptr, control);
        // Enough lines for two pages of 12-point lines on US Letter.
        for (int i = 1; i <= 80; ++i) {
            char text[32];
            wsprintfA(text, "%sentry-%03d", i > 1 ? "\r\n" : "", i);
            control->appendText(text, nullptr, false, false);
        }
        // The preview opens at the page of the first line in view: the first.
        control->LineScroll(-control->GetFirstVisibleLine());
        kv_test::TakeRecordedBoxes();
    }
    // The preview command with the text focused.
    ::testing::AssertionResult Preview() {
        control->SetFocus();
        if (::GetFocus() != control->m_hWnd) return ::testing::AssertionFailure() << "the control has no focus";
        frame->SendMessage(WM_COMMAND, ID_GUI_FILE_PRINT_PREVIEW);
        return ::testing::AssertionSuccess();
    }
    void TearDown() override {
        kv_test::EndDialogScript();
        // The frame goes before the application: as its main window it would end the
        // thread's message loops (a quit message) of the tests after it.
        app.m_pMainWnd = nullptr;
    }

    kv_test::FrameTestApp app{"PrintPreview"};
    File_Printer printer{"print-preview"};
    kv_test::ScopedFrame<CFrameWnd> frame;
    Previewed_View* view = nullptr;
    Gui_Rich_Edit_Control* control = nullptr;
};

}  // namespace

TEST_F(PrintPreview, ThePagesShowOneAtATimeAndClosingLeavesTheTextAtThePageShown) {
    std::vector<std::string> labels, first, second;
    bool nextEnabledAtFirst = false, previousEnabledAtFirst = true, nextEnabledAtLast = true;
    kv_test::Dialog_Script script{"Print Preview", [&](HWND dialog) {
        auto* preview = static_cast<Gfc_Print_Preview_Dialog*>(CWnd::FromHandlePermanent(dialog));
        if (!preview) return;
        labels.push_back(Label(dialog));
        nextEnabledAtFirst = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_GFC_PREVIEW_NEXT)) != FALSE;
        previousEnabledAtFirst = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_GFC_PREVIEW_PREVIOUS)) != FALSE;
        first = TextsOf(preview->pageRecording(1));
        ::SendMessageA(::GetDlgItem(dialog, IDC_GFC_PREVIEW_NEXT), BM_CLICK, 0, 0);
        labels.push_back(Label(dialog));
        nextEnabledAtLast = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_GFC_PREVIEW_NEXT)) != FALSE;
        second = TextsOf(preview->pageRecording(2));
        ::SendMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    }};
    kv_test::WhenDialogOpens(script);
    ASSERT_TRUE(Preview());
    ASSERT_TRUE(script.ran) << "no preview window";
    EXPECT_TRUE(kv_test::TakeRecordedBoxes().empty()) << "the preview is available";
    EXPECT_EQ((std::vector<std::string>{"Page 1 of 2", "Page 2 of 2"}), labels);
    EXPECT_TRUE(nextEnabledAtFirst);
    EXPECT_FALSE(previousEnabledAtFirst);
    EXPECT_FALSE(nextEnabledAtLast);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ("Previewed", first.front()) << "the title heads the page";
    EXPECT_TRUE(Contains(first, "entry-001"));
    EXPECT_FALSE(Contains(first, "entry-080"));
    EXPECT_TRUE(Contains(first, "Page 1"));
    EXPECT_TRUE(Contains(second, "entry-080"));
    EXPECT_FALSE(Contains(second, "entry-001"));
    EXPECT_TRUE(Contains(second, "Page 2"));
    // The second page starts with the line after the last of the first.
    int lastOnFirst = 0;
    for (const std::string& text : first)
        if (text.rfind("entry-", 0) == 0) lastOnFirst = std::stoi(text.substr(6));
    ASSERT_GT(lastOnFirst, 0);
    char next[16];
    wsprintfA(next, "entry-%03d", lastOnFirst + 1);
    EXPECT_TRUE(Contains(second, next));
    EXPECT_EQ(lastOnFirst, control->GetFirstVisibleLine()) << "the text shows the page previewed last";
    ::Sleep(500);
    EXPECT_EQ(0, printer.JobCount()) << "a preview prints nothing";
    EXPECT_EQ(nullptr, view->getPrintJob().getDC()) << "the job let go of the printer";
}

TEST_F(PrintPreview, PrintInThePreviewPrintsTheJob) {
    kv_test::Dialog_Script script{"Print Preview", [](HWND dialog) {
        ::SendMessageA(::GetDlgItem(dialog, IDC_GFC_PREVIEW_PRINT), BM_CLICK, 0, 0);
    }};
    kv_test::WhenDialogOpens(script);
    // The print dialog that follows: its choice is the printer it offers.
    kv_test::Dialog_Script print{"Print", [](HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, IDOK, 0); }};
    ASSERT_TRUE(Preview());
    for (const kv_test::RecordedBox& box : kv_test::TakeRecordedBoxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_TRUE(script.ran);
    kv_test::WhenDialogOpens(print);
    kv_test::PumpPending();
    ASSERT_TRUE(print.ran) << "no print dialog after Print...";
    ASSERT_TRUE(printer.WaitForJobs(1));
    const kv_test::Printed_Job printed = printer.Read(1);
    ASSERT_EQ("", printed.failure);
    EXPECT_EQ(2, printed.pages);
}

TEST(ProgramPrintService, InstallingItTwiceKeepsOneServiceThatServesTheProcess) {
    Gfc_InstallPrintService();
    KvPrintService* installed = KvGetPrintService();
    Gfc_InstallPrintService();
    EXPECT_EQ(installed, KvGetPrintService());
    EXPECT_TRUE(Gfc_PrintServiceInstalled());
}
