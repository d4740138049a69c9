// Cnv_Call_Receiver: who takes an answered call over, the window thread of the caller's entry.
// The answering side asks it in two steps, so that the caller hears "success" only once
// someone will take the connection, and the connection is used by one side at a time:
//   acceptCall   before the answer goes out: the entry's window thread is ready (started when
//                it was not running) to take a call; false, and the caller gets 33695;
//   takeCall     after the answer went out and the answering side let go of the connection:
//                the thread owns it from now on (it ends it when the thread cannot use it);
//   cancelCall   the answer could not go out: the thread gets no call.
// A known caller over a socket is accepted with beginCall instead of acceptCall: the entry's
// window starts while answer mode runs the caller's authentication, and the call is handed
// over (takeCall) or let go (cancelCall) only once the window's start is over.
#pragma once

#include <afx.h>

#include <memory>

#include "conversations/cnv_window_start.h"

class Utl_HandOff;

class Cnv_Call_Receiver {
public:
    virtual ~Cnv_Call_Receiver() = default;
    // The entry's window thread is running.
    virtual bool isEntryWindowRunning(const CString& entryName) = 0;
    virtual bool acceptCall(const CString& entryName) = 0;
    // As acceptCall, without waiting for the entry's window: the call is counted as coming and
    // the window's start under way when this returns; the start's end is asked of the result.
    // Null, with nothing counted, when no start could be begun. A receiver that cannot start a
    // window on the side accepts the call as acceptCall does, its window up at once.
    virtual std::unique_ptr<Cnv_Window_Start> beginCall(const CString& entryName);
    virtual void takeCall(const CString& entryName, const Utl_HandOff& handOff) = 0;
    virtual void cancelCall(const CString& entryName) = 0;
};

inline std::unique_ptr<Cnv_Window_Start> Cnv_Call_Receiver::beginCall(const CString& entryName) {
    if (!acceptCall(entryName)) return nullptr;
    return std::unique_ptr<Cnv_Window_Start>(new Cnv_Window_Up);
}
