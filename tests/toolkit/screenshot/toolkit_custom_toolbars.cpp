// A demonstration frame with two customisable toolbars on a real (virtual) screen, driven
// with synthetic mouse input: the flat one (a gripper, hot tracking) and the raised one are
// pictured, then
// - a button pressed, the pointer moved off it and released gives no command;
// - a button released exactly on its right and bottom edge gives its command, one pixel
//   further gives none;
// - a check button clicked toggles every button of its id in both bars (they share a
//   toolbar manager) and clears their indeterminate state;
// - the layout saved (the bars' buttons in the registry) and loaded after the bars were set
//   back gives the same buttons in the same places;
// - in customise mode a button dragged from one bar onto the other moves there (pictured in
//   the middle of the drag);
// - outside customise mode with Alt held a button dragged onto the other bar moves there
//   (pictured in the middle of the drag), and with Ctrl as well one dragged onto no bar is
//   copied into a new floating toolbar, the copy cursor shown meanwhile (the keys held as
//   the program's thread sees them, the mouse real);
// - the bars are pictured again with large buttons (32 x 30 images);
// - the toolbar windows (Toolbars dialog and page, New Toolbar) over the same bars
//   (toolkit_toolbars_dialog_cases.h).
// Exits 0 when all of that holds and both pictures show something, 1 otherwise (the reasons
// beside the first picture, in <file.bmp>.fail), 3 when the frame could not be made.
#include <afxext.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "dtk_copy_cursor.h"
#include "dtk_custom_tool_bar.h"
#include "dtk_custom_tool_bar_info.h"
#include "dtk_dock_state.h"
#include "dtk_frame_wnd.h"
#include "dtk_tool_bar_manager.h"
#include "screen_capture.h"
#include "support/message_pump.h"
#include "toolkit_custom_toolbars_ids.h"
#include "toolkit_toolbars_dialog_cases.h"

