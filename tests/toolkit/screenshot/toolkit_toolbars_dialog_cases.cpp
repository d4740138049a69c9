// The toolbar windows driven as a user would: each window runs modally on the program's
// thread while a second thread moves the mouse, clicks, types and drags, watching the
// windows; what it needs of the program's objects it reads on the program's thread (OnMain).
//   - the "Toolbars" dialog lists both bars; a built-in bar selected shows "&Reset" and a
//     disabled name field; "&New..." asks for a name ("New Toolbar", OK only with a name),
//     makes a user toolbar floating below the top dock bar and ends the dialog with 20584;
//   - opened again: the user bar selected shows "&Delete"; renaming it renames its floating
//     frame; a button dragged from a built-in bar onto it lands there; the frame's other
//     children stay disabled meanwhile; "&Reset" gives the built-in bar its default buttons;
//     "&Delete" destroys the user bar and takes it off the list; bars made and destroyed
//     meanwhile come and go on the list in the order of their ids;
//   - a toolbar's check cleared and ticked in the list hides and shows it;
//   - an option changed then Escape: not applied; changed then "&Close": applied;
//   - the property page in a sheet tells the sheet's other page of a cool-look change and the
//     sheet's OK applies it.
#include "toolkit_toolbars_dialog_cases.h"

#include <afxdlgs.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include "dtk_custom_tool_bar.h"
#include "dtk_tool_bar_manager.h"
#include "dtk_tool_bars_dialog.h"
#include "dtk_tool_bars_ids.h"
#include "real_input.h"
#include "screen_capture.h"

namespace {

const UINT kRunOnMain = WM_APP + 0x51;

// A hidden window of the program's thread that runs what the input thread hands it.
class MainThreadProbe : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kRunOnMain) {
            (*reinterpret_cast<const std::function<void()>*>(lParam))();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The input thread's side of a round: the windows found, the mouse and keys sent, the
// program's state read through the probe; failures are collected for the program's thread.
class Driver {
public:
    Driver(HWND hWndProbe, std::string& failures) : m_hWndProbe(hWndProbe), m_failures(failures) {}

