// A chat bar docked in a frame of its own, for the chat window's tests: a connection whose
// status the test sets, the message boxes the bar would show (recorded and answered by the
// test), the beeps it would play, and its history read back from its RTF.
#pragma once

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chatwindow/gui_chat_bar.h"
#include "chatwindow/gui_chat_rich_edit_control.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "rtf_runs.h"
#include "support/frame_test_app.h"

namespace kv_test {

// The tests' base key (test_chatwindow.rc).
constexpr const char* kChatTestBaseKey = "Software\\Morvenhal\\KestravonChatWindowTest";

// A connection manager with the status the test gives it.
class Status_Cnt : public Cnt {
public:
    std::atomic<int> status{0};
    int GetStatus() override { return status.load(); }
    bool Dial() override { return true; }
};

// What the bar's boxes said, and the button each answers with.
struct Box_Record {
    static std::vector<std::string> texts;
    static int answer;
    static int WINAPI Show(HWND, LPCSTR text, LPCSTR, UINT, WORD) {
        texts.push_back(text);
        return answer;
    }
};

// The beeps the bar played, and how many of them came while its caption glowed.
struct Beep_Record {
    static std::atomic<int> count;
    static std::atomic<int> glowing;
    static Gui_Chat_Bar* bar;
    static void Play() {
        ++count;
        if (bar && bar->isGlowing()) ++glowing;
    }
};

class Chat_Bar_Frame {
public:
    // barFirst: the frame offers every command to the bar before its own routing, as an
    // entry's frame does.
    explicit Chat_Bar_Frame(const char* name, bool barFirst = false);
    ~Chat_Bar_Frame();

    // Types the text into the input pane and clicks the send button.
    void typeAndSend(const CString& text);
    std::vector<Rtf_Run> historyRuns();
    CString inputText();

    FrameTestApp app;
    Gui_MainFrame* frame = nullptr;
    std::unique_ptr<Gui_Chat_Bar> bar;

private:
    Gui_Message_Box::System_Call m_boxBefore;
    Gui_Chat_Bar::Beep_Sound_Call m_beepBefore;
};

// The history's text for lines shown one after the other: each starts a new line, and CR,
// LF and CR LF inside a line are each one line break.
std::string HistoryText(const std::vector<std::string>& lines);

}  // namespace kv_test
