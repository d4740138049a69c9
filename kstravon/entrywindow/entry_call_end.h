// What becomes of an entry's window when a call ends. A window answer mode opened for a call
// (one the user did not have open) goes with the call, unless something in it still waits for
// the user: the other side's chat text, a received note not yet seen (or its dialog open), a
// question or notice open on the window, a delivery queued or under way. A window the user
// opened, or took over by opening the entry while the call ran, stays.
#pragma once

struct Entry_Call_End_State {
    bool openedForCall = false;
    // A call is on the line again (a new one was taken over before this end was seen).
    bool callUnderWay = false;
    bool theirChatText = false;
    bool noteWaiting = false;
    bool questionOpen = false;
    bool deliveryQueued = false;
};

// Whether the window closes now.
bool Entry_ClosesAtCallEnd(const Entry_Call_End_State& state);
