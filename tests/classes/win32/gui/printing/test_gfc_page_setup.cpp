// The page set-up a kind of document stores, on a recorded printer: the record in the
// registry byte for byte under "\Page Setup\<name>"; the stored font and margins applied to
// a print job (and 12-point Courier New without margins when none is stored); a context made
// only for a stored printer whose blocks hold together (a mutation fuzz of the names block
// checks that no name handed to the printer lies outside it); the page-setup dialog built
// without being shown: its defaults, a stored printer kept or dropped, the font it takes
// from the font dialog, and the warning when too few characters fit a line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "classes/gui/gui_page_setup_settings.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/gui/dialogs/gui_page_setup_dialog.h"
#include "classes/win32/gui/printing/gfc_page_setup.h"
#include "classes/win32/gui/printing/gfc_print.h"
#include "classes/win32/gui/printing/gfc_print_interface.h"
#include "classes/win32/gui/printing/page_setup_test_document.h"
#include "recording_printer.h"
#include "registry_scratch.h"
#include "support/frame_test_app.h"
#include "support/mutation_fuzz.h"

using kv_test::Recording_Printer;
using kv_test::Named_Document;

namespace {

// The printers contexts were asked for: driver, device and port as handed over, and the
// settings' bytes (dmSize + dmDriverExtra of them; empty without settings).
struct Asked_Printer {
    std::string driver, device, port, settings;
};

class Naming_Printer : public Recording_Printer {
public:
    std::vector<Asked_Printer> asked;
    HDC createDC(const char* driver, const char* device, const char* port, const DEVMODEA* settings) override {
        Asked_Printer one{driver ? driver : "", device ? device : "", port ? port : "", ""};
        if (settings) one.settings.assign(reinterpret_cast<const char*>(settings), settings->dmSize + settings->dmDriverExtra);
        asked.push_back(one);
        return Recording_Printer::createDC(driver, device, port, settings);
    }
};

// A names block for a device: driver "winspool", port "FILE:", stored 8 bytes past the port.
std::string NamesFor(const std::string& device) {
    std::string block(8, '\0');
    const std::string driver = "winspool", port = "FILE:";
    block[0] = 8;
    block[2] = static_cast<char>(8 + driver.size() + 1);
    block[4] = static_cast<char>(8 + driver.size() + 1 + device.size() + 1);
    block += driver + '\0' + device + '\0' + port + '\0';
    return block + std::string(8, '\0');
}

// Settings of 44 public bytes and 2 of the driver's.
std::string SmallSettings() {
    std::string block(46, '\0');
    block[36] = 44;
    block[38] = 2;
    block[44] = 'd';
    block[45] = 'x';
    return block;
}

Gui_Page_Setup_Settings Record(const std::string& device, RECT margins, int tenths, const char* face) {
    Gui_Page_Setup_Settings record;
    LOGFONTA font = {};
    font.lfHeight = tenths;
    font.lfWeight = FW_NORMAL;
    lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    record.setFont(font);
    record.setMargins(margins);
    const std::string names = NamesFor(device), settings = SmallSettings();
    record.setDevNames(Gfc_Buffer(names.data(), static_cast<int>(names.size())));
    record.setDevMode(Gfc_Buffer(settings.data(), static_cast<int>(settings.size())));
    return record;
}

HGLOBAL Handle(const std::string& bytes) {
    HGLOBAL handle = ::GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    std::memcpy(::GlobalLock(handle), bytes.data(), bytes.size());
    ::GlobalUnlock(handle);
    return handle;
}

// The font a job's context holds.
LOGFONTA SelectedFont(Gfc_Print& job) {
    LOGFONTA font = {};
    ::GetObjectA(::GetCurrentObject(job.getDC()->GetSafeHdc(), OBJ_FONT), sizeof font, &font);
    return font;
}

CString TestName() { return kv_test::PageSetupTestName("Page Setup Test"); }

CString TablePath() { return CString(Gfc_Registry_Default_Base_Key) + "\\Page Setup\\" + TestName(); }

class PageSetup : public ::testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, TablePath());
        // The application's printer selection is the recorded printer (the dialog measures on
        // it when no other is chosen).
        app.m_hDevNames = kv_test::PrinterNames("Test Printer");
        printer.printers.push_back("Second Printer");
    }
    void TearDown() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, TablePath());
        ::RegDeleteKeyA(HKEY_CURRENT_USER, TablePath());
    }

    kv_test::FrameTestApp app{"PageSetup"};
    Naming_Printer printer;
};

