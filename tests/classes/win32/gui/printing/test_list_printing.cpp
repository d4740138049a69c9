// A list printed from its view with the print command: the view finds the list's view near
// the focus, the job is titled with the main window's text, the columns that fit the page
// stand under their headings and the rows fill pages between the headers and "Page n"; a
// selection of rows prints only those; a cancelled print dialog prints nothing; a printer
// that refuses the document is reported to the user. The printer is recorded (this machine
// has none) and the framework's print dialog is replaced by a service that picks it.
#include <gtest/gtest.h>

#include <afxext.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classes/win32/gui/base/gui_command_ids.h"
#include "classes/win32/gui/bars/gui_container_item_management_view.h"
#include "list_test_rows.h"
#include "recording_printer.h"
#include "support/frame_test_app.h"
#include "support/frame_test_bars.h"
#include "support/message_box_recorder.h"

using kv_test::Printed_Text;
using kv_test::Recording_Printer;
using kv_test::Test_Row;

namespace {

// The framework's side of a print job: the dialog's choice (the recorded printer, or a
// cancel), then the pages through the view's print steps, each page started and ended on the
// printer. With useLayer the layer's own service runs the job on the chosen printer.
class Picking_Service : public KvPrintService {
public:
    explicit Picking_Service(Recording_Printer& printer) : m_printer(printer), m_old(KvSetPrintService(this)) {}
    ~Picking_Service() override { KvSetPrintService(m_old); }

    bool choose = true;
    bool useLayer = false;
    // What the dialog was offered.
    DWORD offeredFlags = 0;
    UINT offeredMaxPage = 0;

    BOOL ChoosePrinter(CView*, CPrintInfo* pInfo) override {
        offeredFlags = pInfo->m_pPD->m_pd.Flags;
        offeredMaxPage = pInfo->GetMaxPage();
        if (!choose) return FALSE;
        pInfo->m_pPD->m_pd.hDC = ::CreateCompatibleDC(nullptr);
        return TRUE;
    }
    BOOL RunJob(CView* pView, CPrintInfo* pInfo) override {
        if (useLayer) return m_old->RunJob(pView, pInfo);
        CDC dc;
        dc.Attach(pInfo->m_pPD->GetPrinterDC());
        pView->OnBeginPrinting(&dc, pInfo);
        for (UINT page = pInfo->GetFromPage(); page <= pInfo->GetToPage(); ++page) {
            pInfo->m_nCurPage = page;
            pView->OnPrepareDC(&dc, pInfo);
            if (!pInfo->m_bContinuePrinting) break;
            m_printer.startPage(dc.m_hDC);
            pView->OnPrint(&dc, pInfo);
            m_printer.endPage(dc.m_hDC);
        }
        pView->OnEndPrinting(&dc, pInfo);
        dc.Detach();
        return TRUE;
    }

private:
    Recording_Printer& m_printer;
    KvPrintService* m_old;
};

class ListPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.Create(CSize(500, 400)));
        frame->SetWindowText("Kestravon - Rows");
        app.m_pMainWnd = frame.get();
        // The printer the user chose before: the list is measured on it before the dialog.
        app.m_hDevNames = kv_test::PrinterNames("Test Printer");
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(Gui_Container_Item_Management_View);
        view = static_cast<Gui_Container_Item_Management_View*>(frame->CreateView(&context));
        ASSERT_NE(nullptr, view);
        frame->SetActiveView(view, FALSE);
        frame->RecalcLayout();
        view->SetWindowText("Rows");
        kv_test::TakeRecordedBoxes();
    }

    // The rows, in the list sorted by name, with the columns 200 and 100 pixels wide: on paper
    // as many of the printer's characters as the list shows of its own font's in that width,
    // and a gap of five (NameColumnOnPaper).
    Gui_Container_List_Control& Show(int rows) {
        for (int i = 1; i <= rows; ++i) {
            char name[16];
            wsprintfA(name, "row %02d", i);
            table.Insert(new Test_Row(name, i * 10));
        }
        view->initialize(&table);
        Gui_Container_List_Control& list = *view->getContainerListControl();
        list.setViewStyle(LVS_REPORT);
        list.sort(0, true);
        list.SetColumnWidth(0, 200);
        list.SetColumnWidth(1, 100);
        return list;
    }

    // The printed width of the 200-pixel name column, gap included, in the recording printer's
    // units (10 a character): the list's average character measured on the screen here.
    static int NameColumnOnPaper(Gui_Container_List_Control& list) {
        HDC dc = ::GetDC(list.m_hWnd);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(list.SendMessage(WM_GETFONT)));
        TEXTMETRICA metrics = {};
        ::GetTextMetricsA(dc, &metrics);
        ::SelectObject(dc, old);
        ::ReleaseDC(list.m_hWnd, dc);
        return (200 / std::max(1, static_cast<int>(metrics.tmAveCharWidth)) + 5) * 10;
    }

    // Exactly these rows selected.
    [[nodiscard]] static ::testing::AssertionResult Select(Gui_Container_List_Control& list,
                                                           const std::vector<int>& rows) {
        for (int row = 0; row < list.GetItemCount(); ++row) list.SetItemState(row, 0, LVIS_SELECTED);
        for (int row : rows) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        if (static_cast<UINT>(rows.size()) == list.GetSelectedCount()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << list.GetSelectedCount() << " rows selected, not " << rows.size();
    }

    // The print command with the list focused (so that it prints the list).
    [[nodiscard]] ::testing::AssertionResult Print(Gui_Container_List_Control& list) {
        list.SetFocus();
        if (::GetFocus() != list.m_hWnd) return ::testing::AssertionFailure() << "the list did not take the focus";
        frame->SendMessage(WM_COMMAND, ID_GUI_FILE_PRINT);
        return ::testing::AssertionSuccess();
    }

    kv_test::FrameTestApp app{"ListPrinting"};
    kv_test::ScopedFrame<CFrameWnd> frame;
    Gui_Container_Item_Management_View* view = nullptr;
    kv_test::Test_Row_Table table;
    Recording_Printer printer;
    Picking_Service service{printer};
};

}  // namespace