    void OnMain(const std::function<void()>& fn) const {
        ::SendMessageA(m_hWndProbe, kRunOnMain, 0, reinterpret_cast<LPARAM>(&fn));
    }
    // what: a reason, or reasons each ending in "; ".
    void Fail(const std::string& what) {
        if (what.empty()) return;
        const std::string ended = what.size() >= 2 && what.compare(what.size() - 2, 2, "; ") == 0 ? what : what + "; ";
        OnMain([&] { m_failures += ended; });
    }
    // The visible dialog with the caption, waited for (null after 10 s).
    static HWND WaitForDialog(const char* pszCaption) {
        for (int i = 0; i < 500; ++i) {
            HWND hWnd = ::FindWindowA("#32770", pszCaption);
            if (hWnd && ::IsWindowVisible(hWnd)) return hWnd;
            ::Sleep(20);
        }
        return nullptr;
    }
    static bool WaitFor(const std::function<bool()>& done, DWORD ms = 5000) {
        const DWORD start = ::GetTickCount();
        while (!done()) {
            if (::GetTickCount() - start > ms) return false;
            ::Sleep(20);
        }
        return true;
    }
    static CPoint Centre(HWND hWndDialog, int nID) {
        CRect rect;
        ::GetWindowRect(::GetDlgItem(hWndDialog, nID), &rect);
        return rect.CenterPoint();
    }
    static std::string Text(HWND hWnd) {
        char text[256] = {};
        ::GetWindowTextA(hWnd, text, sizeof text);
        return text;
    }
    static std::string ItemText(HWND hWndDialog, int nID) { return Text(::GetDlgItem(hWndDialog, nID)); }
    // A click on the list's item nItem (its text, past the check box).
    static void ClickListItem(HWND hWndDialog, int nItem) {
        HWND hWndList = ::GetDlgItem(hWndDialog, IDC_DTK_TOOLBARS_LIST);
        RECT rect = {};
        ::SendMessageA(hWndList, LB_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(&rect));
        CPoint pt(rect.left + 40, (rect.top + rect.bottom) / 2);
        ::ClientToScreen(hWndList, &pt);
        kv_test::SendClick(pt);
    }
    // A click on the check box of the list's item nItem.
    static void ClickListCheck(HWND hWndDialog, int nItem) {
        HWND hWndList = ::GetDlgItem(hWndDialog, IDC_DTK_TOOLBARS_LIST);
        RECT rect = {};
        ::SendMessageA(hWndList, LB_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(&rect));
        CPoint pt(rect.left + (rect.bottom - rect.top) / 2, (rect.top + rect.bottom) / 2);
        ::ClientToScreen(hWndList, &pt);
        kv_test::SendClick(pt);
    }
    static int ListCount(HWND hWndDialog) {
        return static_cast<int>(::SendDlgItemMessageA(hWndDialog, IDC_DTK_TOOLBARS_LIST, LB_GETCOUNT, 0, 0));
    }
    static std::string ListText(HWND hWndDialog, int nItem) {
        char text[256] = {};
        ::SendDlgItemMessageA(hWndDialog, IDC_DTK_TOOLBARS_LIST, LB_GETTEXT, nItem, reinterpret_cast<LPARAM>(text));
        return text;
    }
    static void Type(const char* pszText) {
        for (const char* p = pszText; *p; ++p) kv_test::SendKey(static_cast<WORD>(::VkKeyScanA(*p) & 0xFF));
    }
    // A press at from, moves in steps to to, a release there.
    static void Drag(CPoint from, CPoint to) {
        kv_test::SendMouse(from, 0);
        ::Sleep(100);
        kv_test::SendMouse(from, MOUSEEVENTF_LEFTDOWN);
        ::Sleep(150);
        for (int step = 1; step <= 8; ++step) {
            kv_test::SendMouse(from + CSize((to.x - from.x) * step / 8, (to.y - from.y) * step / 8), 0);
            ::Sleep(40);
        }
        ::Sleep(100);
        kv_test::SendMouse(to, MOUSEEVENTF_LEFTUP);
        ::Sleep(150);
    }
    // The window out of the frame's way, at the right of the screen.
    static void MoveAside(HWND hWnd) {
        CRect rect;
        ::GetWindowRect(hWnd, &rect);
        ::SetWindowPos(hWnd, nullptr, std::min(600L, 1014L - rect.Width()), 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::Sleep(150);
    }
    static void Picture(HWND hWnd, const std::string& path, std::string& failures) {
        ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        CRect rect;
        ::GetWindowRect(hWnd, &rect);
        Picture(rect, path, failures);
    }
    static void Picture(const CRect& rect, const std::string& path, std::string& failures) {
        ::Sleep(300);
        size_t nColours = 0;
        const bool bSaved = kv_test::SaveScreen(rect, path.c_str(), &nColours);
        std::printf("%s: %d x %d, %u colours\n", path.c_str(), rect.Width(), rect.Height(), static_cast<unsigned>(nColours));
        if (!bSaved || nColours < 4) failures += "the picture " + path + " is blank; ";
    }

private:
    HWND m_hWndProbe;
    std::string& m_failures;
};

// Runs the dialog (caption pszCaption) modally on this thread while drive runs on a thread of
// its own; a dialog that drive left open (a step failed) is cancelled. The end code.
template <class Dialog>
INT_PTR RunModal(Dialog& dialog, const char* pszCaption, const std::function<void()>& drive) {
    std::thread input([&] {
        drive();
        // Ended by the last step, or not: cancelled after a while.
        Driver::WaitFor([&] {
            HWND hWnd = ::FindWindowA("#32770", pszCaption);
            return !hWnd || !::IsWindowVisible(hWnd);
        }, 3000);
        for (int i = 0; i < 100; ++i) {
            HWND hWnd = ::FindWindowA("#32770", "New Toolbar");
            if (!hWnd || !::IsWindowVisible(hWnd)) hWnd = ::FindWindowA("#32770", pszCaption);
            if (!hWnd || !::IsWindowVisible(hWnd)) break;
            ::PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
            ::Sleep(100);
        }
    });
    const INT_PTR nResult = dialog.DoModal();
    input.join();
    kv_test::PumpAppUntil([] { return false; }, 150);
    return nResult;
}

std::vector<UINT> ButtonIDs(const DTKCustomToolBar& bar) {
    std::vector<UINT> ids;
    for (int i = 0; i < bar.GetButtonCount(); ++i) ids.push_back(bar.GetButton(i)->m_nID);
    return ids;
}

DTKCustomToolBar* BarWithID(DTKToolBarManager& manager, UINT nID) {
    for (DTKCustomToolBar* pBar : manager.GetBars())
        if (pBar->m_hWnd && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID) return pBar;
    return nullptr;
}

// A page that keeps the style changes its sheet's toolbar page announces (it stands for
// another kind of page: it applies nothing of its own).
class RecordingPage : public DTKToolBarsPage {
public:
    using DTKToolBarsPage::DTKToolBarsPage;
    std::vector<std::pair<WPARAM, LPARAM>> m_styleChanges;

protected:
    void OnOK() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == DTKToolBarStyleChangingMessage()) m_styleChanges.emplace_back(wParam, lParam);
        return DTKToolBarsPage::WindowProc(message, wParam, lParam);
    }
};

