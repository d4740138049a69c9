/*
 * Answers questions about a chat bar by window message, so that another process can read its
 * state. SetOn registers the question's message number and puts a counter in place of the bar's
 * beep sound; IsQuestion then recognises the message, and Answer has AnswerText build the text and
 * sends it to the asker. The switch, the message number and the beep count are shared by the whole
 * process.
 */
#include "chatwindow/gui_chat_test_answers.h"

#include <atomic>
#include <sstream>

#include "chatwindow/gui_chat_bar.h"
#include "chatwindow/gui_chat_rich_edit_control.h"

namespace Gui_Chat_Test_Answers {

namespace {

std::atomic<bool> g_on{false};
std::atomic<UINT> g_question{0};
std::atomic<int> g_beeps{0};
Gui_Chat_Bar::Beep_Sound_Call g_soundBefore = nullptr;

void CountBeep() { ++g_beeps; }

const char kHex[] = "0123456789ABCDEF";

}  // namespace

bool InstallWhenAsked() {
    char value[8] = "";
    // The call gives 0 for an unset or empty variable and the needed size for a value that does
    // not fit, so 1 to 7 characters switch the answers on, even "0".
    const DWORD length = ::GetEnvironmentVariableA(kSwitchVariable, value, sizeof value);
    if (length == 0 || length >= sizeof value) return false;
    SetOn(true);
    return true;
}

void SetOn(bool on) {
    // A second SetOn(true) would otherwise save CountBeep itself as the sound to put back.
    if (on == g_on.load()) return;
    if (on) {
        g_question = ::RegisterWindowMessageA(kQuestionMessage);
        g_soundBefore = Gui_Chat_Bar::setBeepSoundCall(&CountBeep);
    } else {
        Gui_Chat_Bar::setBeepSoundCall(g_soundBefore);
        g_soundBefore = nullptr;
    }
    g_on = on;
}

bool IsOn() { return g_on.load(); }

// RegisterWindowMessageA gives 0 on failure, and 0 is also WM_NULL, so a zero message must not
// match.
bool IsQuestion(UINT message) { return g_on.load() && message != 0 && message == g_question.load(); }

int BeepCount() { return g_beeps.load(); }

std::string AnswerText(Gui_Chat_Bar& bar, int question) {
    std::ostringstream out;
    if (question == HistoryRtf) {
        bar.getPaneControl(Gui_Chat_Bar::HistoryPane)->streamOut(out);
        std::string rtf = out.str();
        return rtf.substr(0, rtf.find('\0'));
    }
    if (question == State) {
        out << "open " << (bar.getChatTask().GetChannel() != nullptr ? 1 : 0) << "\n"
            << "connected " << (bar.isConnected() ? 1 : 0) << "\n"
            << "visible " << (bar.IsWindowVisible() ? 1 : 0) << "\n"
            << "glowing " << (bar.isGlowing() ? 1 : 0) << "\n"
            << "glows " << bar.getGlowCount() << "\n"
            << "beeps " << BeepCount() << "\n";
        CString input;
        bar.getPaneControl(Gui_Chat_Bar::InputPane)->GetWindowText(input);
        out << "input ";
        // Hexadecimal keeps line breaks in the input from splitting the line. The unsigned type
        // keeps the index in range: byte 0xE9 gives kHex[14] and kHex[9], "E9".
        for (unsigned char c : std::string(static_cast<const char*>(input))) out << kHex[c >> 4] << kHex[c & 15];
        out << "\n";
    }
    return out.str();
}

LRESULT Answer(Gui_Chat_Bar& bar, HWND asker, int question) {
    if (question != HistoryRtf && question != State) return 0;
    if (!::IsWindow(asker)) return 0;
    const std::string text = AnswerText(bar, question);
    COPYDATASTRUCT data = {};
    data.dwData = static_cast<ULONG_PTR>(question);
    data.cbData = static_cast<DWORD>(text.size());
    data.lpData = const_cast<char*>(text.data());
    DWORD_PTR result = 0;
    // Sent, not posted, because the text lives only until this function returns. The first value
    // tells whether the send completed, the second is the asker's own reply; both must be nonzero.
    const LRESULT sent = ::SendMessageTimeoutA(asker, WM_COPYDATA, reinterpret_cast<WPARAM>(bar.GetSafeHwnd()),
                                               reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000, &result);
    return sent != 0 && result != 0 ? 1 : 0;
}

}  // namespace Gui_Chat_Test_Answers