// The page: 1000 by 1400, no margins beyond the paper's edge (the default page set-up), lines
// of 20. Headers: title and time (line 1), column headings (2), a rule (3), an empty line (4);
// footers: an empty line, then "Page n". So 64 rows a page from y 80.
TEST_F(ListPrinting, TheRowsFillPagesUnderTheColumnHeadings) {
    Gui_Container_List_Control& list = Show(70);
    ASSERT_TRUE(Print(list));

    EXPECT_EQ(2u, service.offeredMaxPage) << "the dialog offers the pages of all rows";
    EXPECT_EQ(0u, service.offeredFlags & PD_SELECTION) << "no selection of rows chosen: all rows print";
    EXPECT_EQ((std::vector<std::string>{"startPage", "endPage", "startPage", "endPage"}), printer.events);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const std::vector<std::string> texts = printer.TextsOn(page);
        ASSERT_GE(texts.size(), 5u);
        EXPECT_EQ("Kestravon - Rows", texts[0]) << "the main window's text";
        EXPECT_EQ("Name", texts[2]);
        EXPECT_EQ("Size", texts[3]);
        EXPECT_EQ("Page " + std::to_string(page), texts.back());
        const size_t rows = page == 1 ? 64 : 6;
        EXPECT_EQ(4 + 2 * rows + 1, texts.size()) << "two headers, two headings, the rows' two columns, the page";
    }
    ASSERT_EQ(2u, printer.rules.size());
    for (const kv_test::Printed_Rule& rule : printer.rules) {
        EXPECT_EQ(0, rule.x1);
        EXPECT_EQ(1000, rule.x2);
        EXPECT_EQ(2 * 20 + 10, rule.y) << "across the middle of the third header line";
    }

    // The size column starts where the name column's room and gap end; a name is clipped a
    // character before it.
    const int size = NameColumnOnPaper(list);
    EXPECT_GT(size, 250) << "a column holds more of the printer's characters than its pixels over theirs";
    struct Place {
        const char* text;
        int page, x, y, clipRight;
    } places[] = {
        {"Kestravon - Rows", 1, 0, 0, 1000},
        {"Name", 1, 0, 20, 1000},
        {"Size", 1, size, 20, 1000},
        {"row 01", 1, 0, 80, size - 10},
        {"10", 1, size, 80, 1000},
        {"row 64", 1, 0, 80 + 63 * 20, size - 10},
        {"row 65", 2, 0, 80, size - 10},
        {"700", 2, size, 80 + 5 * 20, 1000},
        {"Page 1", 1, (1000 - 60) / 2, 1400 - 20, 1000},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.text);
        const Printed_Text* printed = printer.Find(place.text, place.page);
        ASSERT_NE(nullptr, printed);
        EXPECT_EQ(place.x, printed->x);
        EXPECT_EQ(place.y, printed->y);
        EXPECT_EQ(place.clipRight, printed->clip.right);
    }
    EXPECT_EQ(nullptr, view->getPrintJob().getDC()) << "the job let go of the printer";
}

