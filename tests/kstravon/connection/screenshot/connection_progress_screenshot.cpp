// Shows the connection progress dialog of a call under way on a real (virtual) screen, over an
// entry's window: the calling side's mode (with "Retry Now"), the entry's icon, the progress
// picture and the lines a TCP/IP call shows from "Calling" to the link, each added from a
// worker thread as the conversations add them. Saves what the screen shows as a 24-bit BMP for
// the record of a test run. Exits 0 when every line arrived and the picture is not blank, 1
// otherwise (the reason beside the picture, in <file.bmp>.fail), 3 when the windows could not
// be made.
#include <afxext.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "connection/cnt_progress_dialog.h"
#include "screen_capture.h"
#include "support/message_pump.h"

namespace {

void Fail(const char* picture, const std::string& reason) {
    if (FILE* file = std::fopen((std::string(picture) + ".fail").c_str(), "w")) {
        std::fprintf(file, "%s\n", reason.c_str());
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: connection_progress_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("ConnectionProgressScreenshot");
    CFrameWnd* frame = new CFrameWnd;
    if (!frame->Create(nullptr, "Kestravon - Ann", WS_OVERLAPPEDWINDOW, CRect(60, 40, 700, 520))) return 3;
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();

    Cnt_Progress_Dialog dialog(nullptr, frame);
    if (!dialog.createWindow(frame->GetSafeHwnd())) return 3;
    dialog.CenterWindow();
    dialog.setMode(true, static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(573),
                                                          IMAGE_ICON, 32, 32, 0)));
    dialog.ShowWindow(SW_SHOW);

    std::vector<CString> lines = {Cnt_Progress_Dialog::StatusLine(false, 0, "127.0.0.1"),
                                  Cnt_Progress_Dialog::StatusLine(false, 1, "127.0.0.1")};
    for (const char* line : {"    Authenticating", "    Establishing link", "    Link established"}) lines.push_back(line);
    std::thread conversation([&] {
        for (const CString& line : lines) dialog.addLine(line);
    });
    conversation.join();
    std::string expected;
    for (const CString& line : lines) expected += std::string(line) + "\r\n";
    const bool arrived = kv_test::PumpUntil([&] { return std::string(dialog.getText()) == expected; }, 10000);
    kv_test::PumpFor(500);

    CRect rect;
    dialog.GetWindowRect(&rect);
    size_t colours = 0;
    const bool saved = kv_test::SaveScreen(rect, argv[1], &colours);
    std::printf("%s: %d x %d, %u colours\n", argv[1], rect.Width(), rect.Height(), static_cast<unsigned>(colours));
    dialog.DestroyWindow();
    frame->DestroyWindow();

    std::string reason;
    if (!arrived) reason = "the progress lines did not all arrive: " + std::string(dialog.getText());
    else if (!saved || colours < 8) reason = "the picture is blank";
    if (!reason.empty()) {
        Fail(argv[1], reason);
        return 1;
    }
    return 0;
}