std::string Base(const std::string& picture) { return picture.substr(0, picture.size() - 4); }

}  // namespace

void RunToolbarsDialogCases(CFrameWnd* pFrame, DTKToolBarManager& manager, DTKCustomToolBar& standard,
                            DTKCustomToolBar& tools, const std::vector<UINT>& standardButtons, const std::string& picture,
                            std::string& failures) {
    manager.SetButtonInfo(standard.GetDlgCtrlID(), standardButtons.data(), static_cast<int>(standardButtons.size()));
    MainThreadProbe probe;
    probe.CreateEx(0, AfxRegisterWndClass(0), "probe", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
    // A child of the frame that is not a bar: customising keeps it disabled.
    CWnd other;
    other.CreateEx(0, "BUTTON", "other", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(300, 200, 380, 230), pFrame, 0x3001);
    const HWND hWndOther = other.m_hWnd;
    Driver driver(probe.m_hWnd, failures);
    const UINT nUserBar = DTK_IDW_USER_TOOLBAR_FIRST;
    CRect rectTopDock;
    pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&rectTopDock);
    CString titleStandard, titleTools;
    standard.GetWindowText(titleStandard);
    tools.GetWindowText(titleTools);
    const std::string standardTitle(titleStandard), toolsTitle(titleTools);

    // ---- Round 1: the list, a built-in bar selected, a new toolbar -------------------------------------
    {
        DTKToolBarsDialog dialog(&manager);
        const INT_PTR nResult = RunModal(dialog, "Toolbars", [&] {
            HWND hWnd = Driver::WaitForDialog("Toolbars");
            if (!hWnd) return driver.Fail("the Toolbars dialog did not open");
            Driver::MoveAside(hWnd);
            if (Driver::ListCount(hWnd) != 2 || Driver::ListText(hWnd, 0) != standardTitle ||
                Driver::ListText(hWnd, 1) != toolsTitle)
                driver.Fail("the list does not hold Standard and Tools");
            if (!::IsWindowEnabled(pFrame->m_hWnd) || ::IsWindowEnabled(hWndOther))
                driver.Fail("the frame is not locked for customising");
            driver.OnMain([&] {
                if (!manager.IsCustomizeMode()) failures += "the dialog did not start customise mode; ";
            });
            Driver::ClickListItem(hWnd, 1);
            Driver::WaitFor([&] { return Driver::ItemText(hWnd, IDC_DTK_TOOLBARS_NAME) == toolsTitle; });
            if (Driver::ItemText(hWnd, IDC_DTK_TOOLBARS_NAME) != toolsTitle ||
                ::IsWindowEnabled(::GetDlgItem(hWnd, IDC_DTK_TOOLBARS_NAME)) ||
                Driver::ItemText(hWnd, IDC_DTK_TOOLBARS_RESET) != "&Reset")
                driver.Fail("a built-in bar selected does not show its name disabled and Reset");
            kv_test::SendClick(Driver::Centre(hWnd, IDC_DTK_TOOLBARS_NEW));
            HWND hWndNew = Driver::WaitForDialog("New Toolbar");
            if (!hWndNew) return driver.Fail("the New Toolbar dialog did not open");
            if (::IsWindowEnabled(::GetDlgItem(hWndNew, IDOK))) driver.Fail("OK is enabled without a name");
            Driver::Type("mine");
            Driver::WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(hWndNew, IDOK)) != FALSE; });
            std::string shots;
            Driver::Picture(hWndNew, Base(picture) + "-new-toolbar.bmp", shots);
            driver.Fail(shots);
            if (!::IsWindowEnabled(::GetDlgItem(hWndNew, IDOK))) driver.Fail("OK stays disabled with a name");
            kv_test::SendKey(VK_RETURN);
        });
        if (nResult != IDC_DTK_TOOLBARS_CUSTOMIZE)
            failures += "the dialog ended with " + std::to_string(nResult) + " after a new toolbar; ";
        DTKCustomToolBar* pMine = BarWithID(manager, nUserBar);
        CString title;
        if (pMine) pMine->GetWindowText(title);
        if (!pMine || title != "mine" || !pMine->IsFloating()) {
            failures += "no floating user toolbar \"mine\"; ";
        } else {
            CRect rect;
            pMine->GetDockingFrame()->GetWindowRect(&rect);
            if (rect.TopLeft() != CPoint(rectTopDock.left + 5, rectTopDock.bottom + 5))
                failures += "the new toolbar floats at " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "; ";
            if (!pMine->GetDockingFrame()->IsWindowVisible() || rect.Width() < 20 || rect.Height() < 20)
                failures += "the new toolbar's frame does not show (" + std::to_string(rect.Width()) + " x " +
                            std::to_string(rect.Height()) + "); ";
        }
        if (manager.IsCustomizeMode() || manager.IsFrameLocked() || !::IsWindowEnabled(hWndOther) ||
            !::IsWindowEnabled(pFrame->m_hWnd))
            failures += "customising did not end with the dialog; ";
    }

    // ---- Round 2: the user bar renamed, a button dragged onto it, Reset, Delete, Escape -------------
    DTKCustomToolBar* pMine = BarWithID(manager, nUserBar);
    const BOOL bLargeBefore = manager.GetLargeButtons();
    if (pMine) {
        const HWND hWndMineFrame = pMine->GetDockingFrame()->m_hWnd;
        DTKToolBarsDialog dialog(&manager);
        auto listChecks = [&](int nItem) { return dialog.GetLogic().GetList().GetCheck(nItem); };
        const INT_PTR nResult = RunModal(dialog, "Toolbars", [&] {
            HWND hWnd = Driver::WaitForDialog("Toolbars");
            if (!hWnd) return driver.Fail("the Toolbars dialog did not open again");
            Driver::MoveAside(hWnd);
            if (Driver::ListCount(hWnd) != 3 || Driver::ListText(hWnd, 2) != "mine")
                driver.Fail("the user toolbar is not last on the list");
            Driver::ClickListItem(hWnd, 2);
            if (!Driver::WaitFor([&] { return Driver::ItemText(hWnd, IDC_DTK_TOOLBARS_RESET) == "&Delete"; }))
                return driver.Fail("the user toolbar selected does not offer Delete");
            if (Driver::ItemText(hWnd, IDC_DTK_TOOLBARS_RESET) != "&Delete" ||
                !::IsWindowEnabled(::GetDlgItem(hWnd, IDC_DTK_TOOLBARS_NAME)) ||
                !::IsWindowEnabled(::GetDlgItem(hWnd, IDC_DTK_TOOLBARS_NAME_LABEL)))
                driver.Fail("the user toolbar selected does not offer Delete and its name");
            // Renamed: the name field's end, "2" typed.
            kv_test::SendClick(Driver::Centre(hWnd, IDC_DTK_TOOLBARS_NAME));
            kv_test::SendKey(VK_END);
            Driver::Type("2");
            Driver::WaitFor([&] { return Driver::Text(hWndMineFrame) == "mine2"; });
            if (Driver::Text(hWndMineFrame) != "mine2" || Driver::ListText(hWnd, 2) != "mine2" ||
                ::SendDlgItemMessageA(hWnd, IDC_DTK_TOOLBARS_LIST, LB_GETCURSEL, 0, 0) != 2)
                driver.Fail("the rename did not reach the floating frame and the list (\"" + Driver::Text(hWndMineFrame) +
                            "\")");
            // The standard bar's first button dragged onto the user bar.
            CPoint ptFrom, ptMine;
            UINT nDragged = 0;
            CRect rectShot;
            driver.OnMain([&] {
                int nFirst = 0;
                while (nFirst < standard.GetButtonCount() && standard.GetButton(nFirst)->IsSeparator()) ++nFirst;
                if (nFirst >= standard.GetButtonCount()) return;
                nDragged = standard.GetButton(nFirst)->m_nID;
                CRect rect = standard.GetButton(nFirst)->GetRect();
                standard.ClientToScreen(&rect);
                ptFrom = rect.CenterPoint();
                CRect rectMine;
                pMine->GetWindowRect(&rectMine);
                ptMine = rectMine.CenterPoint();
                CRect rectDialog;
                ::GetWindowRect(hWnd, &rectDialog);
                pFrame->GetWindowRect(&rectShot);
                rectShot.UnionRect(&rectShot, &rectDialog);
            });
            if (nDragged == 0) driver.Fail("the standard bar has no button to drag");
            Driver::Drag(ptFrom, ptMine);
            std::string shots;
            // Wine leaves a floating frame made while a modal dialog ran below its owner once
            // the owner is active again: raised for the picture.
            ::SetWindowPos(hWndMineFrame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            driver.OnMain([&] {
                // Laid out again, the frame keeps the new name.
                pMine->GetDockingFrame()->RecalcLayout();
                if (Driver::Text(hWndMineFrame) != "mine2")
                    failures += "the floating frame reads \"" + Driver::Text(hWndMineFrame) + "\" after a layout; ";
            });
            Driver::Picture(rectShot, Base(picture) + "-toolbars-dialog.bmp", shots);
            driver.Fail(shots);
            driver.OnMain([&] {
                if (pMine->GetButtonCount() != 1 || pMine->GetButton(0)->m_nID != nDragged)
                    failures += "the dragged button did not land on the user toolbar; ";
                if (standard.CommandToIndex(nDragged) >= 0) failures += "the dragged button stayed on its bar; ";
            });
            // Reset: the standard bar's default buttons again.
            Driver::ClickListItem(hWnd, 0);
            if (!Driver::WaitFor([&] { return Driver::ItemText(hWnd, IDC_DTK_TOOLBARS_RESET) == "&Reset"; }))
                return driver.Fail("the standard bar selected does not offer Reset");
            kv_test::SendClick(Driver::Centre(hWnd, IDC_DTK_TOOLBARS_RESET));
            driver.OnMain([&] {
                if (ButtonIDs(standard) != standardButtons) failures += "Reset did not give back the default buttons; ";
            });
            // Delete: the user bar destroyed and off the list.
            Driver::ClickListItem(hWnd, 2);
            if (!Driver::WaitFor([&] { return Driver::ItemText(hWnd, IDC_DTK_TOOLBARS_RESET) == "&Delete"; }))
                return driver.Fail("the user toolbar selected again does not offer Delete");
            kv_test::SendClick(Driver::Centre(hWnd, IDC_DTK_TOOLBARS_RESET));
            if (!Driver::WaitFor([&] { return Driver::ListCount(hWnd) == 2; }))
                driver.Fail("the deleted toolbar stayed on the list");
            if (Driver::ItemText(hWnd, IDC_DTK_TOOLBARS_RESET) != "&Reset")
                driver.Fail("after Delete the selection did not move to a built-in bar");
            // Bars made and destroyed while the dialog is up (as a copy dropped on nothing
            // makes one): the list keeps the ids' order, and a destroyed selected item
            // leaves the selection on the item before it.
            driver.OnMain([&] {
                manager.CreateUserToolBar(nullptr);                                // 59424 "ToolBar1"
                manager.CreateUserToolBar(nullptr);                                // 59425 "ToolBar2"
                BarWithID(manager, nUserBar)->DestroyWindow();
                manager.CreateUserToolBar("again");                                // 59424 once more
            });
            if (Driver::ListCount(hWnd) != 4 || Driver::ListText(hWnd, 2) != "again" || Driver::ListText(hWnd, 3) != "ToolBar2")
                driver.Fail("bars made while the dialog is up are not listed in the order of their ids");
            Driver::ClickListItem(hWnd, 3);
            Driver::WaitFor([&] { return Driver::ItemText(hWnd, IDC_DTK_TOOLBARS_NAME) == "ToolBar2"; });
            driver.OnMain([&] {
                if (listChecks(2) != 1 || listChecks(3) != 1) failures += "a new bar's item is not ticked; ";
                BarWithID(manager, nUserBar + 1)->DestroyWindow();
                BarWithID(manager, nUserBar)->DestroyWindow();
            });
            if (Driver::ListCount(hWnd) != 2 ||
                ::SendDlgItemMessageA(hWnd, IDC_DTK_TOOLBARS_LIST, LB_GETCURSEL, 0, 0) != 1 ||
                Driver::ItemText(hWnd, IDC_DTK_TOOLBARS_NAME) != toolsTitle)
                driver.Fail("destroying the selected bar did not select the one before it");
            // An option changed, then Escape.
            kv_test::SendClick(Driver::Centre(hWnd, IDC_DTK_TOOLBARS_LARGE));
            kv_test::SendKey(VK_ESCAPE);
        });
        if (nResult != IDCANCEL) failures += "Escape ended the dialog with " + std::to_string(nResult) + "; ";
        if (BarWithID(manager, nUserBar)) failures += "the deleted toolbar is still a bar of the frame; ";
        if (::IsWindow(hWndMineFrame) && ::IsWindowVisible(hWndMineFrame)) failures += "the deleted toolbar's frame shows; ";
        if (manager.GetLargeButtons() != bLargeBefore) failures += "a cancelled option was applied; ";
    }

    // ---- Round 3: an option changed, then Close ------------------------------------------------------------
    {
        DTKToolBarsDialog dialog(&manager);
        const INT_PTR nResult = RunModal(dialog, "Toolbars", [&] {
            HWND hWnd = Driver::WaitForDialog("Toolbars");
            if (!hWnd) return driver.Fail("the Toolbars dialog did not open a third time");
            Driver::MoveAside(hWnd);
            // The second bar's check box cleared: the bar hides; ticked: it shows again.
            Driver::ClickListCheck(hWnd, 1);
            if (!Driver::WaitFor([&] { return !::IsWindowVisible(tools.m_hWnd); }))
                driver.Fail("clearing a toolbar's check did not hide it");
            Driver::ClickListCheck(hWnd, 1);
            if (!Driver::WaitFor([&] { return ::IsWindowVisible(tools.m_hWnd) != FALSE; }))
                driver.Fail("ticking a toolbar's check did not show it");
            kv_test::SendClick(Driver::Centre(hWnd, IDC_DTK_TOOLBARS_LARGE));
            kv_test::SendClick(Driver::Centre(hWnd, IDOK));
        });
        if (nResult != IDOK) failures += "Close ended the dialog with " + std::to_string(nResult) + "; ";
        if (manager.GetLargeButtons() == bLargeBefore) failures += "the option was not applied on Close; ";
        const int cx = manager.GetLargeButtons() ? 39 : 23;
        if (standard.GetButtonCount() == 0 || standard.GetButton(0)->m_cx != cx) failures += "the bars' buttons did not change size; ";
    }

    // ---- The property page --------------------------------------------------------------------------------
    {
        CPropertySheet sheet("Customize", pFrame);
        DTKToolBarsPage page(&manager);
        RecordingPage listening(&manager);
        sheet.AddPage(&page);
        sheet.AddPage(&listening);
        const BOOL bCoolBefore = manager.GetCoolLook();
        const INT_PTR nResult = RunModal(sheet, "Customize", [&] {
            HWND hWnd = Driver::WaitForDialog("Customize");
            if (!hWnd) return driver.Fail("the sheet did not open");
            Driver::MoveAside(hWnd);
            // The second page made, then the first one shown again.
            driver.OnMain([&] { sheet.SetActivePage(1); });
            driver.OnMain([&] { sheet.SetActivePage(0); });
            HWND hWndPage = nullptr;
            driver.OnMain([&] { hWndPage = page.m_hWnd; });
            Driver::WaitFor([&] { return Driver::ListCount(hWndPage) == 2; });
            Driver::ClickListItem(hWndPage, 0);
            Driver::WaitFor([&] { return Driver::ItemText(hWndPage, IDC_DTK_TOOLBARS_NAME) == standardTitle; });
            std::string shots;
            Driver::Picture(hWnd, Base(picture) + "-toolbars-page.bmp", shots);
            driver.Fail(shots);
            kv_test::SendClick(Driver::Centre(hWndPage, IDC_DTK_TOOLBARS_COOLLOOK));
            driver.OnMain([&] {
                const LPARAM nState = bCoolBefore ? BST_UNCHECKED : BST_CHECKED;
                if (listening.m_styleChanges.size() != 1 || listening.m_styleChanges[0].first != DTK_TOOLBARSTYLE_COOLLOOK ||
                    listening.m_styleChanges[0].second != nState)
                    failures += "the other page did not hear of the cool look; ";
                if (manager.GetCoolLook() != bCoolBefore) failures += "the page applied the cool look before OK; ";
            });
            kv_test::SendClick(Driver::Centre(hWnd, IDOK));
        });
        if (nResult != IDOK) failures += "the sheet ended with " + std::to_string(nResult) + "; ";
        if (manager.GetCoolLook() == bCoolBefore) failures += "the sheet's OK did not apply the cool look; ";
    }
    other.DestroyWindow();
    probe.DestroyWindow();
}