TEST_F(ListPrinting, ColumnsThatDoNotFitThePageAreLeftOut) {
    Gui_Container_List_Control& list = Show(2);
    list.SetColumnWidth(0, 600);  // 65 characters
    list.SetColumnWidth(1, 400);  // 45 more: past the 100 of the line
    ASSERT_TRUE(Print(list));
    EXPECT_NE(nullptr, printer.Find("Name"));
    EXPECT_EQ(nullptr, printer.Find("Size"));
    EXPECT_NE(nullptr, printer.Find("row 02"));
    EXPECT_EQ(nullptr, printer.Find("20"));
    EXPECT_EQ(1000, printer.Find("row 01")->clip.right) << "the last column printed runs to the margin";
}

TEST_F(ListPrinting, ASelectionOfRowsPrintsOnlyThose) {
    struct Case {
        const char* name;
        std::vector<int> selected;
        bool chosen;
        std::vector<std::string> printed;
    } cases[] = {
        {"two rows", {1, 3}, true, {"row 02", "row 04"}},
        {"one row: offered, all printed", {2}, false, {"row 01", "row 02", "row 03", "row 04", "row 05"}},
    };
    Gui_Container_List_Control& list = Show(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.texts.clear();
        ASSERT_TRUE(Select(list, c.selected));
        ASSERT_TRUE(Print(list));
        EXPECT_EQ(0u, service.offeredFlags & PD_NOSELECTION) << "the selection is offered";
        EXPECT_EQ(c.chosen, (service.offeredFlags & PD_SELECTION) != 0);
        std::vector<std::string> rows;
        for (const Printed_Text& text : printer.texts)
            if (text.text.rfind("row ", 0) == 0) rows.push_back(text.text);
        EXPECT_EQ(c.printed, rows);
    }
}

TEST_F(ListPrinting, ACancelledPrintDialogPrintsNothing) {
    Gui_Container_List_Control& list = Show(3);
    service.choose = false;
    ASSERT_TRUE(Print(list));
    EXPECT_EQ(1u, service.offeredMaxPage);
    EXPECT_TRUE(printer.events.empty());
    EXPECT_TRUE(printer.texts.empty());
    EXPECT_TRUE(kv_test::TakeRecordedBoxes().empty()) << "the user cancelled: nothing to tell";
}

TEST_F(ListPrinting, APrinterThatRefusesTheDocumentIsReported) {
    // The layer's own job on a context that is no printer: the system refuses the document.
    Gui_Container_List_Control& list = Show(3);
    service.useLayer = true;
    ASSERT_TRUE(Print(list));
    const std::vector<kv_test::RecordedBox> boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("The printer did not take the document.", boxes[0].text);
    EXPECT_EQ(nullptr, printer.Find("row 01"));
    EXPECT_EQ(nullptr, view->getPrintJob().getDC());
}

TEST_F(ListPrinting, WithNoPrinterToMeasureOnBeforeTheDialogTheJobIsSetUpOnTheOneChosen) {
    // No printer of the application's and none by default: the dialog cannot be told the
    // pages, but the printer the user picks there gets the whole job.
    ::GlobalFree(app.m_hDevNames);
    app.m_hDevNames = nullptr;
    Gui_Container_List_Control& list = Show(3);
    ASSERT_TRUE(Print(list));
    EXPECT_EQ(0xFFFFu, service.offeredMaxPage);
    const std::vector<std::string> texts = printer.TextsOn(1);
    ASSERT_EQ(4u + 2 * 3 + 1, texts.size());
    EXPECT_EQ("Kestravon - Rows", texts[0]);
    EXPECT_EQ("Name", texts[2]);
    EXPECT_EQ("row 03", texts[8]);
    EXPECT_EQ("Page 1", texts.back());
    EXPECT_EQ(80 + 2 * 20, printer.Find("row 03")->y) << "below the four header lines";
}
