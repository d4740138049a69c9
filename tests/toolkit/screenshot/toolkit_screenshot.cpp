// Shows a frame with three docked toolkit bars on a real (virtual) screen and saves what the
// screen shows of it as a 24-bit BMP, for the record of a test run: the bars' grippers with
// their hide and expand buttons, and the frame's caption buttons. Fails when the capture is
// blank (nothing was drawn) or the buttons' glyph font is missing (they would show letters).
#include <afxext.h>

#include <cstdio>
#include <string>

#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"
#include "screen_capture.h"
#include "support/message_pump.h"

namespace {

DTKDockBar* MakeDockBar(CFrameWnd* pFrame, UINT nID, DWORD dwStyle) {
    auto* pDockBar = new DTKDockBar;
    pDockBar->m_bAutoDelete = TRUE;
    if (!pDockBar->Create(pFrame, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | dwStyle, nID))
        return nullptr;
    return pDockBar;
}

// A bar whose inside is filled by an edit control showing its name.
bool MakeBar(DTKControlBar& bar, CFrameWnd* pFrame, UINT nID, const char* pszName) {
    const DWORD dwExStyle = EXBS_GRIPPER | EXBS_HIDEBUTTON | EXBS_EXPANDBUTTON | EXBS_FILLCHILD;
    if (!bar.Create(pFrame, pszName, WS_CHILD | WS_VISIBLE | CBRS_TOP, dwExStyle, nID)) return false;
    bar.EnableDocking(CBRS_ALIGN_ANY);
    auto* pEdit = new CWnd;
    return pEdit->CreateEx(WS_EX_CLIENTEDGE, "EDIT", pszName, WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 50, 20),
                           &bar, 1) != FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: toolkit_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("ToolkitScreenshot");
    auto* pFrame = new CFrameWnd;
    if (!pFrame->Create(nullptr, "Three docked bars", WS_OVERLAPPEDWINDOW, CRect(40, 40, 680, 520))) return 3;
    app.m_pMainWnd = pFrame;
    DTKDockBar* pTop = MakeDockBar(pFrame, AFX_IDW_DOCKBAR_TOP, CBRS_TOP);
    DTKDockBar* pLeft = MakeDockBar(pFrame, AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT);
    DTKControlBar a, b, c;
    if (!pTop || !pLeft || !MakeBar(a, pFrame, AFX_IDW_CONTROLBAR_FIRST + 0x40, "Bar A") ||
        !MakeBar(b, pFrame, AFX_IDW_CONTROLBAR_FIRST + 0x41, "Bar B") ||
        !MakeBar(c, pFrame, AFX_IDW_CONTROLBAR_FIRST + 0x42, "Bar C"))
        return 3;
    // Two bars sharing the top row (40 : 60), one at the left.
    a.m_fWidthShare = 0.4f;
    b.m_fWidthShare = 0.6f;
    a.m_sizeMRUHorzDock.cy = b.m_sizeMRUHorzDock.cy = 90;
    c.m_sizeMRUVertDock.cx = 140;
    pTop->DockControlBarAt(&a, 0, 0);
    pTop->DockControlBarAt(&b, 1, 0);
    pLeft->DockControlBarAt(&c, 0, 0);
    pFrame->ShowWindow(SW_SHOW);
    pFrame->RecalcLayout();
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    app.OnIdle(0);
    kv_test::PumpFor(1500);
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kv_test::PumpFor(500);

    CRect rect;
    pFrame->GetWindowRect(&rect);
    size_t nColours = 0;
    const bool bSaved = kv_test::SaveScreen(rect, argv[1], &nColours);
    pFrame->DestroyWindow();
    std::printf("%s: %d x %d, %u colours\n", argv[1], rect.Width(), rect.Height(), static_cast<unsigned>(nColours));
    std::string face;
    const bool bGlyphs = kv_test::GlyphFontPresent(face);
    // Edges, grippers, the caption and the text give many colours; a blank capture has one.
    if (!bSaved || nColours < 4) {
        kv_test::ReportFailure(argv[1], "the picture is blank");
        return 1;
    }
    if (!bGlyphs) {
        kv_test::ReportFailure(argv[1], "the caption and gripper buttons show letters: the font Marlett is missing (" +
                                            face + " came in its place; tools/install-deps installs fonts-wine)");
        return 1;
    }
    return 0;
}
