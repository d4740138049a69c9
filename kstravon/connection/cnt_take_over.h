// Cnt_Take_Over: an accepted call posted to an entry's frame for its window to take over
// (kConnectionCommandMessage, Cnt_KV::kTakeOverCommand). The message carries only a number:
// the call itself stays in a process-wide table until the frame's thread claims it by that
// number. A window that ends before it handled the message (closed by its user, ended with
// the program) would otherwise lose the call with the message: the connection would stay
// open and the call counted as coming for its entry, holding the entry's windows open and
// turning its next calls away. The window thread ends what was posted to it and not claimed
// once its frame is gone (EndUnclaimed): every call posted has exactly one end.
//
// Threads: Post runs on any thread; Claim and EndUnclaimed on the frame's own thread.
#pragma once

#include <windows.h>

#include <afx.h>

#include <memory>

class Utl_HandOff;

class Cnt_Take_Over {
public:
    // Posts the take-over of the call to the frame. comingFor: the entry the call is counted
    // as coming for (Cnt_Call_Receiver::CallsComing), empty when it is not counted; the count
    // goes when the call is claimed or ended here. True, with handOff now the table's, when
    // the frame took the message; false, with handOff still the caller's, when the frame is
    // gone (or is no window of this process).
    static bool Post(HWND frame, std::unique_ptr<Utl_HandOff>& handOff, const CString& comingFor);
    // On the frame's thread, for the message's LPARAM: the call, now the caller's; null when
    // no call of that number waits for this thread.
    static std::unique_ptr<Utl_HandOff> Claim(LPARAM posted);
    // On a window thread that ends, once its frame is gone (no post to it can succeed any
    // more): the calls posted to it and never claimed are ended (a socket closed, a modem call
    // hung up) and no longer counted as coming. Their number.
    static int EndUnclaimed();
    // The calls posted to the thread and not claimed yet.
    static int Unclaimed(DWORD threadId);
};
