// Shows the full delivery notice (some files not delivered) on a real (virtual) screen and
// saves what the screen shows of it as a 24-bit BMP, for the record of a test run. Fails when
// the capture is blank or the caption does not name the entry.
#include <afxwin.h>

#include <cstdio>
#include <string>

#include "classes/win32/gui/dialogs/guicddlg.h"
#include "notification/aps_fxnotice_popup.h"
#include "support/message_pump.h"
#include "support/scripted_modal.h"
#include "toolkit/screenshot/screen_capture.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: notice_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("Kestravon+");
    Aps_FileExchange_Notification record;
    record.AddScheduled(5, 5000000000ull);
    record.AddResult(3, 3000000000ull);
    record.AddResult(3, 1000000);
    record.AddResult(12, 4000);
    record.AddResult(8, 12345);
    record.AddUnsent(1, 998995655);
    record.SetUnsentReason(7);
    Aps_FxNotice_Dialog notice(record, "Ann Peer", COleDateTime(2001, 3, 5, 10, 11, 12));
    kv_test::Scripted<Gui_Contained_Dialog> dialog(&notice, nullptr, false);
    bool saved = false;
    size_t colours = 0;
    CString caption;
    dialog.steps = {[&](kv_test::Scripted<Gui_Contained_Dialog>& d) {
        d.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        kv_test::PumpFor(1500);
        d.GetWindowText(caption);
        CRect rect;
        d.GetWindowRect(&rect);
        saved = kv_test::SaveScreen(rect, argv[1], &colours);
        std::printf("%s: %d x %d, %u colours\n", argv[1], rect.Width(), rect.Height(), static_cast<unsigned>(colours));
        d.Click(IDOK);
    }};
    const INT_PTR result = dialog.DoModal();
    const bool ok = result == IDOK && saved && colours >= 4 && caption == "Completed Delivery to Ann Peer";
    if (!ok) {
        if (FILE* fail = std::fopen((std::string(argv[1]) + ".fail").c_str(), "w")) {
            std::fprintf(fail, "result %d, saved %d, %u colours, caption %s\n", static_cast<int>(result), saved,
                         static_cast<unsigned>(colours), static_cast<const char*>(caption));
            std::fclose(fail);
        }
    }
    return ok ? 0 : 1;
}