// The boxes a Gui_Message_Box would have shown: text and style.
std::vector<std::pair<std::string, UINT>>& Boxes() {
    static std::vector<std::pair<std::string, UINT>>* boxes = new std::vector<std::pair<std::string, UINT>>;
    return *boxes;
}
int WINAPI RecordBox(HWND, LPCSTR text, LPCSTR, UINT style, WORD) {
    Boxes().emplace_back(text ? text : "", style);
    return IDOK;
}

}  // namespace

TEST_F(PageSetup, TheRecordIsStoredAsItsTextUnderTheName) {
    Gui_Page_Setup_Settings record = Record("Test Printer", RECT{500, 750, 1000, 250}, 100, "Arial");
    Gfc_Page_Setup::store(TestName(), record);
    const std::string font = std::string("< 1 >(100 ,0 ,0 ,0 ,400 ,") + std::string("\0 ,\0 ,\0 ,\0 ,\0 ,\0 ,\0 ,", 21) +
                             "(5 ,0 ,Arial) ,)";
    const std::string text = "< 1 >(" + font + " ,750 ,250 ,500 ,1000 ,(46 ," + SmallSettings() + ") ,(" +
                             std::to_string(NamesFor("Test Printer").size()) + " ," + NamesFor("Test Printer") + "))";
    EXPECT_TRUE(kv_test::ValueIs(TablePath(), "1", REG_BINARY, text + '\0'));

    // Stored again: the one record is replaced.
    record.setMargins(RECT{1, 2, 3, 4});
    Gfc_Page_Setup::store(TestName(), record);
    EXPECT_FALSE(kv_test::ReadRawValue(TablePath(), "2").exists);
    Gui_Page_Setup_Settings read;
    ASSERT_TRUE(Gfc_Page_Setup::load(TestName(), read));
    EXPECT_EQ(4, read.getMargins().bottom);
}

TEST_F(PageSetup, NothingStoredOrUnreadableLoadsNothing) {
    Gui_Page_Setup_Settings read = Record("Kept", RECT{7, 7, 7, 7}, 90, "Kept");
    EXPECT_FALSE(Gfc_Page_Setup::load(TestName(), read));
    ASSERT_TRUE(kv_test::WriteRawValue(TablePath(), "1", REG_BINARY, std::string("< 1 >(garbage", 14)));
    EXPECT_FALSE(Gfc_Page_Setup::load(TestName(), read));
    EXPECT_EQ(7, read.getMargins().left);
}

TEST_F(PageSetup, TheStoredFontAndMarginsAreApplied) {
    Named_Document document(TestName());
    Gfc_Print job;
    ASSERT_TRUE(job.openPrinter("Test Printer"));
    // Nothing stored: 12-point Courier New (at 100 units an inch, 17 high) and margins at the
    // paper's printable edge.
    document.applyPageSetup(job);
    EXPECT_STREQ("Courier New", SelectedFont(job).lfFaceName);
    EXPECT_EQ(-17, SelectedFont(job).lfHeight);
    EXPECT_EQ(0, job.leftMargin());

    // Stored: 10-point Arial (14 high), margins in thousandths of an inch less the edge.
    Gui_Page_Setup_Settings record = Record("Test Printer", RECT{1500, 1000, 500, 2000}, 100, "Arial");
    Gfc_Page_Setup::store(TestName(), record);
    document.applyPageSetup(job);
    EXPECT_STREQ("Arial", SelectedFont(job).lfFaceName);
    EXPECT_EQ(-14, SelectedFont(job).lfHeight);
    EXPECT_EQ(150 - Recording_Printer::kEdgeX, job.leftMargin());
    EXPECT_EQ(100 - Recording_Printer::kEdgeY, job.topMargin());
    EXPECT_EQ(50 - Recording_Printer::kEdgeX, job.rightMargin());
    EXPECT_EQ(200 - Recording_Printer::kEdgeY, job.bottomMargin());
    // (1000 - 140 - 40) / 10 characters on a line.
    EXPECT_EQ(82, job.charactersPerLine());
}

