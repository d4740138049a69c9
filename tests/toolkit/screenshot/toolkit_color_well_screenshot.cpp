// On a real (virtual) screen, with real mouse and keys: a window with a colour button and a
// colour well. The button's pop-up is pictured with the window, then closed by Esc, by a
// pick with the mouse, by the arrow keys and Enter, by a click elsewhere (which reaches the
// window under the pointer) and by its "Other..." button (the colour dialog answered by a
// stand-in). Exits 0 when every step did what it should, 1 otherwise (the reason left in
// <file.bmp>.fail), 3 when the window could not be made.
#include <afxwin.h>

#include <cstdio>
#include <string>

#include "dtk_choose_color.h"
#include "dtk_color_well.h"
#include "dtk_popup_color_well.h"
#include "dtk_well_button.h"
#include "real_input.h"
#include "screen_capture.h"

namespace {

const UINT ID_BUTTON = 101;
const UINT ID_WELL = 102;

// A window that counts the clicks it gets and keeps the last colour reported to it.
class Host : public CWnd {
public:
    int m_nClicks = 0;
    int m_nReports = 0;
    WPARAM m_lastId = 0;
    COLORREF m_lastColour = CLR_INVALID;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_DTK_WELLCOLOR) {
            ++m_nReports;
            m_lastId = wParam;
            m_lastColour = static_cast<COLORREF>(lParam);
            return 0;
        }
        if (message == WM_LBUTTONDOWN) ++m_nClicks;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

std::string g_failure;
void Check(bool bOk, const std::string& what) {
    std::printf("%s: %s\n", bOk ? "ok" : "FAILED", what.c_str());
    if (!bOk && g_failure.empty()) g_failure = what;
}

CPoint CentreOnScreen(CWnd* pWnd) {
    CRect rect;
    pWnd->GetWindowRect(&rect);
    return rect.CenterPoint();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: toolkit_color_well_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("ToolkitColorWellScreenshot");
    Host host;
    if (!host.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE)),
                       "Colour wells", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(60, 60, 500, 360), nullptr, 0))
        return 3;
    app.m_pMainWnd = &host;
    DTKWellButton button;
    DTKColorWell well;
    Host target;
    if (!button.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(20, 20, 90, 44), &host, ID_BUTTON) ||
        !well.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTK_CWS_SUNKEN, CPoint(20, 120), &host, ID_WELL, TRUE) ||
        !target.CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_WINDOW)), "",
                         WS_CHILD | WS_VISIBLE, CRect(260, 120, 420, 250), &host, 103))
        return 3;
    button.SetColor(RGB(0, 128, 0));
    // The well shows its custom cell with a colour of its own.
    well.SetColor(RGB(30, 90, 160));
    host.ShowWindow(SW_SHOW);
    host.SetForegroundWindow();
    kv_test::PumpAppUntil([] { return false; }, 800);

    auto open = [&]() -> DTKPopupColorWell* {
        kv_test::RunInput([&] { kv_test::SendClick(CentreOnScreen(&button)); });
        kv_test::PumpAppUntil([&] { return button.GetOpenWell() != nullptr; });
        return button.GetOpenWell();
    };
    auto gone = [&](HWND hWell) { return kv_test::PumpAppUntil([&] { return !::IsWindow(hWell); }); };

    // 1. Opened by a click: pictured with its window.
    DTKPopupColorWell* pWell = open();
    Check(pWell != nullptr, "a click on the colour button opens the pop-up");
    if (!pWell) {
        kv_test::ReportFailure(argv[1], g_failure);
        return 1;
    }
    kv_test::PumpAppUntil([] { return false; }, 500);
    CRect rectShot, rectWell;
    host.GetWindowRect(&rectShot);
    pWell->GetWindowRect(&rectWell);
    rectShot.UnionRect(&rectShot, &rectWell);
    size_t nColours = 0;
    const bool bSaved = kv_test::SaveScreen(rectShot, argv[1], &nColours);
    std::printf("%s: %d x %d, %u colours\n", argv[1], rectShot.Width(), rectShot.Height(), static_cast<unsigned>(nColours));
    Check(bSaved && nColours >= 8, "the picture shows the window and the pop-up");
    Check(pWell->GetSelectedColor() == RGB(0, 128, 0), "the pop-up starts at the button's colour");

    // 2. Esc.
    HWND hWell = pWell->m_hWnd;
    kv_test::RunInput([] { kv_test::SendKey(VK_ESCAPE); });
    Check(gone(hWell), "Esc closes the pop-up");
    Check(button.GetColor() == RGB(0, 128, 0) && host.m_nReports == 0, "Esc keeps the colour and tells nobody");

    // 3. A pick with the mouse: red (first cell of the third row).
    pWell = open();
    Check(pWell != nullptr, "the pop-up opens again");
    if (pWell) {
        hWell = pWell->m_hWnd;
        CPoint red = pWell->GetCellRect(0, 2).CenterPoint();
        pWell->ClientToScreen(&red);
        kv_test::RunInput([&] { kv_test::SendClick(red); });
        Check(gone(hWell), "a pick closes the pop-up");
        Check(button.GetColor() == RGB(255, 0, 0), "the button takes the picked colour");
        Check(host.m_nReports == 1 && host.m_lastId == ID_BUTTON && host.m_lastColour == RGB(255, 0, 0),
              "the parent is told the button's id and the colour");
    }

    // 4. Arrow keys and Enter: from red one to the right (light orange), one down (gold).
    pWell = open();
    if (pWell) {
        hWell = pWell->m_hWnd;
        kv_test::RunInput([] {
            kv_test::SendKey(VK_RIGHT);
            kv_test::SendKey(VK_DOWN);
            kv_test::SendKey(VK_RETURN);
        });
        Check(gone(hWell), "Enter closes the pop-up");
        Check(button.GetColor() == RGB(255, 204, 0), "the arrows moved to the colour Enter took");
    }

    // 5. A click elsewhere: closes the pop-up and reaches the window under the pointer.
    pWell = open();
    if (pWell) {
        hWell = pWell->m_hWnd;
        const COLORREF before = button.GetColor();
        kv_test::RunInput([&] { kv_test::SendClick(CentreOnScreen(&target)); });
        Check(gone(hWell), "a click elsewhere closes the pop-up");
        kv_test::PumpAppUntil([&] { return target.m_nClicks > 0; }, 2000);
        Check(target.m_nClicks == 1, "the click reaches the window under the pointer");
        Check(button.GetColor() == before, "a click elsewhere keeps the colour");
    }

    // 6. "Other...": the colour dialog (a stand-in) at the button's colour; OK takes its colour.
    COLORREF asked = CLR_INVALID;
    DTKChooseColorStep previous = DTKSetChooseColorStep([&](HWND, DWORD, COLORREF& colour) {
        asked = colour;
        colour = RGB(12, 34, 56);
        return TRUE;
    });
    pWell = open();
    if (pWell) {
        hWell = pWell->m_hWnd;
        const COLORREF before = button.GetColor();
        kv_test::RunInput([&] { kv_test::SendClick(CentreOnScreen(pWell->GetOtherButton())); });
        Check(gone(hWell), "the other-colour button closes the pop-up");
        kv_test::PumpAppUntil([&] { return button.GetColor() == RGB(12, 34, 56); }, 2000);
        Check(asked == before, "the colour dialog starts at the button's colour");
        Check(button.GetColor() == RGB(12, 34, 56), "the dialog's colour goes to the button");
    }
    DTKSetChooseColorStep(previous);

    // 7. The well in the window: a click picks, the arrows wrap through the custom cell.
    CPoint lastGrid = well.GetCellRect(7, 4).CenterPoint();
    well.ClientToScreen(&lastGrid);
    kv_test::RunInput([&] {
        kv_test::SendClick(lastGrid);
        kv_test::SendKey(VK_RIGHT);
    });
    Check(well.IsCustomCell(well.GetSelectedColumn(), well.GetSelectedRow()),
          "right from the last cell reaches the custom cell");
    kv_test::RunInput([] { kv_test::SendKey(VK_RIGHT); });
    Check(well.GetSelectedColumn() == 0 && well.GetSelectedRow() == 0, "right from the custom cell reaches the first cell");
    Check(host.m_lastId == ID_WELL && host.m_lastColour == RGB(0, 0, 0), "the well reports the colour the keys chose");

    host.DestroyWindow();
    if (!g_failure.empty()) kv_test::ReportFailure(argv[1], g_failure);
    return g_failure.empty() ? 0 : 1;
}
