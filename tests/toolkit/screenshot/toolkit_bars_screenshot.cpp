// Shows a docking frame with a toolbar at the top, a second toolbar docked at the left and a
// custom status bar (a prompt, a pane in its own colours, a right-aligned pane) on a real
// (virtual) screen, and saves what the screen shows of it as a 24-bit BMP for the record of a
// test run. Exits 0 when the picture shows the toolbars' images in both bars and the status
// pane's colours, 1 otherwise (the reason beside the picture, in <file.bmp>.fail), 3 when the
// frame could not be made.
#include <afxext.h>

#include <cstdio>
#include <string>

#include "dtk_custom_status_bar.h"
#include "dtk_frame_wnd.h"
#include "dtk_tool_bar.h"
#include "screen_capture.h"
#include "support/message_pump.h"
#include "toolkit_bars_screenshot_ids.h"

namespace {

const COLORREF kPaneGreen = RGB(0, 128, 0);
const COLORREF kFolderYellow = RGB(255, 255, 0);

// A frame that carries out every command of the toolbars except "disconnect" (shown greyed)
// and shows "connect" checked.
class ShotFrame : public DTKFrameWnd {
protected:
    afx_msg void OnShotCommand(UINT) {}
    afx_msg void OnUpdateCommand(CCmdUI* pCmdUI) {
        pCmdUI->Enable(pCmdUI->m_nID != ID_SHOT_FIRST + 6);
        if (pCmdUI->m_nID == ID_SHOT_FIRST + 5) pCmdUI->SetCheck(1);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ShotFrame, DTKFrameWnd)
    ON_COMMAND_RANGE(ID_SHOT_FIRST, ID_SHOT_FIRST + 8, OnShotCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHOT_FIRST, ID_SHOT_FIRST + 8, OnUpdateCommand)
END_MESSAGE_MAP()

bool MakeToolBar(DTKToolBar& bar, ShotFrame* pFrame, UINT nID, UINT nIDResource, const char* pszName) {
    if (!bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC, nID)) return false;
    if (!bar.LoadToolBar(nIDResource)) return false;
    bar.SetWindowText(pszName);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    return true;
}

void Fail(const char* pszPicture, const std::string& reason) {
    if (FILE* file = std::fopen((std::string(pszPicture) + ".fail").c_str(), "w")) {
        std::fprintf(file, "%s\n", reason.c_str());
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: toolkit_bars_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("ToolkitBarsScreenshot");
    auto* pFrame = new ShotFrame;
    if (!pFrame->Create(nullptr, "Kestravon - toolbars and status bar", WS_OVERLAPPEDWINDOW, CRect(40, 40, 680, 520)))
        return 3;
    app.m_pMainWnd = pFrame;
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    // The view: a text in the client area the bars leave.
    auto* pView = new CWnd;
    if (!pView->CreateEx(WS_EX_CLIENTEDGE, "EDIT", "Drop files here to send them.",
                         WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 10, 10), pFrame, AFX_IDW_PANE_FIRST))
        return 3;
    DTKToolBar standard, side;
    if (!MakeToolBar(standard, pFrame, AFX_IDW_TOOLBAR, IDR_SHOT_STANDARD, "Standard") ||
        !MakeToolBar(side, pFrame, AFX_IDW_CONTROLBAR_FIRST + 0x60, IDR_SHOT_SIDE, "Connections"))
        return 3;
    pFrame->DockControlBar(&standard, AFX_IDW_DOCKBAR_TOP);
    pFrame->DockControlBar(&side, AFX_IDW_DOCKBAR_LEFT);

    DTKCustomStatusBar status;
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_SHOT_LINK, ID_INDICATOR_SHOT_FILES};
    if (!status.Create(pFrame) || !status.SetIndicators(indicators, 3)) return 3;
    DTKPaneInfo link;
    link.m_nIndex = 1;
    link.m_clrText = RGB(255, 255, 255);
    link.m_clrBackground = kPaneGreen;
    link.m_nAlign = TA_CENTER;
    link.m_nMask = DTK_PANE_TEXTCOLOR | DTK_PANE_BKCOLOR | DTK_PANE_ALIGN;
    status.SetPaneInfoEx(link);
    DTKPaneInfo files;
    files.m_nIndex = 2;
    files.m_clrText = RGB(0, 0, 128);
    files.m_nAlign = TA_RIGHT;
    files.m_nMask = DTK_PANE_TEXTCOLOR | DTK_PANE_ALIGN;
    status.SetPaneInfoEx(files);
    status.SetPaneText(0, "Ready");

    pFrame->ShowWindow(SW_SHOW);
    pFrame->RecalcLayout();
    app.OnIdle(0);
    kv_test::PumpFor(1500);
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    kv_test::PumpFor(500);

    CRect rect, rectStandard, rectSide, rectStatus;
    pFrame->GetWindowRect(&rect);
    standard.GetWindowRect(&rectStandard);
    side.GetWindowRect(&rectSide);
    status.GetWindowRect(&rectStatus);
    const std::vector<DWORD> pixels = kv_test::ReadScreen(rect);
    size_t nColours = 0;
    const bool bSaved = kv_test::SaveScreen(rect, argv[1], &nColours);
    std::printf("%s: %d x %d, %u colours\n", argv[1], rect.Width(), rect.Height(), static_cast<unsigned>(nColours));
    // The folder image shows in both toolbars, the green pane in the status bar.
    const int nTop = kv_test::CountColour(pixels, rect, rectStandard, kFolderYellow);
    const int nLeft = kv_test::CountColour(pixels, rect, rectSide, kFolderYellow);
    const int nPane = kv_test::CountColour(pixels, rect, rectStatus, kPaneGreen);
    std::printf("yellow in the top toolbar %d, in the left toolbar %d; green in the status bar %d\n", nTop, nLeft,
                nPane);
    const bool bSideIsTall = rectSide.Height() > rectSide.Width();
    pFrame->DestroyWindow();

    std::string reason;
    if (!bSaved || nColours < 8) reason = "the picture is blank";
    else if (nTop < 20) reason = "the top toolbar shows no images";
    else if (nLeft < 20) reason = "the left toolbar shows no images";
    else if (!bSideIsTall) reason = "the left toolbar is not turned";
    else if (nPane < 50) reason = "the status bar's coloured pane is missing";
    if (!reason.empty()) {
        Fail(argv[1], reason);
        return 1;
    }
    return 0;
}
