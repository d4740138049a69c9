// The mouse loop of a drag: a window takes the mouse, and the loop reads the thread's
// messages and hands each to the caller's step until the step ends it, Esc is pressed, the
// window loses the mouse or the program ends. The dock context's drag and resize, the
// toolkit's dock-bar splitter and the drop source's wait for the mouse to leave its start
// rectangle run on it; what each of them draws while the mouse moves is drawn on a context
// with an owner (KvDCEx, CClientDC), which the caller keeps around the loop.
#pragma once

#include "afxwin.h"

#include <functional>

// What a step makes of one message.
enum class KvCaptureVerdict {
    kUsed,      // the step took the message; the loop goes on
    kDispatch,  // not the step's: the message goes to its window, and the loop goes on
    kDone,      // the loop ends with what the step did (KvRunCaptureLoop answers TRUE)
    kCancel,    // the loop ends with nothing done (KvRunCaptureLoop answers FALSE)
};

// Takes the mouse for hWnd and runs the loop; TRUE when a step ended it (kDone). It answers
// FALSE, with nothing handed to the step, on Esc, when hWnd could not take the mouse or lost
// it (the message that showed it goes to its window), and when the program ends (the quit
// message is posted again for the real loop). However it ends, hWnd gives the mouse back.
BOOL KvRunCaptureLoop(HWND hWnd, const std::function<KvCaptureVerdict(const MSG&)>& step);

// A mouse message's point: the capturing window's client coordinates.
inline CPoint KvClientPointOf(const MSG& msg) {
    return CPoint(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
}
