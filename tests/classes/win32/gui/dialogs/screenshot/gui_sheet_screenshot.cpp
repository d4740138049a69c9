// Shows a record's property sheet on a real (virtual) screen, goes to its cover-note page (a
// rich-text box in place of the template's placeholder) by its tab and saves what the screen
// shows of it as a 24-bit BMP, for the record of a test run. Fails when the capture is blank,
// the sheet did not reach that page or its box did not show the record's note.
#include <afxdlgs.h>

#include <cstdio>
#include <string>

#include "classes/win32/gui/dialogs/gui_cdps.h"
#include "classes/win32/gui/frames/gui_rich_edit_control.h"
#include "gui_test_record.h"
#include "support/message_pump.h"
#include "support/scripted_modal.h"
#include "toolkit/screenshot/screen_capture.h"

namespace {

using ScriptedSheet = kv_test::Scripted<Gui_Contained_Property_Sheet>;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_sheet_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("GuiSheetScreenshot");
    kv_test::Test_Entry record;
    record.name = "Ann's desk";
    record.count = 12;
    record.flag = true;
    record.note = "second floor";
    record.coverNote =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue160;}\\f0\\fs20 Hello {\\b Ann},\\par "
        "here are the {\\cf1\\b three drawings} for the second floor.\\par {\\i Kim}\\par}";
    record.pages = {IDD_GT_PAGE_NAME, IDD_GT_PAGE_COUNT, IDD_GT_PAGE_COVER_NOTE};
    ScriptedSheet sheet(&record, IDS_GT_TITLE, nullptr, 0);
    bool saved = false;
    size_t colours = 0;
    int page = -1;
    std::string shown;
    sheet.steps = {
        // The third tab, as the user's click on it would choose it.
        [](ScriptedSheet& s) { s.SetActivePage(2); },
        [&](ScriptedSheet& s) {
            page = s.GetActiveIndex();
            if (auto* box = DYNAMIC_DOWNCAST(Gui_Rich_Edit_Control, CWnd::FromHandlePermanent(::GetDlgItem(
                                                                        s.GetActivePage()->m_hWnd, IDC_GT_COVER_NOTE))))
                shown = kv_test::WindowText(box->m_hWnd);
            s.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            kv_test::PumpFor(1500);
            CRect rect;
            s.GetWindowRect(&rect);
            saved = kv_test::SaveScreen(rect, argv[1], &colours);
            std::printf("%s: %d x %d, %u colours, page %d\n", argv[1], rect.Width(), rect.Height(),
                        static_cast<unsigned>(colours), page);
            s.Click(IDCANCEL);
        },
    };
    const INT_PTR result = sheet.DoModal();
    // Frames, tabs, buttons, texts and edits give many colours; a blank capture has one.
    const bool ok = result == IDCANCEL && saved && colours >= 4 && page == 2 &&
                    shown == "Hello Ann,\r\nhere are the three drawings for the second floor.\r\nKim";
    if (!ok) {
        if (FILE* fail = std::fopen((std::string(argv[1]) + ".fail").c_str(), "w")) {
            std::fprintf(fail, "result %d, saved %d, %u colours, page %d, note shown \"%s\"\n",
                         static_cast<int>(result), saved, static_cast<unsigned>(colours), page, shown.c_str());
            std::fclose(fail);
        }
    }
    return ok ? 0 : 1;
}
