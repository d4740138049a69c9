// Shows an entry's frame with its chat bar in the middle of a conversation on a real
// (virtual) screen: lines the user sent (in the user's font, black), lines of the other user
// (blue), the other user's beep glowing in the caption, and a line being typed. Saves what
// the screen shows as a 24-bit BMP for the record of a test run. Exits 0 when the picture
// shows both users' colours in the history, 1 otherwise (the reason beside the picture, in
// <file.bmp>.fail), 3 when the windows could not be made.
#include <afxext.h>

#include <cstdio>
#include <string>

#include "chat/request_chat.h"
#include "chatwindow/gui_chat_bar.h"
#include "chatwindow/gui_chat_ids.h"
#include "chatwindow/gui_chat_rich_edit_control.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "classes/win32/records/frm_system_stores.h"
#include "screen_capture.h"
#include "support/message_pump.h"

namespace {

class Connected_Cnt : public Cnt {
public:
    int GetStatus() override { return 1; }
};

void Silent() {}

void Fail(const char* picture, const std::string& reason) {
    if (FILE* file = std::fopen((std::string(picture) + ".fail").c_str(), "w")) {
        std::fprintf(file, "%s\n", reason.c_str());
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: chat_bar_screenshot <file.bmp>\n");
        return 2;
    }
    // The record stores a program registers while it starts.
    Frm_RegisterSystemStores();
    CWinApp app("ChatBarScreenshot");
    Gui_Chat_Bar::setBeepSoundCall(&Silent);
    auto* frame = new Gui_MainFrame(true);
    if (!frame->Create(nullptr, "Kestravon - Ann", WS_OVERLAPPEDWINDOW, CRect(40, 30, 640, 500))) return 3;
    app.m_pMainWnd = frame;
    frame->EnableDocking(CBRS_ALIGN_ANY);
    Connected_Cnt connection;
    Gui_Chat_Bar chat;
    if (!chat.Create(frame, "Chat", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0, AFX_IDW_CONTROLBAR_FIRST + 0x20)) return 3;
    chat.setEntryConnection(&connection, nullptr);
    chat.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBarEx(&chat, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 330);
    frame->ShowWindow(SW_SHOW);
    frame->SetForegroundWindow();
    frame->RecalcLayout();

    auto arrive = [&](int kind, const char* text) {
        chat.ShowChatRequest(Request_Chat(kind, text));
        kv_test::PumpPending();
    };
    auto send = [&](const char* text) {
        chat.getPaneControl(Gui_Chat_Bar::InputPane)->SetWindowText(text);
        chat.SendMessage(WM_COMMAND, ID_CHAT_SEND);
    };
    arrive(Request_Chat::Line, "Hello! Did the drawings arrive?");
    send("Yes, all three. The second one is \"final\"?");
    arrive(Request_Chat::Line, "It is. I'll send the price list next.");
    send("Thanks. Ready when you are.");
    arrive(Request_Chat::Opened, "");
    chat.getPaneControl(Gui_Chat_Bar::InputPane)->SetWindowText("See you tomorrow");

    app.OnIdle(0);
    kv_test::PumpFor(800);
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    kv_test::PumpFor(300);

    CRect rect, rectHistory;
    frame->GetWindowRect(&rect);
    chat.getPaneControl(Gui_Chat_Bar::HistoryPane)->GetWindowRect(&rectHistory);
    const std::vector<DWORD> pixels = kv_test::ReadScreen(rect);
    size_t colours = 0;
    const bool saved = kv_test::SaveScreen(rect, argv[1], &colours);
    const int black = kv_test::CountColour(pixels, rect, rectHistory, RGB(0, 0, 0));
    const int blue = kv_test::CountColour(pixels, rect, rectHistory, RGB(0, 0, 255));
    std::printf("%s: %d x %d, %u colours; black %d, blue %d in the history; glowing %d\n", argv[1], rect.Width(),
                rect.Height(), static_cast<unsigned>(colours), black, blue, chat.isGlowing() ? 1 : 0);
    chat.DestroyWindow();
    frame->DestroyWindow();

    std::string reason;
    if (!saved || colours < 4) reason = "the picture is blank";
    else if (black < 10 || blue < 10) reason = "the history does not show both users' colours";
    if (!reason.empty()) {
        Fail(argv[1], reason);
        return 1;
    }
    return 0;
}
