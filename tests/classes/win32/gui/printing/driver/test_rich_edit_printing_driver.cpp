// A rich-edit control printed from its view with the print command, on a real printer
// driver: the view that shows it titles the job and adds the standard headers and footers;
// the control's lines follow one below the other with each character's bold and colour; a
// selection the user chose prints only its lines, the characters of its first line before it
// and of its last line after it left blank; the lines fill pages and the next page goes on
// where the last stopped. Only the user's choice in the print dialog is made here: the
// framework's own job prints on the printer.
#include <gtest/gtest.h>

#include <afxext.h>

#include <string>
#include <vector>

#include "classes/gui/gfc_charformat.h"
#include "classes/win32/gui/base/gui_command_ids.h"
#include "classes/win32/gui/frames/gui_rich_edit_view.h"
#include "classes/win32/gui/printing/gfc_print.h"
#include "support/file_printer.h"
#include "support/frame_test_app.h"
#include "support/frame_test_bars.h"
#include "support/message_box_recorder.h"

using kv_test::File_Printer;
using kv_test::Printed_Job;
using kv_test::Printed_Word;

namespace {

// The window that owns the text: its title, the standard headers and footers.
class Text_View : public Gui_Rich_Edit_View, public Gfc_Print_Parent_Interface {
    DECLARE_DYNCREATE(Text_View)
public:
    CString getTitle() override { return "Chat-with-Ann"; }
    CString getPageSetupName() override { return "Chat"; }
    Gfc_Print_Child_Interface* getPrintChild() override { return getControl(); }
};
IMPLEMENT_DYNCREATE(Text_View, Gui_Rich_Edit_View)

// The user's choice in the print dialog: the file printer, the selection when asked (and
// offered); then the framework's own job runs.
class Choosing_Service : public KvPrintService {
public:
    Choosing_Service() : m_old(KvSetPrintService(this)) {}
    ~Choosing_Service() override { KvSetPrintService(m_old); }
    Choosing_Service(const Choosing_Service&) = delete;
    Choosing_Service& operator=(const Choosing_Service&) = delete;

    bool chooseSelection = false;
    DWORD offeredFlags = 0;
    UINT offeredMaxPage = 0;

