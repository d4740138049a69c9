// Shows a main frame of the program on a real (virtual) screen: a toolbar at the top, a
// captioned bar docked at the bottom that holds a two-pane rich-edit splitter with a toolbar
// in its caption (as the chat bar will), and below it a status bar, made last; saves what
// the screen shows of it as a 24-bit BMP for the record of a test run. Then drags the
// splitter's bar with real (synthetic) mouse input and checks that the split followed. Exits
// 0 when the picture shows the caption and the panes' coloured text, the status bar lies at
// the frame's bottom edge and the split moved, 1 otherwise (the reason beside the picture,
// in <file.bmp>.fail), 3 when the windows could not be made.
#include <afxext.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/gui/frames/gui_rich_edit_view.h"
#include "classes/win32/gui/bars/gui_splitter_control_bar.h"
#include "classes/win32/gui/bars/gui_toolbar.h"
#include "dtk_status_bar.h"
#include "gui_screenshot_ids.h"
#include "screen_capture.h"
#include "support/message_pump.h"

namespace {

const COLORREF kSpeakerRed = RGB(192, 0, 0);
const COLORREF kPeerBlue = RGB(0, 0, 192);

// The chat bar's shape: two rich-edit panes, the history above the input.
class Chat_Bar : public Gui_Splitter_ControlBar {
public:
    int getColumnCount() override { return 1; }
    int getRowCount() override { return 2; }
    CRuntimeClass* getPaneViewClass(int, int) override { return RUNTIME_CLASS(Gui_Rich_Edit_View); }
    CSize getPaneSize(int row, int, const CSize& available) override {
        return CSize(available.cx, row == 0 ? available.cy * 2 / 3 : available.cy - available.cy * 2 / 3);
    }
    Gui_Rich_Edit_Control* pane(int row) {
        auto* view = DYNAMIC_DOWNCAST(Gui_Rich_Edit_View, getSplitterFrame()->getPane(row, 0));
        return view ? view->getControl() : nullptr;
    }

protected:
    // The bar carries out the commands of its caption toolbar (send, chat, help).
    afx_msg void OnChatCommand(UINT) {}
    afx_msg void OnUpdateChatCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Chat_Bar, Gui_Splitter_ControlBar)
    ON_COMMAND_RANGE(ID_GUI_SHOT_FIRST, ID_GUI_SHOT_FIRST + 8, OnChatCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_GUI_SHOT_FIRST, ID_GUI_SHOT_FIRST + 8, OnUpdateChatCommand)
END_MESSAGE_MAP()

// The frame carries out every command of its toolbars.
class Shot_Frame : public Gui_MainFrame {
protected:
    afx_msg void OnShotCommand(UINT) {}
    afx_msg void OnUpdateShotCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Shot_Frame, Gui_MainFrame)
    ON_COMMAND_RANGE(ID_GUI_SHOT_FIRST, ID_GUI_SHOT_FIRST + 8, OnShotCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_GUI_SHOT_FIRST, ID_GUI_SHOT_FIRST + 8, OnUpdateShotCommand)
END_MESSAGE_MAP()

Gfc_CharFormat Coloured(COLORREF colour, bool bold) {
    Gfc_CharFormat format;
    format.cbSize = sizeof(CHARFORMATA);
    format.dwMask = CFM_COLOR | CFM_BOLD | CFM_FACE | CFM_SIZE;
    format.dwEffects = bold ? CFE_BOLD : 0;
    format.crTextColor = colour;
    format.yHeight = 200;
    lstrcpynA(format.szFaceName, "Arial", LF_FACESIZE);
    return format;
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

void Fail(const char* pszPicture, const std::string& reason) {
    if (FILE* file = std::fopen((std::string(pszPicture) + ".fail").c_str(), "w")) {
        std::fprintf(file, "%s\n", reason.c_str());
        std::fclose(file);
    }
}

int RowHeight(CSplitterWnd& splitter, int row) {
    int current = 0, minimum = 0;
    splitter.GetRowInfo(row, current, minimum);
    return current;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_main_frame_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("GuiMainFrameScreenshot");
    auto* pFrame = new Shot_Frame;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(Gui_Rich_Edit_View);
    if (!pFrame->Create(nullptr, "Kestravon - Ann", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr, nullptr, 0,
                        &context))
        return 3;
    app.m_pMainWnd = pFrame;
    pFrame->EnableDocking(CBRS_ALIGN_ANY);

    Gui_ToolBar standard;
    if (!standard.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC, AFX_IDW_TOOLBAR) ||
        !standard.LoadToolBar(IDR_GUI_SHOT_STANDARD))
        return 3;
    standard.SetWindowText("Kestravon");
    standard.setFlat(true);
    standard.EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBar(&standard, AFX_IDW_DOCKBAR_TOP);

    Chat_Bar chat;
    if (!chat.Create(pFrame, "Chat", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0, AFX_IDW_CONTROLBAR_FIRST + 0x20)) return 3;
    chat.setText("Chat with Ann");
    if (!chat.getToolBar()->LoadToolBar(IDR_GUI_SHOT_CHAT)) return 3;
    chat.getToolBar()->setFlat(true);
    chat.EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBarEx(&chat, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 230);

    DTKStatusBar status;
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_GUI_SHOT_LINK};
    if (!status.Create(pFrame) || !status.SetIndicators(indicators, 2)) return 3;
    status.SetPaneText(0, "Ready");

