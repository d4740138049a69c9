// The print preview of a rich-edit control on the tests' printer: the preview window shows
// "Page 1 of 2" with the first page's lines drawn by the view's own print steps, Next Page
// shows the second page and the buttons follow; Close leaves the control showing the page
// previewed last, and nothing was printed. Print... closes the preview and prints the job on
// the printer. Two Page shows the page and the next side by side and the program's next
// preview opens so; Zoom In and a click on a page enlarge one page (the place clicked stays
// under the pointer), scrolled within it; Zoom Out goes back. The program's print service is
// the one a program installs.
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

std::string ButtonText(HWND dialog, int id) {
    char text[64] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
bool Shown(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
void Click(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

TEST_F(PrintPreview, TwoPagesSideBySideAndZoomingInOnAPlaceAndOut) {
    Gfc_SetPreviewPagesShown(1);
    struct Seen {
        std::string label, pagesButton;
        bool zoomIn = false, zoomOut = false, pages = false, next = false, scrollBars = false;
        std::vector<CRect> sheets;
        int zoom = 0, previewPages = 0;
    };
    std::vector<Seen> seen;
    CRect area;
    CPoint scrolledFar, clicked;
    CRect sheetAtFarScroll;
    auto look = [&](HWND dialog, Gfc_Print_Preview_Dialog* preview) {
        Seen now;
        now.label = Label(dialog);
        now.pagesButton = ButtonText(dialog, IDC_GFC_PREVIEW_PAGES);
        now.zoomIn = Enabled(dialog, IDC_GFC_PREVIEW_ZOOM_IN);
        now.zoomOut = Enabled(dialog, IDC_GFC_PREVIEW_ZOOM_OUT);
        now.pages = Enabled(dialog, IDC_GFC_PREVIEW_PAGES);
        now.next = Enabled(dialog, IDC_GFC_PREVIEW_NEXT);
        now.scrollBars = Shown(dialog, IDC_GFC_PREVIEW_HSCROLL) && Shown(dialog, IDC_GFC_PREVIEW_VSCROLL);
        now.sheets = preview->sheetRects();
        now.zoom = preview->zoom();
        now.previewPages = view->getPrintJob().previewPageCount();
        seen.push_back(now);
    };
    kv_test::Dialog_Script script{"Print Preview", [&](HWND dialog) {
        auto* preview = static_cast<Gfc_Print_Preview_Dialog*>(CWnd::FromHandlePermanent(dialog));
        if (!preview) return;
        look(dialog, preview);                       // 0: one page
        Click(dialog, IDC_GFC_PREVIEW_PAGES);
        look(dialog, preview);                       // 1: two pages
        Click(dialog, IDC_GFC_PREVIEW_ZOOM_IN);
        look(dialog, preview);                       // 2: twice
        area = preview->viewArea();
        preview->scrollTo(CPoint(100000, 100000));
        scrolledFar = preview->scrollPosition();
        sheetAtFarScroll = preview->sheetRects().front();
        Click(dialog, IDC_GFC_PREVIEW_ZOOM_IN);
        look(dialog, preview);                       // 3: four times
        Click(dialog, IDC_GFC_PREVIEW_ZOOM_OUT);
        Click(dialog, IDC_GFC_PREVIEW_ZOOM_OUT);
        look(dialog, preview);                       // 4: both pages again
        // A click two thirds of the way into the second page (a place the enlarged page can
        // be scrolled to bring under the pointer).
        const CRect second = preview->sheetRects().back();
        clicked = CPoint(second.left + second.Width() * 2 / 3, second.top + second.Height() * 2 / 3);
        ::SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(clicked.x, clicked.y));
        ::SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(clicked.x, clicked.y));
        look(dialog, preview);                       // 5: the second page, twice
        Click(dialog, IDCANCEL);
    }};
    kv_test::WhenDialogOpens(script);
    ASSERT_TRUE(Preview());
    ASSERT_TRUE(script.ran) << "no preview window";
    ASSERT_EQ(6u, seen.size());

    const Seen& one = seen[0];
    EXPECT_EQ("Page 1 of 2", one.label);
    EXPECT_EQ("&Two Page", one.pagesButton);
    EXPECT_TRUE(one.pages && one.zoomIn && one.next);
    EXPECT_FALSE(one.zoomOut || one.scrollBars);
    ASSERT_EQ(1u, one.sheets.size());
    const int fitWidth = one.sheets[0].Width();
    ASSERT_GT(fitWidth, 50);

    const Seen& two = seen[1];
    EXPECT_EQ("Pages 1-2 of 2", two.label);
    EXPECT_EQ("&One Page", two.pagesButton);
    EXPECT_FALSE(two.next) << "the last page is shown";
    EXPECT_EQ(2, two.previewPages) << "the job is told the pages shown";
    ASSERT_EQ(2u, two.sheets.size());
    EXPECT_EQ(two.sheets[0].Size(), two.sheets[1].Size());
    EXPECT_EQ(two.sheets[0].top, two.sheets[1].top);
    EXPECT_GT(two.sheets[1].left, two.sheets[0].right) << "side by side, apart";
    EXPECT_LT(two.sheets[0].Width(), fitWidth) << "both fit where one did";

    const Seen& twice = seen[2];
    EXPECT_EQ(1, twice.zoom);
    EXPECT_EQ("Page 1 of 2", twice.label);
    ASSERT_EQ(1u, twice.sheets.size());
    EXPECT_NEAR(2 * fitWidth, twice.sheets[0].Width(), 2);
    EXPECT_TRUE(twice.zoomOut && twice.zoomIn && twice.scrollBars);
    EXPECT_FALSE(twice.pages) << "one page while zoomed";
    // Scrolled as far as it goes: the page's far corner a gap inside the window's.
    EXPECT_GT(scrolledFar.x, 0);
    EXPECT_GT(scrolledFar.y, 0);
    EXPECT_NEAR(area.right - 8, sheetAtFarScroll.right, 1);
    EXPECT_NEAR(area.bottom - 8, sheetAtFarScroll.bottom, 1);

    const Seen& most = seen[3];
    EXPECT_EQ(Gfc_Print_Preview_Dialog::kMostZoom, most.zoom);
    ASSERT_EQ(1u, most.sheets.size());
    EXPECT_NEAR(4 * fitWidth, most.sheets[0].Width(), 4);
    EXPECT_FALSE(most.zoomIn);

    const Seen& back = seen[4];
    EXPECT_EQ(0, back.zoom);
    EXPECT_EQ("Pages 1-2 of 2", back.label);
    EXPECT_EQ(two.sheets, back.sheets);
    EXPECT_FALSE(back.scrollBars);

    const Seen& onSecond = seen[5];
    EXPECT_EQ(1, onSecond.zoom);
    EXPECT_EQ("Page 2 of 2", onSecond.label) << "the page clicked is the one zoomed in on";
    ASSERT_EQ(1u, onSecond.sheets.size());
    const CRect& big = onSecond.sheets[0];
    EXPECT_NEAR(clicked.x, big.left + big.Width() * 2 / 3, 3) << "the place clicked stays under the pointer";
    EXPECT_NEAR(clicked.y, big.top + big.Height() * 2 / 3, 3);

    // The program's next preview shows two pages, as the user left it.
    EXPECT_EQ(2, Gfc_PreviewPagesShown());
    control->LineScroll(-control->GetFirstVisibleLine());
    int pagesAtNext = 0;
    std::string labelAtNext;
    kv_test::Dialog_Script again{"Print Preview", [&](HWND dialog) {
        auto* preview = static_cast<Gfc_Print_Preview_Dialog*>(CWnd::FromHandlePermanent(dialog));
        if (preview) pagesAtNext = preview->pagesShown();
        labelAtNext = Label(dialog);
        Click(dialog, IDCANCEL);
    }};
    kv_test::WhenDialogOpens(again);
    ASSERT_TRUE(Preview());
    ASSERT_TRUE(again.ran);
    EXPECT_EQ(2, pagesAtNext);
    EXPECT_EQ("Pages 1-2 of 2", labelAtNext);
    Gfc_SetPreviewPagesShown(1);
}

TEST(ProgramPrintService, InstallingItTwiceKeepsOneServiceThatServesTheProcess) {
    Gfc_InstallPrintService();
    KvPrintService* installed = KvGetPrintService();
    Gfc_InstallPrintService();
    EXPECT_EQ(installed, KvGetPrintService());
    EXPECT_TRUE(Gfc_PrintServiceInstalled());
}
