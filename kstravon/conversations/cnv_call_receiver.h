// Cnv_Call_Receiver: who takes an answered call over, the window thread of the caller's entry.
// The answering side asks it in two steps, so that the caller hears "success" only once
// someone will take the connection, and the connection is used by one side at a time:
//   acceptCall   before the answer goes out: the entry's window thread is ready (started when
//                it was not running) to take a call; false, and the caller gets 33695;
//   takeCall     after the answer went out and the answering side let go of the connection:
//                the thread owns it from now on (it ends it when the thread cannot use it);
//   cancelCall   the answer could not go out: the thread gets no call.
#pragma once

#include <afx.h>

class Utl_HandOff;

class Cnv_Call_Receiver {
public:
    virtual ~Cnv_Call_Receiver() = default;
    // The entry's window thread is running.
    virtual bool isEntryWindowRunning(const CString& entryName) = 0;
    virtual bool acceptCall(const CString& entryName) = 0;
    virtual void takeCall(const CString& entryName, const Utl_HandOff& handOff) = 0;
    virtual void cancelCall(const CString& entryName) = 0;
};