namespace {

// Built-in bars: below the ids a toolbar manager gives the toolbars the user makes.
const UINT ID_BAR_STANDARD = AFX_IDW_CONTROLBAR_FIRST + 0x10;
const UINT ID_BAR_TOOLS = AFX_IDW_CONTROLBAR_FIRST + 0x11;

// Counts every command of the bars; Disconnect is greyed and Connect checked.
class DemoFrame : public DTKFrameWnd {
public:
    std::map<UINT, int> m_commands;

protected:
    afx_msg void OnDemoCommand(UINT nID) { ++m_commands[nID]; }
    afx_msg void OnUpdateDisconnect(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdateConnect(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DemoFrame, DTKFrameWnd)
    ON_COMMAND_RANGE(ID_DEMO_NEW, ID_DEMO_HELP, OnDemoCommand)
    ON_UPDATE_COMMAND_UI(ID_DEMO_DISCONNECT, OnUpdateDisconnect)
    ON_UPDATE_COMMAND_UI(ID_DEMO_CONNECT, OnUpdateConnect)
END_MESSAGE_MAP()

const std::vector<UINT> kStandardButtons = {ID_DEMO_NEW, ID_DEMO_OPEN, ID_DEMO_SAVE, 0, ID_DEMO_BOLD, 0, ID_DEMO_HELP,
                                            ID_DEMO_BOLD};
const std::vector<UINT> kToolsButtons = {ID_DEMO_SEND, 0, ID_DEMO_BOLD, ID_DEMO_CONNECT, ID_DEMO_DISCONNECT,
                                         ID_DEMO_PROPERTIES};

bool MakeBar(DTKCustomToolBar& bar, DemoFrame* pFrame, DTKToolBarManager* pManager, UINT nID, DWORD dwExStyle,
             const char* pszTitle, const std::vector<UINT>& buttons) {
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC | CBRS_BORDER_ANY |
                          CBRS_BORDER_3D;
    bar.m_pToolBarManager = pManager;
    if (!bar.Create(dwExStyle, pFrame, dwStyle, nID, pszTitle)) return false;
    pManager->ApplyBitmapToBar(&bar);
    bar.SetButtons(buttons.data(), static_cast<int>(buttons.size()));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    return true;
}

// Absolute mouse input in the 0 .. 65535 space of the primary screen.
void SendMouse(CPoint pt, DWORD dwFlags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((pt.x * 65535LL + (::GetSystemMetrics(SM_CXSCREEN) - 1) / 2) /
                                    (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = static_cast<LONG>((pt.y * 65535LL + (::GetSystemMetrics(SM_CYSCREEN) - 1) / 2) /
                                    (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | dwFlags;
    ::SendInput(1, &input, sizeof input);
}

// Keys held down as this thread sees them when the next press arrives, the pointer already
// at the press's point. Keys sent through SendInput do not stay down here: Wine's X11 driver
// takes the modifier keys' state from the X server again when the pointer moves, and the
// virtual screen's keyboard has none pressed.
void HoldKeys(std::initializer_list<int> keys, CPoint at) {
    SendMouse(at, 0);
    kv_test::PumpFor(200);
    BYTE state[256];
    ::GetKeyboardState(state);
    for (int vk : keys) state[vk] |= 0x80;
    ::SetKeyboardState(state);
}

void LetGoOfKeys(std::initializer_list<int> keys) {
    BYTE state[256];
    ::GetKeyboardState(state);
    for (int vk : keys) state[vk] &= ~0x80;
    ::SetKeyboardState(state);
}

// A press at from, moves in steps to to, a release there; this thread pumps meanwhile and
// calls watch after each round of messages; halfway is called on the input's thread halfway
// (this thread may then be in a loop of its own).
void Gesture(CPoint from, CPoint to, const std::function<void()>& watch = [] {},
             const std::function<void()>& halfway = [] {}) {
    std::atomic<bool> bDone{false};
    std::thread mouse([&] {
        SendMouse(from, 0);
        ::Sleep(150);
        SendMouse(from, MOUSEEVENTF_LEFTDOWN);
        ::Sleep(200);
        for (int step = 1; step <= 8; ++step) {
            SendMouse(from + CSize((to.x - from.x) * step / 8, (to.y - from.y) * step / 8), 0);
            ::Sleep(40);
            if (step == 6) {
                ::Sleep(200);
                halfway();
            }
        }
        ::Sleep(150);
        SendMouse(to, MOUSEEVENTF_LEFTUP);
        ::Sleep(250);
        bDone = true;
    });
    kv_test::PumpUntil([&] {
        watch();
        return bDone.load();
    }, 20000);
    mouse.join();
    kv_test::PumpFor(100);
}

// Button nIndex's rectangle on the screen, right and bottom edges as GetRect gives them.
CRect ScreenRect(const DTKCustomToolBar& bar, int nIndex) {
    CRect rect = bar.GetButton(nIndex)->GetRect();
    bar.ClientToScreen(&rect);
    return rect;
}

// The bar's buttons as "id@x,y" for comparing places.
std::string Places(const DTKCustomToolBar& bar) {
    std::string text;
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
        const DTKStdBtn* pBtn = bar.GetButton(i);
        text += std::to_string(pBtn->m_nID) + "@" + std::to_string(pBtn->m_x) + "," + std::to_string(pBtn->m_y) + " ";
    }
    return text;
}

bool Picture(CFrameWnd* pFrame, const std::string& path, std::string& failures) {
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kv_test::PumpFor(300);
    CRect rectShot;
    pFrame->GetWindowRect(&rectShot);
    size_t nColours = 0;
    const bool bSaved = kv_test::SaveScreen(rectShot, path.c_str(), &nColours);
    std::printf("%s: %d x %d, %u colours\n", path.c_str(), rectShot.Width(), rectShot.Height(),
                static_cast<unsigned>(nColours));
    if (!bSaved || nColours < 4) {
        failures += "the picture " + path + " is blank; ";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: toolkit_custom_toolbars <file.bmp>\n");
        return 2;
    }
    const std::string picture = argv[1];
    const std::string pictureLarge = picture.substr(0, picture.size() - 4) + "-large.bmp";
    CWinApp app("ToolkitCustomToolbars");
    app.SetRegistryKey("KvToolkitDemo");
    DTKToolBarManager manager;
    auto* pFrame = new DemoFrame;
    if (!pFrame->Create(nullptr, "Customisable toolbars", WS_OVERLAPPEDWINDOW, CRect(40, 40, 560, 360))) return 3;
    app.m_pMainWnd = pFrame;
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->SetControlBarManager(&manager);
    if (!manager.SetUp(pFrame, MAKEINTRESOURCE(IDR_DEMO_STANDARD), MAKEINTRESOURCE(IDR_DEMO_STANDARD_LARGE))) return 3;
    DTKCustomToolBar standard, tools;
    if (!MakeBar(standard, pFrame, &manager, ID_BAR_STANDARD, EXBS_FLATBORDERS | EXBS_GRIPPER, "Standard",
                 kStandardButtons) ||
        !MakeBar(tools, pFrame, &manager, ID_BAR_TOOLS, 0, "Tools", kToolsButtons))
        return 3;
    pFrame->DockControlBar(&standard, AFX_IDW_DOCKBAR_TOP);
    pFrame->DockControlBar(&tools, AFX_IDW_DOCKBAR_TOP);
    for (DTKCustomToolBar* pBar : {&standard, &tools})
        for (int i = 0; i < pBar->GetButtonCount(); ++i)
            if (pBar->GetButton(i)->m_nID == ID_DEMO_BOLD) pBar->GetButton(i)->m_nStyle |= DTKBS_CHECKSTYLE | DTKBS_INDETERMINATE;
    pFrame->ShowWindow(SW_SHOW);
    pFrame->SetForegroundWindow();
    pFrame->RecalcLayout();
    app.OnIdle(0);
    kv_test::PumpFor(800);

    std::string failures;
    // The flat bar's Save button hot under the pointer in the first picture.
    SendMouse(ScreenRect(standard, 2).CenterPoint(), 0);
    kv_test::PumpFor(400);
    const bool bHot = (standard.GetButton(2)->m_nStyle & DTKBS_HOT) != 0;
    if (!bHot) failures += "the flat bar's button under the pointer is not hot; ";
    Picture(pFrame, picture, failures);
    std::printf("Save hot at the picture: %d\n", (standard.GetButton(2)->m_nStyle & DTKBS_HOT) != 0);

    // Pressed, moved off, released: no command.
    bool bSawPressed = false;
    Gesture(ScreenRect(standard, 0).CenterPoint(), ScreenRect(standard, 0).CenterPoint() + CSize(0, 120),
            [&] { bSawPressed = bSawPressed || standard.m_nPressed == 0; });
    if (!bSawPressed) failures += "New was not pressed; ";
    if (pFrame->m_commands[ID_DEMO_NEW] != 0) failures += "New gave a command after the pointer left it; ";

    // Released on the right and bottom edge: the command; one pixel further: none.
    const CRect rectOpen = ScreenRect(standard, 1);
    Gesture(rectOpen.CenterPoint(), CPoint(rectOpen.right, rectOpen.bottom));
    if (pFrame->m_commands[ID_DEMO_OPEN] != 1)
        failures += "Open released on its edge gave " + std::to_string(pFrame->m_commands[ID_DEMO_OPEN]) + " commands; ";
    Gesture(rectOpen.CenterPoint(), CPoint(rectOpen.right + 1, rectOpen.bottom));
    if (pFrame->m_commands[ID_DEMO_OPEN] != 1) failures += "Open released past its edge gave a command; ";

    // The check button: the Bold buttons of both bars checked, no longer indeterminate.
    const CPoint bold = ScreenRect(standard, 4).CenterPoint();
    Gesture(bold, bold);
    app.OnIdle(0);
    if (pFrame->m_commands[ID_DEMO_BOLD] != 1) failures += "Bold gave no command; ";
    for (DTKStdBtn* pBtn : {standard.GetButton(4), standard.GetButton(7), tools.GetButton(2)}) {
        if ((pBtn->m_nStyle & (DTKBS_CHECKED | DTKBS_INDETERMINATE)) != DTKBS_CHECKED)
            failures += "a Bold button is not checked alone; ";
    }
    Gesture(bold, bold);
    if ((standard.GetButton(7)->m_nStyle | tools.GetButton(2)->m_nStyle) & (DTKBS_CHECKED | DTKBS_INDETERMINATE))
        failures += "Bold clicked again did not clear every Bold button; ";

    // Saved and loaded: the same buttons in the same places.
    standard.RemoveButton(0);
    standard.InsertButton(2, ID_DEMO_PROPERTIES, FALSE);
    tools.SetWindowText("Tools (edited)");
    pFrame->RecalcLayout();
    app.OnIdle(0);
    const std::string placesStandard = Places(standard), placesTools = Places(tools);
    DTKSaveFrameBarState(pFrame, &manager, "DemoBars");
    standard.SetButtons(kStandardButtons.data(), static_cast<int>(kStandardButtons.size()));
    tools.SetWindowText("Tools");
    pFrame->RecalcLayout();
    DTKLoadFrameBarState(pFrame, &manager, "DemoBars");
    pFrame->RecalcLayout();
    app.OnIdle(0);
    kv_test::PumpFor(200);
    CString title;
    tools.GetWindowText(title);
    if (Places(standard) != placesStandard)
        failures += "the loaded bar has " + Places(standard) + "instead of " + placesStandard + "; ";
    if (Places(tools) != placesTools) failures += "the loaded second bar moved its buttons; ";
    if (title != "Tools (edited)") failures += "the loaded title is " + std::string(title) + "; ";

    // Customise mode: Open dragged from the first bar onto the second bar's last button.
    manager.SetCustomizeMode(TRUE);
    const std::string pictureDrag = picture.substr(0, picture.size() - 4) + "-customise-drag.bmp";
    const int nOpen = standard.CommandToIndex(ID_DEMO_OPEN);
    const int nToolsBefore = tools.GetButtonCount();
    CRect rectFrame;
    pFrame->GetWindowRect(&rectFrame);
    size_t nDragColours = 0;
    if (nOpen < 0) {
        failures += "Open is not on the first bar to drag; ";
    } else {
        Gesture(ScreenRect(standard, nOpen).CenterPoint(), ScreenRect(tools, nToolsBefore - 1).CenterPoint(), [] {},
                [&] { kv_test::SaveScreen(rectFrame, pictureDrag.c_str(), &nDragColours); });
        std::printf("%s: %u colours\n", pictureDrag.c_str(), static_cast<unsigned>(nDragColours));
        if (nDragColours < 4) failures += "the picture in the middle of the drag is blank; ";
        if (standard.CommandToIndex(ID_DEMO_OPEN) >= 0) failures += "Open stayed on the first bar; ";
        if (tools.GetButtonCount() != nToolsBefore + 1 || tools.GetButton(nToolsBefore - 1)->m_nID != ID_DEMO_OPEN)
            failures += "Open is not before the second bar's last button; ";
    }
    manager.SetCustomizeMode(FALSE);
    if (tools.GetButton(nToolsBefore - 1)->m_nStyle & DTKBS_SELECTED) failures += "the selection stayed after customising; ";

    // Outside customise mode, Alt held: Save dragged onto the second bar's first button moves
    // there (pictured in the middle of the drag, selected while it moves), gives no command
    // and leaves no selection.
    const std::string pictureAlt = picture.substr(0, picture.size() - 4) + "-alt-drag.bmp";
    const int nSave = standard.CommandToIndex(ID_DEMO_SAVE);
    const int nSaveCommands = pFrame->m_commands[ID_DEMO_SAVE];
    size_t nAltColours = 0;
    bool bSelectedWhileDragging = false;
    if (nSave < 0) {
        failures += "Save is not on the first bar to drag; ";
    } else {
        const CPoint from = ScreenRect(standard, nSave).CenterPoint();
        HoldKeys({VK_MENU}, from);
        Gesture(from, ScreenRect(tools, 0).CenterPoint(), [] {}, [&] {
            bSelectedWhileDragging = (standard.GetButton(nSave)->m_nStyle & DTKBS_SELECTED) != 0;
            kv_test::SaveScreen(rectFrame, pictureAlt.c_str(), &nAltColours);
        });
        LetGoOfKeys({VK_MENU});
        std::printf("%s: %u colours\n", pictureAlt.c_str(), static_cast<unsigned>(nAltColours));
        if (nAltColours < 4) failures += "the picture in the middle of the Alt drag is blank; ";
        if (!bSelectedWhileDragging) failures += "the Alt-dragged button was not selected while it moved; ";
        if (standard.CommandToIndex(ID_DEMO_SAVE) >= 0) failures += "Save stayed on the first bar after the Alt drag; ";
        if (tools.GetButton(0)->m_nID != ID_DEMO_SAVE) failures += "Save is not first on the second bar after the Alt drag; ";
        if (pFrame->m_commands[ID_DEMO_SAVE] != nSaveCommands) failures += "the Alt drag gave Save's command; ";
        for (DTKCustomToolBar* pBar : {&standard, &tools})
            for (int i = 0; i < pBar->GetButtonCount(); ++i)
                if (pBar->GetButton(i)->m_nStyle & DTKBS_SELECTED) failures += "a selection stayed after the Alt drag; ";
        if (manager.IsCustomizeMode()) failures += "the Alt drag left customise mode on; ";
    }

    // Ctrl and Alt held: Help copied onto no bar shows the copy cursor while it moves and ends
    // in a new floating toolbar of its own; the first bar keeps its Help.
    const int nHelp = standard.CommandToIndex(ID_DEMO_HELP);
    HCURSOR hCopyCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCE(DTK_IDC_COPY_DRAG));
    HCURSOR hCursorWhileCopying = nullptr;
    CRect rectClient;
    pFrame->GetClientRect(&rectClient);
    pFrame->ClientToScreen(&rectClient);
    const CPoint empty(rectClient.CenterPoint().x, rectClient.bottom - 40);
    if (!hCopyCursor) failures += "the program has no copy cursor; ";
    if (nHelp < 0) {
        failures += "Help is not on the first bar to copy; ";
    } else {
        const CPoint from = ScreenRect(standard, nHelp).CenterPoint();
        HoldKeys({VK_CONTROL, VK_MENU}, from);
        Gesture(from, empty, [] {}, [&] {
            CURSORINFO info = {};
            info.cbSize = sizeof info;
            if (::GetCursorInfo(&info)) hCursorWhileCopying = info.hCursor;
        });
        LetGoOfKeys({VK_CONTROL, VK_MENU});
        if (hCursorWhileCopying != hCopyCursor) failures += "the copy cursor was not shown while copying; ";
        auto* pUser = dynamic_cast<DTKCustomToolBar*>(pFrame->GetControlBar(DTK_IDW_USER_TOOLBAR_FIRST));
        if (!pUser || pUser->GetButtonCount() != 1 || pUser->GetButton(0)->m_nID != ID_DEMO_HELP || !pUser->IsFloating())
            failures += "the copy dropped on no bar did not make a floating toolbar holding Help; ";
        if (standard.CommandToIndex(ID_DEMO_HELP) != nHelp) failures += "the copied Help left the first bar; ";
    }

    // Large buttons, through the manager.
    manager.SetLargeButtons(TRUE);
    pFrame->RecalcLayout();
    app.OnIdle(0);
    kv_test::PumpFor(300);
    if (standard.GetButton(0)->m_cx != 39 || standard.GetButton(0)->m_cy != 37) failures += "large buttons are not 39 x 37; ";
    SendMouse(CPoint(0, 0), 0);
    Picture(pFrame, pictureLarge, failures);
    // The toolbar windows' cases begin with the two built-in bars alone: the toolbar the copy
    // made goes, as the Toolbars dialog's Delete takes a user toolbar away.
    if (CControlBar* pCopied = pFrame->GetControlBar(DTK_IDW_USER_TOOLBAR_FIRST)) {
        pCopied->DestroyWindow();
        pFrame->RecalcLayout();
        kv_test::PumpFor(300);
    }
    RunToolbarsDialogCases(pFrame, manager, standard, tools, kStandardButtons, picture, failures);
    pFrame->DestroyWindow();
    if (!failures.empty()) {
        kv_test::ReportFailure(picture.c_str(), failures);
        return 1;
    }
    std::printf("all checks passed\n");
    return 0;
}
