// Shows the program's splash picture in the splash window on a real (virtual) screen, centred,
// and saves what the screen shows of it as a 24-bit BMP for the record of a test run; then a
// key press ends it. Exits 0 when the picture shows the splash (its blue ramp and the white
// title) where the window stands and the key took it away, 1 otherwise (the reason beside the
// picture, in <file.bmp>.fail), 3 when the window could not be made.
#include <afxwin.h>

#include <cstdio>
#include <string>

#include "dtk_splash_wnd.h"
#include "screen_capture.h"
#include "support/message_pump.h"
#include "toolkit_bars_screenshot_ids.h"

namespace {

void Fail(const char* pszPicture, const std::string& reason) {
    if (FILE* file = std::fopen((std::string(pszPicture) + ".fail").c_str(), "w")) {
        std::fprintf(file, "%s\n", reason.c_str());
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: toolkit_splash_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("ToolkitSplashScreenshot");
    auto* pSplash = new DTKSplashWnd(IDB_SHOT_SPLASH, 60000);
    if (!pSplash->Create()) {
        delete pSplash;
        return 3;
    }
    HWND hWnd = pSplash->m_hWnd;
    pSplash->UpdateWindow();
    kv_test::PumpFor(1000);
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kv_test::PumpFor(300);

    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    const CRect rectCentred(CPoint((::GetSystemMetrics(SM_CXSCREEN) - 360) / 2, (::GetSystemMetrics(SM_CYSCREEN) - 220) / 2),
                            CSize(360, 220));
    const std::vector<DWORD> pixels = kv_test::ReadScreen(rect);
    size_t nColours = 0;
    const bool bSaved = kv_test::SaveScreen(rect, argv[1], &nColours);
    const int nWhite = kv_test::CountColour(pixels, rect, rect, RGB(255, 255, 255));
    std::printf("%s: %d x %d at (%d, %d), %u colours, %d white\n", argv[1], rect.Width(), rect.Height(), rect.left,
                rect.top, static_cast<unsigned>(nColours), nWhite);

    // A key ends it, through the thread's loop as the program's own would run it.
    ::PostMessageA(hWnd, WM_KEYDOWN, VK_SPACE, 0);
    const DWORD start = ::GetTickCount();
    while (::IsWindow(hWnd) && ::GetTickCount() - start < kv_test::kPatienceMs) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }

    std::string reason;
    if (!bSaved || nColours < 16) reason = "the picture is blank";
    else if (rect != rectCentred) reason = "the window is not centred with the picture's size";
    else if (nWhite < 200) reason = "the title is missing";
    else if (::IsWindow(hWnd)) reason = "a key did not end the splash";
    if (!reason.empty()) {
        Fail(argv[1], reason);
        return 1;
    }
    return 0;
}
