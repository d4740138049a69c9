// Shows the transfer progress window while sending, part-way through a large batch, on a real
// (virtual) screen and saves it as a 24-bit BMP for the record of a test run. Exits 0 when the
// picture shows the bars' fill, 1 otherwise (the reason beside the picture, in <file.bmp>.fail),
// 3 when the window could not be made.
#include <afxwin.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "screen_capture.h"
#include "support/message_pump.h"
#include "xfrprogress/xfr_progress.h"

namespace {

class Shot_Owner : public Xfr_Progress_Owner {
public:
    void CancelExchange() override {}
    CString GetEntryName() override { return "Ann"; }
    bool PlacedTheCall() override { return true; }
    bool IsStayingConnected() override { return false; }
    void StayConnected(bool) override {}
    HWND GetEntryFrame() override { return nullptr; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: xfr_progress_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("XfrProgressScreenshot");
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    Shot_Owner owner;
    auto* window = new Xfr_Progress(&owner, IDD_XFR_SENDING, nullptr, true);
    if (!window->createModeless(false)) return 3;
    window->SendMessage(Xfr_Progress::kShowMessage);
    window->Update([](Xfr_Progress_State& s) {
        s.currentFile = 3;
        s.fileCount = 8;
        s.compression = true;
        s.encryption = true;
        s.fileDone = 192ull << 20;
        s.fileSize = 256ull << 20;
        s.allDone = 200ull << 20;
        s.allSize = 400ull << 20;
        s.elapsedSeconds = 95;
        s.remainingSeconds = 96;
        s.throughputHundredths = 1728000;
        s.fileName = "sixty-four megabytes.bin";
        s.path = "C:\\Users\\ann\\Documents\\Deliveries\\Spring\\sixty-four megabytes.bin";
        s.pathOnSecondLine = true;
        s.changed = ~0u;
    });
    kv_test::PumpFor(1500);
    window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    kv_test::PumpFor(500);

    CRect rect, rectBar;
    window->GetWindowRect(&rect);
    window->GetDlgItem(IDC_XFR_FILE_BAR)->GetWindowRect(&rectBar);
    size_t colours = 0;
    const bool saved = kv_test::SaveScreen(rect, argv[1], &colours);
    const int position = static_cast<int>(window->SendDlgItemMessage(IDC_XFR_FILE_BAR, PBM_GETPOS, 0, 0));
    std::printf("%s: %d x %d, %u colours, bar at %d\n", argv[1], rect.Width(), rect.Height(),
                static_cast<unsigned>(colours), position);
    window->DestroyWindow();
    if (!saved || colours < 3) {
        kv_test::ReportFailure(argv[1], "the picture is blank");
        return 1;
    }
    if (position != 49151) {
        kv_test::ReportFailure(argv[1], "the file's bar stands at " + std::to_string(position) + ", not 49151");
        return 1;
    }
    return 0;
}