    pFrame->MoveWindow(40, 30, 700, 560);
    pFrame->ShowWindow(SW_SHOW);
    pFrame->SetForegroundWindow();
    pFrame->RecalcLayout();
    chat.setToolBarInCaption(true);

    Gui_Rich_Edit_Control* history = chat.pane(0);
    Gui_Rich_Edit_Control* input = chat.pane(1);
    auto* view = DYNAMIC_DOWNCAST(Gui_Rich_Edit_View, pFrame->GetActiveView());
    if (!history || !input || !view || !view->getControl()) return 3;
    view->getControl()->appendText("Drop files here to send them to Ann.", nullptr, false, false);
    const Gfc_CharFormat me = Coloured(kSpeakerRed, true), text = Coloured(RGB(0, 0, 0), false),
                         ann = Coloured(kPeerBlue, true);
    history->appendText("Me: ", &me, false, true);
    history->appendText("The cover note is on its way.", &text, false, true);
    history->appendText("\r\nAnn: ", &ann, false, true);
    history->appendText("Got it, thanks!", &text, false, true);
    history->appendText("\r\nMe: ", &me, false, true);
    history->appendText("Three more files follow tonight.", &text, false, true);
    input->appendText("See you", &text, false, false);
    Gui_Caption_Bar::makeActive(&chat.getCaptionBar());

    app.OnIdle(0);
    kv_test::PumpFor(1500);
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    kv_test::PumpFor(500);

    CRect rect, rectCaption, rectHistory, rectStatus, rectChat, rectClient;
    pFrame->GetWindowRect(&rect);
    status.GetWindowRect(&rectStatus);
    chat.GetWindowRect(&rectChat);
    pFrame->GetClientRect(&rectClient);
    pFrame->ClientToScreen(&rectClient);
    chat.getCaptionBar().GetWindowRect(&rectCaption);
    history->GetWindowRect(&rectHistory);
    const std::vector<DWORD> pixels = kv_test::ReadScreen(rect);
    size_t nColours = 0;
    const bool bSaved = kv_test::SaveScreen(rect, argv[1], &nColours);
    std::printf("%s: %d x %d, %u colours\n", argv[1], rect.Width(), rect.Height(), static_cast<unsigned>(nColours));
    const COLORREF activeCaption = ::GetSysColor(COLOR_ACTIVECAPTION);
    const int nCaption = kv_test::CountColour(pixels, rect, rectCaption, activeCaption);
    const int nRed = kv_test::CountColour(pixels, rect, rectHistory, kSpeakerRed);
    const int nBlue = kv_test::CountColour(pixels, rect, rectHistory, kPeerBlue);
    std::printf("active caption colour %d; red %d, blue %d in the history pane\n", nCaption, nRed, nBlue);

    // The drag: press on the bar between the two panes, move it 40 pixels up in steps,
    // release. The input comes from another thread while this one pumps.
    CSplitterWnd& splitter = chat.getSplitterFrame()->getSplitter();
    const int before = RowHeight(splitter, 0);
    CRect rectSplitter;
    splitter.GetWindowRect(&rectSplitter);
    const CPoint from(rectSplitter.left + rectSplitter.Width() / 2,
                      rectSplitter.top + before + splitter.GetSplitterBarHeight() / 2);
    const CPoint to = from - CSize(0, 40);
    std::atomic<bool> bDone{false};
    std::thread mouse([&] {
        SendMouse(from, 0);
        ::Sleep(200);
        SendMouse(from, MOUSEEVENTF_LEFTDOWN);
        ::Sleep(200);
        for (int step = 1; step <= 10; ++step) {
            SendMouse(from - CSize(0, 4 * step), 0);
            ::Sleep(30);
        }
        ::Sleep(200);
        SendMouse(to, MOUSEEVENTF_LEFTUP);
        ::Sleep(300);
        bDone = true;
    });
    kv_test::PumpUntil([&] { return bDone.load(); }, 20000);
    mouse.join();
    kv_test::PumpFor(300);
    const int after = RowHeight(splitter, 0);
    std::printf("the history pane was %d pixels high, %d after the drag\n", before, after);
    pFrame->DestroyWindow();

    std::string reason;
    if (!bSaved || nColours < 8) reason = "the picture is blank";
    else if (rectStatus.bottom != rectClient.bottom || rectChat.bottom > rectStatus.top)
        reason = "the status bar is not the bottom-most bar";
    else if (nCaption < 100) reason = "the chat bar's caption is not drawn as the active one";
    else if (nRed < 10 || nBlue < 10) reason = "the history pane does not show the speakers' colours";
    else if (after != before - 40) reason = "dragging the splitter's bar did not move the split";
    if (!reason.empty()) {
        Fail(argv[1], reason);
        return 1;
    }
    return 0;
}