    BOOL ChoosePrinter(CView*, CPrintInfo* pInfo) override {
        PRINTDLGA& dialog = pInfo->m_pPD->m_pd;
        offeredFlags = dialog.Flags;
        offeredMaxPage = pInfo->GetMaxPage();
        if (chooseSelection && !(dialog.Flags & PD_NOSELECTION)) dialog.Flags |= PD_SELECTION;
        dialog.hDC = File_Printer::CreateDC();
        return dialog.hDC != nullptr;
    }
    BOOL RunJob(CView* pView, CPrintInfo* pInfo) override { return m_old->RunJob(pView, pInfo); }

private:
    KvPrintService* m_old;
};

class RichEditPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ("", printer.Failure());
        ASSERT_TRUE(frame.Create(CSize(600, 400)));
        app.m_pMainWnd = frame.get();
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(Text_View);
        view = static_cast<Text_View*>(frame->CreateView(&context));
        ASSERT_NE(nullptr, view);
        frame->SetActiveView(view, FALSE);
        frame->RecalcLayout();
        control = view->getControl();
        ASSERT_NE(nullptr, control);
        kv_test::TakeRecordedBoxes();
    }
    // The frame goes before the application: as its main window it would end the thread's
    // message loops (a quit message) of the tests after it.
    void TearDown() override { app.m_pMainWnd = nullptr; }

    static Gfc_CharFormat Format(DWORD effects, COLORREF colour) {
        Gfc_CharFormat format;
        format.cbSize = sizeof(CHARFORMATA);
        format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR;
        format.dwEffects = effects;
        format.crTextColor = colour;
        return format;
    }

    // Speaker names in bold red, what they said in plain black.
    void Converse(int lines) {
        const Gfc_CharFormat speaker = Format(CFE_BOLD, RGB(255, 0, 0));
        const Gfc_CharFormat said = Format(0, RGB(0, 0, 0));
        for (int i = 1; i <= lines; ++i) {
            char text[32];
            wsprintfA(text, " said-%03d%s", i, i < lines ? "\r\n" : "");
            control->appendText("Ann:", &speaker, false, false);
            control->appendText(text, &said, false, false);
        }
    }

    ::testing::AssertionResult Print() {
        control->SetFocus();
        if (::GetFocus() != control->m_hWnd) return ::testing::AssertionFailure() << "the control has no focus";
        frame->SendMessage(WM_COMMAND, ID_GUI_FILE_PRINT);
        return ::testing::AssertionSuccess();
    }

    // The body's lines of a page: those between the header (title and time, a rule, an
    // empty line) and the footer ("Page n").
    static std::vector<std::string> Body(const Printed_Job& printed, int page, double lineHeight) {
        std::vector<std::string> lines = printed.Lines(page, lineHeight);
        if (lines.size() < 2) return {};
        return std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
    }

    std::string ArtifactName() const {
        return std::string("rich-edit-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    kv_test::FrameTestApp app{"RichEditPrinting"};
    File_Printer printer{ArtifactName()};
    kv_test::ScopedFrame<CFrameWnd> frame;
    Text_View* view = nullptr;
    Gui_Rich_Edit_Control* control = nullptr;
    Choosing_Service service;
};

// The print font's line height on the printer (12-point Courier New, as the default page
// set-up prints).
double LineHeight() {
    HDC dc = File_Printer::CreateDC();
    LOGFONTA logical = {};
    logical.lfHeight = -::MulDiv(12, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    lstrcpynA(logical.lfFaceName, "Courier New", LF_FACESIZE);
    HFONT font = ::CreateFontIndirectA(&logical);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::DeleteDC(dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

std::string Said(int i) {
    char text[32];
    wsprintfA(text, "Ann: said-%03d", i);
    return text;
}

}  // namespace

TEST_F(RichEditPrinting, AllTheTextPrintsWithItsFormatsUnderTheWindowsHeaders) {
    Converse(3);
    ASSERT_TRUE(Print());
    EXPECT_TRUE(kv_test::TakeRecordedBoxes().empty());
    EXPECT_EQ(0u, service.offeredFlags & PD_SELECTION);
    EXPECT_EQ(1u, service.offeredMaxPage);

    const Printed_Job printed = printer.Read(1);
    ASSERT_EQ("", printed.failure);
    const double lineHeight = LineHeight();
    EXPECT_EQ(1, printed.pages);
    const std::vector<std::string> lines = printed.Lines(1, lineHeight);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(0u, lines[0].rfind("Chat-with-Ann ", 0)) << lines[0] << ": the title, then the time";
    EXPECT_EQ((std::vector<std::string>{Said(1), Said(2), Said(3)}), Body(printed, 1, lineHeight));
    EXPECT_EQ("Page 1", lines.back());
    ASSERT_EQ(1u, printed.rules.size()) << "the rule under the headers";

    // The speaker in bold red, the words plain black.
    const Printed_Word* speaker = printed.Find("Ann:", 1);
    const Printed_Word* words = printed.Find("said-001", 1);
    ASSERT_NE(nullptr, speaker);
    ASSERT_NE(nullptr, words);
    const unsigned long red = speaker->colour >> 16, green = (speaker->colour >> 8) & 0xFF;
    EXPECT_GT(red, 200u) << std::hex << speaker->colour;
    EXPECT_LT(green, 80u) << std::hex << speaker->colour;
    EXPECT_EQ(0u, words->colour) << std::hex << words->colour;
    // Bold strokes cover more of the box than the regular ones of the same face.
    const Printed_Word* title = printed.Find("Chat-with-Ann", 1);
    ASSERT_NE(nullptr, title);
    EXPECT_GT(speaker->ink, words->ink * 1.25) << speaker->ink << " against " << words->ink;
    EXPECT_EQ(nullptr, view->getPrintJob().getDC()) << "the job let go of the printer";
}

TEST_F(RichEditPrinting, AChosenSelectionPrintsItsLinesWithTheRestBlank) {
    Converse(5);
    // From "said-002" on the second line to just after "Ann" on the fourth.
    const long second = control->LineIndex(1), fourth = control->LineIndex(3);
    control->SetSel(second + 5, fourth + 3);
    service.chooseSelection = true;
    ASSERT_TRUE(Print());
    EXPECT_EQ(0u, service.offeredFlags & PD_NOSELECTION) << "the selection is offered";

    const Printed_Job printed = printer.Read(1);
    ASSERT_EQ("", printed.failure);
    const double lineHeight = LineHeight();
    EXPECT_EQ((std::vector<std::string>{"said-002", Said(3), "Ann"}), Body(printed, 1, lineHeight));
    // The selection's first line keeps its column: its text starts five characters in.
    const Printed_Word* first = printed.Find("said-002", 1);
    const Printed_Word* full = printed.Find("said-003", 1);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, full);
    EXPECT_NEAR(full->x, first->x, 2);
    // The user's selection is still there.
    long start = 0, end = 0;
    control->GetSel(start, end);
    EXPECT_EQ(second + 5, start);
    EXPECT_EQ(fourth + 3, end);

    // A selection of one character is not offered: all lines print.
    control->SetSel(second, second + 1);
    ASSERT_TRUE(Print());
    EXPECT_NE(0u, service.offeredFlags & PD_NOSELECTION);
    const Printed_Job all = printer.Read(2);
    ASSERT_EQ("", all.failure);
    EXPECT_EQ((std::vector<std::string>{Said(1), Said(2), Said(3), Said(4), Said(5)}), Body(all, 1, lineHeight));
}

TEST_F(RichEditPrinting, TheLinesFillPagesAndTheNextPageGoesOnWhereTheLastStopped) {
    const double lineHeight = LineHeight();
    HDC dc = File_Printer::CreateDC();
    const int height = ::GetDeviceCaps(dc, VERTRES);
    ::DeleteDC(dc);
    // No margins beyond the paper's edge; three header lines (title and time, a rule, an
    // empty line), two footer lines.
    const int perPage = static_cast<int>((height - 5 * lineHeight) / lineHeight);
    const int lines = perPage + 3;
    Converse(lines);
    ASSERT_TRUE(Print());
    EXPECT_EQ(2u, service.offeredMaxPage);
    const Printed_Job printed = printer.Read(1);
    ASSERT_EQ("", printed.failure);
    ASSERT_EQ(2, printed.pages);
    std::vector<std::string> first, second;
    for (int i = 1; i <= perPage; ++i) first.push_back(Said(i));
    for (int i = perPage + 1; i <= lines; ++i) second.push_back(Said(i));
    EXPECT_EQ(first, Body(printed, 1, lineHeight));
    EXPECT_EQ(second, Body(printed, 2, lineHeight));
    EXPECT_EQ("Page 2", printed.Lines(2, lineHeight).back());
}
