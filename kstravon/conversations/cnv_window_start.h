// Cnv_Window_Start: the start of an entry's window for a call answer mode accepted without
// waiting for the window's frame (Cnv_Call_Receiver::beginCall). Answer mode goes on with the
// call meanwhile and asks, before it hands the call over or lets it go, whether the window
// came up.
#pragma once

class Cnv_Window_Start {
public:
    virtual ~Cnv_Window_Start() = default;
    // Waits until the window's start is over: true when the entry's window is up to take the
    // call; false when it could not start (the call is then cancelled and ended by whoever
    // holds it).
    virtual bool Wait() = 0;
};

// The entry's window was up when the call was accepted.
class Cnv_Window_Up : public Cnv_Window_Start {
public:
    bool Wait() override { return true; }
};
