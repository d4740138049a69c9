// On a real (virtual) screen, with the real mouse: a workbook with five sheets, pictured; a
// click on a sheet's tab activates it, a click on the active tab does nothing, and only the
// tab whose title does not fit shows a tool tip. Exits 0 when each did, 1 otherwise (the
// reason left in <file.bmp>.fail), 3 when the workbook could not be made.
#include <afxwin.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dtk_workbook.h"
#include "dtk_worksheet.h"
#include "real_input.h"
#include "screen_capture.h"

namespace {

const UINT IDR_SHEET = 0x6100;  // no resources: the sheets go without icon and menu

class CountingSheet : public DTKWorksheet {
public:
    int m_nActivations = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MDIACTIVATE && reinterpret_cast<HWND>(lParam) == m_hWnd) ++m_nActivations;
        return DTKWorksheet::WindowProc(message, wParam, lParam);
    }
};

std::string g_failure;
void Check(bool bOk, const std::string& what) {
    std::printf("%s: %s\n", bOk ? "ok" : "FAILED", what.c_str());
    if (!bOk && g_failure.empty()) g_failure = what;
}

// The visible tool tip's text, or "" when none shows.
std::string ShownTip() {
    std::string text;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            char name[32] = "";
            ::GetClassNameA(hWnd, name, sizeof name);
            if (::lstrcmpiA(name, "tooltips_class32") != 0 || !::IsWindowVisible(hWnd)) return TRUE;
            char tip[256] = "";
            ::GetWindowTextA(hWnd, tip, sizeof tip);
            *reinterpret_cast<std::string*>(lParam) = tip[0] ? tip : "(shown)";
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: toolkit_workbook_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("ToolkitWorkbookScreenshot");
    auto* pFrame = new DTKWorkbook;
    if (!pFrame->Create(nullptr, "Workbook - five sheets", WS_OVERLAPPEDWINDOW, CRect(40, 40, 680, 500))) return 3;
    app.m_pMainWnd = pFrame;
    pFrame->SetWorkbookMode(TRUE);
    const char* titles[] = {"Sheet 1", "Sheet 2", "Budget for the northern region", "Sheet 4", "Notes"};
    std::vector<CountingSheet*> sheets;
    for (const char* title : titles) {
        auto* pSheet = new CountingSheet;
        if (!pSheet->LoadFrame(IDR_SHEET, WS_CHILD | WS_OVERLAPPEDWINDOW, pFrame)) return 3;
        pSheet->SetWindowText(title);
        auto* pEdit = new CWnd;
        if (!pEdit->CreateEx(0, "EDIT", title, WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 10, 10), pSheet,
                             AFX_IDW_PANE_FIRST))
            return 3;
        pSheet->ActivateFrame(SW_SHOWNORMAL);
        sheets.push_back(pSheet);
    }
    pFrame->ShowWindow(SW_SHOW);
    pFrame->SetForegroundWindow();
    pFrame->MDICascade();
    pFrame->MDIActivate(sheets[4]);
    pFrame->RecalcLayout();
    kv_test::PumpAppUntil([] { return false; }, 1200);
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kv_test::PumpAppUntil([] { return false; }, 300);

    CRect rectShot;
    pFrame->GetWindowRect(&rectShot);
    size_t nColours = 0;
    const bool bSaved = kv_test::SaveScreen(rectShot, argv[1], &nColours);
    std::printf("%s: %d x %d, %u colours\n", argv[1], rectShot.Width(), rectShot.Height(), static_cast<unsigned>(nColours));
    Check(bSaved && nColours >= 6, "the picture shows the workbook");
    Check(pFrame->GetTabWidth() == 90, "five sheets in a wide client have tabs of the largest width");

    auto tabCentre = [&](DTKWorksheet* pSheet) {
        POINT p[8] = {};
        int nCount = 0;
        pFrame->GetTabPolygon(pSheet, p, nCount);
        CPoint centre((p[0].x + p[5].x) / 2, (p[0].y + p[2].y) / 2);
        pFrame->ClientToScreen(&centre);
        return centre;
    };

    // A click on the second sheet's tab activates it.
    kv_test::RunInput([&] { kv_test::SendClick(tabCentre(sheets[1])); });
    kv_test::PumpAppUntil([&] { return pFrame->MDIGetActive() == sheets[1]; }, 2000);
    Check(pFrame->MDIGetActive() == sheets[1], "a click on a tab activates its sheet");
    Check(!sheets[1]->m_bTabPressed, "the tab is no longer pressed once the button is up");

    // A click on the active tab does nothing.
    const int nBefore = sheets[1]->m_nActivations;
    const int nOther = sheets[4]->m_nActivations;
    kv_test::RunInput([&] { kv_test::SendClick(tabCentre(sheets[1])); });
    kv_test::PumpAppUntil([] { return false; }, 300);
    Check(pFrame->MDIGetActive() == sheets[1] && sheets[1]->m_nActivations == nBefore &&
              sheets[4]->m_nActivations == nOther,
          "a click on the active tab does nothing");

    // The mouse rests on a tab whose title fits: no tip; on the long title's tab: its tip.
    kv_test::RunInput([&] { kv_test::SendMouse(tabCentre(sheets[3]), 0); });
    kv_test::PumpAppUntil([] { return !ShownTip().empty(); }, 2000);
    Check(ShownTip().empty(), "a title that fits its tab has no tool tip");
    const CPoint longTab = tabCentre(sheets[2]);
    kv_test::RunInput([&] {
        kv_test::SendMouse(longTab + CSize(-3, 0), 0);
        ::Sleep(100);
        kv_test::SendMouse(longTab, 0);
    });
    kv_test::PumpAppUntil([] { return !ShownTip().empty(); }, 4000);
    const std::string tip = ShownTip();
    std::printf("tip shown: \"%s\"\n", tip.c_str());
    Check(tip == titles[2], "the title that does not fit shows whole in a tool tip");

    pFrame->DestroyWindow();
    if (!g_failure.empty()) kv_test::ReportFailure(argv[1], g_failure);
    return g_failure.empty() ? 0 : 1;
}
