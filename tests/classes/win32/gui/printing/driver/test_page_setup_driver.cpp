// A kind of document's stored page set-up on the real printer driver: the line printed lands
// at the stored margins and in the stored font's size, read back from what the driver made.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "classes/gui/gui_page_setup_settings.h"
#include "classes/win32/gui/printing/gfc_page_setup.h"
#include "classes/win32/gui/printing/gfc_print.h"
#include "classes/win32/gui/printing/gfc_print_interface.h"
#include "classes/win32/gui/printing/page_setup_test_document.h"
#include "support/file_printer.h"

using kv_test::File_Printer;

using kv_test::Named_Document;

namespace {

CString TestName() { return kv_test::PageSetupTestName("Page Setup Driver Test"); }

CString TablePath() { return CString(Gfc_Registry_Default_Base_Key) + "\\Page Setup\\" + TestName(); }

}  // namespace

TEST(PageSetupOnTheDriver, TheLineLandsAtTheStoredMarginsInTheStoredSize) {
    File_Printer printer("page-setup-applied");
    ASSERT_EQ("", printer.Failure());
    const kv_test::Printer_Measures& measures = printer.Measures();
    struct Case {
        int left, top;  // thousandths of an inch
        int tenths;     // of a point
    } cases[] = {{1000, 500, 100}, {2000, 1500, 200}};
    int job = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, TablePath());
        Gui_Page_Setup_Settings record;
        LOGFONTA font = {};
        font.lfHeight = c.tenths;
        font.lfWeight = FW_NORMAL;
        lstrcpyA(font.lfFaceName, "Courier New");
        record.setFont(font);
        record.setMargins(RECT{c.left, c.top, 500, 500});
        Gfc_Page_Setup::store(TestName(), record);

        Named_Document document(TestName());
        Gfc_Print print;
        ASSERT_TRUE(print.openPrinter(File_Printer::kName));
        document.applyPageSetup(print);
        print.startDocument("Page setup applied");
        const std::string line = "MMMMMMMMMM";
        ASSERT_TRUE(print.printLine(line.c_str(), static_cast<int>(line.size())));
        print.endDocument();
        ++job;

        ASSERT_TRUE(printer.WaitForJobs(job));
        const kv_test::Printed_Job printed = printer.Read(job);
        ASSERT_EQ("", printed.failure);
        const kv_test::Printed_Word* word = printed.Find(line, 1);
        ASSERT_NE(nullptr, word);
        // Where the margins put it, from the paper's edge.
        EXPECT_NEAR(measures.dpiX * c.left / 1000.0 - measures.offsetX, word->x, 3);
        const double top = measures.dpiY * c.top / 1000.0 - measures.offsetY;
        EXPECT_GE(word->top, top - 3);
        EXPECT_LT(word->top, top + measures.dpiY * c.tenths / 720.0 / 2);
        // As wide as the line in the stored face and size, measured on the printer by the test.
        HDC dc = File_Printer::CreateDC();
        ASSERT_NE(nullptr, dc);
        HFONT face = ::CreateFontA(-::MulDiv(c.tenths, ::GetDeviceCaps(dc, LOGPIXELSY), 720), 0, 0, 0, FW_NORMAL, 0, 0,
                                   0, DEFAULT_CHARSET, 0, 0, 0, 0, "Courier New");
        HGDIOBJ old = ::SelectObject(dc, face);
        SIZE extent = {};
        ::GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &extent);
        ::SelectObject(dc, old);
        ::DeleteObject(face);
        ::DeleteDC(dc);
        EXPECT_NEAR(extent.cx, word->right - word->x, extent.cx * 0.08);
    }
    ::RegDeleteTreeA(HKEY_CURRENT_USER, TablePath());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, TablePath());
}
