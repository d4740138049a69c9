// On a real (virtual) screen: a docking frame with two docked bars and one floating bar is
// pictured for the record of the test run, then the floating bar's caption is dragged with
// synthetic mouse input onto the frame's top row. Exits 0 when the bar docked at the top,
// 1 when it did not or the picture is blank (and then leaves the reason in <file.bmp>.fail),
// 3 when the frame could not be made.
#include <afxext.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"
#include "dtk_frame_wnd.h"
#include "screen_capture.h"
#include "support/message_pump.h"

namespace {

bool MakeBar(DTKControlBar& bar, CFrameWnd* pFrame, UINT nID, const char* pszName) {
    const DWORD dwExStyle = EXBS_GRIPPER | EXBS_HIDEBUTTON | EXBS_FILLCHILD;
    if (!bar.Create(pFrame, pszName, WS_CHILD | WS_VISIBLE | CBRS_TOP, dwExStyle, nID)) return false;
    bar.EnableDocking(CBRS_ALIGN_ANY);
    auto* pEdit = new CWnd;
    return pEdit->CreateEx(WS_EX_CLIENTEDGE, "EDIT", pszName, WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 50, 20),
                           &bar, 1) != FALSE;
}

// Absolute mouse input in the 0 .. 65535 space of the primary screen.
void SendMouse(CPoint pt, DWORD dwFlags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((pt.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = static_cast<LONG>((pt.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | dwFlags;
    ::SendInput(1, &input, sizeof input);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: toolkit_drag_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("ToolkitDragScreenshot");
    auto* pFrame = new DTKFrameWnd;
    if (!pFrame->Create(nullptr, "Docking frame - floating bar", WS_OVERLAPPEDWINDOW, CRect(40, 40, 680, 520))) return 3;
    app.m_pMainWnd = pFrame;
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    DTKControlBar a, b, c;
    if (!MakeBar(a, pFrame, AFX_IDW_CONTROLBAR_FIRST + 0x40, "Bar A") ||
        !MakeBar(b, pFrame, AFX_IDW_CONTROLBAR_FIRST + 0x41, "Bar B") ||
        !MakeBar(c, pFrame, AFX_IDW_CONTROLBAR_FIRST + 0x42, "Floating bar C"))
        return 3;
    pFrame->DockControlBarEx(&a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.5f, 80);
    pFrame->DockControlBarEx(&b, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 140);
    c.m_sizeMRUFloat = CSize(220, 120);
    pFrame->ShowWindow(SW_SHOW);
    pFrame->SetForegroundWindow();
    pFrame->FloatControlBar(&c, CPoint(420, 300), CBRS_ALIGN_TOP);
    pFrame->RecalcLayout();
    app.OnIdle(0);
    kv_test::PumpFor(1500);
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kv_test::PumpFor(500);

    // The picture: the frame and the floating bar beside it.
    CRect rectShot, rectMini;
    pFrame->GetWindowRect(&rectShot);
    CFrameWnd* pMini = c.GetDockingFrame();
    pMini->GetWindowRect(&rectMini);
    rectShot.UnionRect(&rectShot, &rectMini);
    size_t nColours = 0;
    const bool bSaved = kv_test::SaveScreen(rectShot, argv[1], &nColours);
    std::printf("%s: %d x %d, %u colours\n", argv[1], rectShot.Width(), rectShot.Height(),
                static_cast<unsigned>(nColours));

    // The drag: press on the floating frame's caption, move in steps onto bar A, release. The
    // input comes from another thread while this one runs the drag loop.
    const CPoint from(rectMini.left + 30, rectMini.top + ::GetSystemMetrics(SM_CYSMCAPTION) / 2 + 2);
    CRect rectA;
    a.GetWindowRect(&rectA);
    const CPoint to = rectA.CenterPoint();
    std::atomic<bool> bDone{false};
    std::thread mouse([&] {
        SendMouse(from, 0);
        ::Sleep(200);
        SendMouse(from, MOUSEEVENTF_LEFTDOWN);
        ::Sleep(200);
        for (int step = 1; step <= 20; ++step) {
            SendMouse(from + CSize((to.x - from.x) * step / 20, (to.y - from.y) * step / 20), 0);
            ::Sleep(30);
        }
        ::Sleep(200);
        SendMouse(to, MOUSEEVENTF_LEFTUP);
        ::Sleep(300);
        bDone = true;
    });
    kv_test::PumpUntil([&] { return bDone.load(); }, 20000);
    mouse.join();
    app.OnIdle(0);
    kv_test::PumpFor(300);

    const bool bDocked = !c.IsFloating() && c.m_pDockBar == pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP);
    std::printf("bar C %s\n", bDocked ? "docked at the top" : "did not dock at the top");
    pFrame->DestroyWindow();
    std::string face;
    const bool bGlyphs = kv_test::GlyphFontPresent(face);
    if (!bSaved || nColours < 4) kv_test::ReportFailure(argv[1], "the picture is blank");
    else if (!bGlyphs)
        kv_test::ReportFailure(argv[1], "the floating frame's close button shows a letter: the font Marlett is missing (" +
                                            face + " came in its place; tools/install-deps installs fonts-wine)");
    else if (!bDocked)
        kv_test::ReportFailure(argv[1], "the dragged bar did not dock at the top");
    return bSaved && nColours >= 4 && bGlyphs && bDocked ? 0 : 1;
}
