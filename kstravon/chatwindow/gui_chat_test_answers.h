// Gui_Chat_Test_Answers: what a chat bar tells a test that drives the program from another
// process (two copies of the program chatting). Off unless the environment variable
// KESTRAVON_CHAT_TEST_ANSWERS is set when the program starts; then
//   - the other user's beep is counted instead of played (there is no one to hear it), and
//   - each chat bar answers the registered message "Kestravon_Chat_Test_Question" (WPARAM: the
//     asking window, LPARAM: the question) by sending the answer to the asking window as
//     WM_COPYDATA (dwData: the question) before it returns 1.
// The answers are read from the bar's own windows and task, so they say what a user sees.
#pragma once

#include <windows.h>

#include <string>

class Gui_Chat_Bar;

namespace Gui_Chat_Test_Answers {

constexpr const char* kSwitchVariable = "KESTRAVON_CHAT_TEST_ANSWERS";
constexpr const char* kQuestionMessage = "Kestravon_Chat_Test_Question";

enum Question {
    // The history pane's RTF as the control streams it out.
    HistoryRtf = 1,
    // Lines "name value": open (the "Chat" task has its channel), connected, visible, glowing,
    // glows (times the caption began to glow), beeps (the other user's beeps heard), input
    // (the text in the input pane, its bytes in hexadecimal).
    State = 2,
};

// At the program's start: switched on when the environment asks for it. True when on.
bool InstallWhenAsked();
// Switches the answers on or off (tests in one process); the beep sound is counted while on.
void SetOn(bool on);
bool IsOn();

// Whether the message is the question (never while off).
bool IsQuestion(UINT message);
// The answer to the question, as sent to the asker.
std::string AnswerText(Gui_Chat_Bar& bar, int question);
// Sends the answer; 1 when it reached the asker, 0 for an unknown question or a gone asker.
LRESULT Answer(Gui_Chat_Bar& bar, HWND asker, int question);

// The beeps counted while on.
int BeepCount();

}  // namespace Gui_Chat_Test_Answers
