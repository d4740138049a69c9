// The class library's own window messages (0x0360-0x037F). Frames, bars, views and
// sockets talk to each other through them; programs may send or handle them as well.
#pragma once

#include <windows.h>

#define WM_QUERYAFXWNDPROC  0x0360  // answered with 1 by every window of the class library
#define WM_SIZEPARENT       0x0361  // a frame asks its bars to take their share of its client area
#define WM_SETMESSAGESTRING 0x0362  // show a prompt (string id in wParam, or text in lParam) in the status line
#define WM_IDLEUPDATECMDUI  0x0363  // idle time: update the enabled/checked state of command sources (wParam TRUE: disable unhandled)
#define WM_INITIALUPDATE    0x0364  // a view's first update after its frame was created
#define WM_COMMANDHELP      0x0365  // F1 pressed: show help for the window (lParam help context)
#define WM_HELPHITTEST      0x0366  // help mode: which help context lies under the point in lParam
#define WM_EXITHELPMODE     0x0367  // leave context-help mode
#define WM_RECALCPARENT     0x0368  // a bar's size changed: the frame lays out again
#define WM_SIZECHILD        0x0369  // an in-place frame resizes its child
#define WM_KICKIDLE         0x036A  // wakes a modal loop for idle processing; never dispatched
#define WM_QUERYCENTERWND   0x036B  // which window should a dialog centre on
#define WM_DISABLEMODAL     0x036C  // may this window be disabled while a modal box runs
#define WM_FLOATSTATUS      0x036D  // a floating bar's frame shows or hides its caption state
#define WM_ACTIVATETOPLEVEL 0x036E  // WM_ACTIVATEAPP, forwarded down to top-level frames
#define WM_SOCKET_NOTIFY    0x0373  // a socket event delivered to the hidden socket window
#define WM_SOCKET_DEAD      0x0374  // a socket was closed while events were pending
#define WM_POPMESSAGESTRING 0x0375  // restore the status line text saved before WM_SETMESSAGESTRING

// Flags of CWnd::RunModalLoop.
#define MLF_NOIDLEMSG     0x0001  // do not send WM_ENTERIDLE to the owner
#define MLF_NOKICKIDLE    0x0002  // do not send WM_KICKIDLE to the window itself
#define MLF_SHOWONIDLE    0x0004  // show the window at the first idle moment
