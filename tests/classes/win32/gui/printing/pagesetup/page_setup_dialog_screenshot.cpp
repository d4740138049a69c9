// Shows the page-setup dialog of a kind of document (the chat history) on a real (virtual)
// screen, over the tests' file printer as the default printer, with a stored page set-up of
// one-inch left and three-quarter-inch top margins: the picture is kept in the build's
// artifacts folder. The dialog must carry the document's name in its caption, the program's
// "&Font..." button and the stored margins; then it is cancelled.
#include <afxdlgs.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "classes/gui/gui_page_setup_settings.h"
#include "classes/win32/records/frm_system_stores.h"
#include "classes/win32/gui/dialogs/gui_page_setup_dialog.h"
#include "classes/win32/gui/dialogs/gui_page_setup_ids.h"
#include "classes/win32/gui/printing/gfc_page_setup.h"
#include "screen_capture.h"
#include "support/file_printer.h"

namespace {

const char kName[] = "Chat History Shot";
const char kCaption[] = "Page Setup - Chat History Shot";

std::string ItemText(HWND dialog, int id) {
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: page_setup_dialog_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("PageSetupDialogScreenshot");
    Frm_RegisterSystemStores();
    kv_test::File_Printer printer("page-setup-dialog");
    if (!printer.Failure().empty()) {
        kv_test::ReportFailure(argv[1], "no printer: " + printer.Failure());
        return 3;
    }
    Gui_Page_Setup_Settings record = Gfc_Page_Setup::defaults();
    record.setMargins(RECT{1000, 750, 500, 500});
    Gfc_Page_Setup::store(kName, record);

    std::string failure;
    std::thread watcher([&] {
        HWND dialog = nullptr;
        for (int tenths = 0; !dialog && tenths < 600; ++tenths) {
            dialog = ::FindWindowA(nullptr, kCaption);
            if (!dialog) ::Sleep(100);
        }
        if (!dialog) {
            failure = "no window captioned \"" + std::string(kCaption) + "\"";
            return;
        }
        ::Sleep(1500);
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        ::Sleep(500);
        RECT rect;
        ::GetWindowRect(dialog, &rect);
        size_t colours = 0;
        if (!kv_test::SaveScreen(CRect(rect), argv[1], &colours)) failure = "the screen could not be read";
        const std::string font = ItemText(dialog, IDC_GUI_PAGE_SETUP_FONT);
        const std::string left = ItemText(dialog, 0x0483), top = ItemText(dialog, 0x0484);
        std::printf("%s: %ld x %ld, %u colours; font button \"%s\", left \"%s\", top \"%s\"\n", argv[1],
                    rect.right - rect.left, rect.bottom - rect.top, static_cast<unsigned>(colours), font.c_str(),
                    left.c_str(), top.c_str());
        if (failure.empty() && font != "&Font...") failure = "no Font button";
        if (failure.empty() && (std::stod("0" + left) != 1.0 || std::stod("0" + top) != 0.75))
            failure = "the margins shown are not the stored ones";
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Gui_Page_Setup_Dialog dialog(kName, 0);
    const INT_PTR result = dialog.DoModal();
    watcher.join();
    if (result != IDCANCEL && failure.empty()) failure = "the dialog ended with " + std::to_string(result);
    if (!failure.empty()) {
        kv_test::ReportFailure(argv[1], failure);
        return 1;
    }
    return 0;
}
