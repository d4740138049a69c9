/*
 * Builds a main frame with a docked chat bar for one test and takes both down again, with the
 * message box and beep calls swapped for recorders while the fixture lives. The constructor resets
 * the static records, so texts and counts start fresh with each fixture, and two fixtures alive
 * together would share them. Tests drive the bar through its input pane and the send command, then
 * read the outcome from the records or from the history's RTF.
 */
#include "chat_bar_fixture.h"

#include <gtest/gtest.h>

#include "chatwindow/gui_chat_ids.h"
#include "chatwindow/gui_chat_rich_edit_view.h"
#include "support/message_pump.h"

namespace kv_test {

std::vector<std::string> Box_Record::texts;
int Box_Record::answer = IDNO;
std::atomic<int> Beep_Record::count{0};
std::atomic<int> Beep_Record::glowing{0};
Gui_Chat_Bar* Beep_Record::bar = nullptr;

namespace {

// A frame that offers its commands to its chat bar first.
class Bar_First_Frame : public Gui_MainFrame {
public:
    explicit Bar_First_Frame(std::unique_ptr<Gui_Chat_Bar>& bar) : Gui_MainFrame(true), m_bar(bar) {}
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (m_bar && m_bar->GetSafeHwnd() && m_bar->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
        return Gui_MainFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

private:
    // A reference to the fixture's own pointer, because the frame is made before the bar: it is
    // empty at first and sees the bar as soon as the fixture sets it.
    std::unique_ptr<Gui_Chat_Bar>& m_bar;
};

}  // namespace

// Both calls are swapped before the bar exists, so nothing it does can open a real box or play a
// sound. The calls they replace are kept for the destructor to put back.
Chat_Bar_Frame::Chat_Bar_Frame(const char* name, bool barFirst)
    : app(name),
      m_boxBefore(Gui_Message_Box::setSystemCall(&Box_Record::Show)),
      m_beepBefore(Gui_Chat_Bar::setBeepSoundCall(&Beep_Record::Play)) {
    // Each bar starts from the default fonts (a bar stores its settings when it goes).
    ::RegDeleteTreeA(HKEY_CURRENT_USER, CString(kChatTestBaseKey) + Gui_Chat_Settings::kTableName);
    Box_Record::texts.clear();
    Box_Record::answer = IDNO;
    Beep_Record::count = 0;
    Beep_Record::glowing = 0;
    frame = barFirst ? new Bar_First_Frame(bar) : new Gui_MainFrame(true);
    frame->Create(nullptr, name, WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 440));
    app.m_pMainWnd = frame;
    frame->EnableDocking(CBRS_ALIGN_ANY);
    bar = std::make_unique<Gui_Chat_Bar>();
    if (!bar->Create(frame, "Chat", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0, AFX_IDW_CONTROLBAR_FIRST + 0x70))
        ADD_FAILURE() << "the chat bar was not made";
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBarEx(bar.get(), AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 300);
    frame->RecalcLayout();
    frame->ShowWindow(SW_SHOW);
    PumpPending();
    Beep_Record::bar = bar.get();
}

Chat_Bar_Frame::~Chat_Bar_Frame() {
    // Cleared before the bar goes, so that a beep played during the teardown does not ask a
    // destroyed bar whether it glows.
    Beep_Record::bar = nullptr;
    if (bar->m_hWnd) bar->DestroyWindow();
    bar.reset();
    // The main window going would end the thread's message loops of the tests after it.
    app.m_pMainWnd = nullptr;
    if (frame->m_hWnd) frame->DestroyWindow();
    PumpPending();
    Gui_Chat_Bar::setBeepSoundCall(m_beepBefore);
    Gui_Message_Box::setSystemCall(m_boxBefore);
}

void Chat_Bar_Frame::typeAndSend(const CString& text) {
    bar->getPaneControl(Gui_Chat_Bar::InputPane)->SetWindowText(text);
    bar->SendMessage(WM_COMMAND, ID_CHAT_SEND);
}

std::vector<Rtf_Run> Chat_Bar_Frame::historyRuns() {
    std::ostringstream out;
    bar->getPaneControl(Gui_Chat_Bar::HistoryPane)->streamOut(out);
    std::string rtf = out.str();
    // Keeps what comes before the first NUL; without one, find gives npos and the whole text
    // stays.
    rtf = rtf.substr(0, rtf.find('\0'));
    std::vector<Rtf_Run> runs = RtfRuns(rtf);
    // The document's own end of paragraph closes every history.
    if (!runs.empty() && !runs.back().text.empty() && runs.back().text.back() == '\n') runs.back().text.pop_back();
    // A run that held nothing but the closing break is dropped, so an empty history reads as no
    // runs at all.
    if (!runs.empty() && runs.back().text.empty()) runs.pop_back();
    return runs;
}

CString Chat_Bar_Frame::inputText() {
    CString text;
    bar->getPaneControl(Gui_Chat_Bar::InputPane)->GetWindowText(text);
    return text;
}

std::string HistoryText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += '\n';
        for (size_t i = 0; i < line.size(); ++i) {
            // In "a\r\nb" the CR is passed over and the LF adds the one break; a CR on its own
            // becomes "\n" below.
            if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n') continue;
            text += line[i] == '\r' ? '\n' : line[i];
        }
    }
    return text;
}

}  // namespace kv_test