TEST_F(PageSetup, TheStoredPrinterIsOpenedWithItsSettings) {
    Named_Document document(TestName());
    Gui_Page_Setup_Settings record = Record("Second Printer", RECT{}, 100, "Arial");
    Gfc_Page_Setup::store(TestName(), record);
    HDC dc = document.createPrinterDC();
    ASSERT_NE(nullptr, dc);
    ::DeleteDC(dc);
    ASSERT_EQ(1u, printer.asked.size());
    EXPECT_EQ("winspool", printer.asked[0].driver);
    EXPECT_EQ("Second Printer", printer.asked[0].device);
    EXPECT_EQ("FILE:", printer.asked[0].port);
    EXPECT_EQ(SmallSettings(), printer.asked[0].settings);

    // A stored printer that went away: the application's printer.
    record = Record("Gone Printer", RECT{}, 100, "Arial");
    Gfc_Page_Setup::store(TestName(), record);
    printer.asked.clear();
    dc = document.createPrinterDC();
    ASSERT_NE(nullptr, dc);
    ::DeleteDC(dc);
    ASSERT_EQ(2u, printer.asked.size());
    EXPECT_EQ("Gone Printer", printer.asked[0].device);
    EXPECT_EQ("Test Printer", printer.asked[1].device);
}

// Blocks that do not hold together never reach the printer; the names handed over always
// lie inside the block.
TEST_F(PageSetup, OnlyNamesInsideTheBlockReachThePrinter) {
    const std::string sound = NamesFor("Test Printer");
    std::string pastEnd = sound;
    pastEnd[2] = 120;
    std::string unended = sound.substr(0, sound.size() - 9);
    std::string badSettings = SmallSettings();
    badSettings[38] = 40;
    struct Case {
        const char* what;
        std::string names, settings;
        bool asked;
    } cases[] = {{"sound", sound, SmallSettings(), true},
                 {"no settings", sound, "", true},
                 {"device past the end", pastEnd, SmallSettings(), false},
                 {"port without its zero", unended, SmallSettings(), false},
                 {"settings longer than the block", sound, badSettings, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printer.asked.clear();
        HGLOBAL names = Handle(c.names);
        HGLOBAL settings = c.settings.empty() ? nullptr : Handle(c.settings);
        HDC dc = Gfc_Page_Setup::createDC(names, settings);
        EXPECT_EQ(c.asked, dc != nullptr);
        EXPECT_EQ(c.asked ? 1u : 0u, printer.asked.size());
        if (dc) ::DeleteDC(dc);
        ::GlobalFree(names);
        if (settings) ::GlobalFree(settings);
    }

    kv_test::Fuzz_Options options;
    options.binary = true;
    options.rounds = 1500;
    EXPECT_TRUE(kv_test::SurvivesMutations({sound, NamesFor("P")}, [this](const std::string& mutant) -> ::testing::AssertionResult {
        printer.asked.clear();
        HGLOBAL names = Handle(mutant);
        const size_t size = ::GlobalSize(names);
        HDC dc = Gfc_Page_Setup::createDC(names, nullptr);
        if (dc) ::DeleteDC(dc);
        ::GlobalFree(names);
        if (printer.asked.empty()) return ::testing::AssertionSuccess();
        // Each name handed over is one that starts past the offsets and ends inside the block.
        const std::string block = mutant + std::string(size - mutant.size(), '\0');
        const Asked_Printer& asked = printer.asked[0];
        for (int field = 0; field < 3; ++field) {
            const size_t offset = static_cast<unsigned char>(block[field * 2]) |
                                  (static_cast<unsigned char>(block[field * 2 + 1]) << 8);
            const std::string& got = field == 0 ? asked.driver : field == 1 ? asked.device : asked.port;
            if (offset < 8 || offset >= block.size() || block.find('\0', offset) == std::string::npos ||
                got != block.substr(offset, block.find('\0', offset) - offset))
                return ::testing::AssertionFailure() << "name " << field << " at " << offset << " handed over as \""
                                                     << got << "\"";
        }
        return ::testing::AssertionSuccess();
    }, options));
}

TEST_F(PageSetup, TheDialogStartsFromCourierNewAndNoMargins) {
    Gui_Page_Setup_Dialog dialog(TestName(), 0);
    EXPECT_STREQ("Courier New", dialog.getStoredFont().lfFaceName);
    EXPECT_EQ(120, dialog.getStoredFont().lfHeight);
    EXPECT_EQ(-17, dialog.getPrintFont().lfHeight);
    RECT margins;
    dialog.getMargins(margins);
    EXPECT_EQ(0, margins.left + margins.top + margins.right + margins.bottom);
    EXPECT_EQ(nullptr, dialog.m_psd.hDevMode);
    EXPECT_EQ(nullptr, dialog.m_psd.hDevNames);
    EXPECT_TRUE(dialog.m_psd.Flags & PSD_ENABLEPAGESETUPTEMPLATE);
    EXPECT_TRUE(dialog.m_psd.Flags & PSD_MARGINS);
    EXPECT_EQ(MAKEINTRESOURCEA(432), dialog.m_psd.lpPageSetupTemplateName);
}

TEST_F(PageSetup, TheDialogKeepsAStoredPrinterOnlyWhileItOpens) {
    Gui_Page_Setup_Settings record = Record("Second Printer", RECT{250, 500, 750, 1000}, 80, "Arial");
    Gfc_Page_Setup::store(TestName(), record);
    {
        Gui_Page_Setup_Dialog dialog(TestName(), 0);
        ASSERT_NE(nullptr, dialog.m_psd.hDevNames);
        ASSERT_NE(nullptr, dialog.m_psd.hDevMode);
        HDC dc = dialog.createPrinterDC();
        EXPECT_NE(nullptr, dc);
        if (dc) ::DeleteDC(dc);
        EXPECT_EQ("Second Printer", printer.asked.back().device);
    }
    record = Record("Gone Printer", RECT{250, 500, 750, 1000}, 80, "Arial");
    Gfc_Page_Setup::store(TestName(), record);
    Gui_Page_Setup_Dialog dialog(TestName(), 0);
    // The default printer's settings are shown; the font and margins are still the stored ones.
    EXPECT_EQ(nullptr, dialog.m_psd.hDevNames);
    EXPECT_EQ(nullptr, dialog.m_psd.hDevMode);
    RECT margins;
    dialog.getMargins(margins);
    EXPECT_EQ(750, margins.right);
    EXPECT_STREQ("Arial", dialog.getStoredFont().lfFaceName);
}

TEST_F(PageSetup, TheFontDialogsChoiceIsKeptInTenthsOfAPoint) {
    Gui_Page_Setup_Dialog dialog(TestName(), 0);
    LOGFONTA chosen = {};
    chosen.lfHeight = -33;
    chosen.lfCharSet = 0;
    lstrcpyA(chosen.lfFaceName, "Times New Roman");
    dialog.takeChosenFont(chosen, 140);
    EXPECT_EQ(140, dialog.getStoredFont().lfHeight);
    EXPECT_EQ(255, dialog.getStoredFont().lfCharSet);
    EXPECT_STREQ("Times New Roman", dialog.getStoredFont().lfFaceName);
    chosen.lfCharSet = 2;
    dialog.takeChosenFont(chosen, 90);
    EXPECT_EQ(2, dialog.getStoredFont().lfCharSet);
}

// 2.1-inch margins each side leave (1000 - 2 x 200) / 10 = 60 characters: a document that
// needs 80 is warned once and its page set-up is still stored; one that needs 60 is not.
TEST_F(PageSetup, TooFewCharactersOnALineAreToldOnceAndStillStored) {
    Boxes().clear();
    Osc_Hook_Scope<Gui_Message_Box::System_Call> boxes(Gui_Message_Box::systemCallHook(), &RecordBox);
    struct Case {
        int minimum;
        bool warned;
    } cases[] = {{80, true}, {61, true}, {60, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, TablePath());
        Boxes().clear();
        Gui_Page_Setup_Dialog dialog(TestName(), c.minimum);
        dialog.m_psd.rtMargin = RECT{2100, 500, 2100, 500};
        dialog.m_psd.hDevNames = kv_test::PrinterNames("Test Printer");
        EXPECT_EQ(60, dialog.charactersPerLine());
        EXPECT_EQ(c.warned, dialog.saveChoice(nullptr));
        ASSERT_EQ(c.warned ? 1u : 0u, Boxes().size());
        if (c.warned) {
            EXPECT_EQ("The margins and font you have selected may cause some printed data to be truncated.",
                      Boxes()[0].first);
            EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), Boxes()[0].second & MB_ICONMASK);
        }
        Gui_Page_Setup_Settings stored;
        ASSERT_TRUE(Gfc_Page_Setup::load(TestName(), stored));
        EXPECT_EQ(2100, stored.getMargins().right);
    }
}
