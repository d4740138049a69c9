// Cnt_Call_Receiver: hands calls answer mode accepted to the window thread of the caller's
// entry, whose frame (window class Aps_EntryWindowClass of the entry's name) takes it over as a
// connection command. An entry without a running window gets one started first.
#pragma once

#include <windows.h>

#include <afx.h>

#include <functional>

#include "conversations/cnv_call_receiver.h"

class Cnt_Call_Receiver : public Cnv_Call_Receiver {
public:
    // Starts the entry's window thread and returns once its frame exists (false when it
    // could not be started).
    using Entry_Window_Starter = std::function<bool(const CString& entryName)>;

    // How long a call waits for the entry's window to be open again when the one it was
    // accepted for went meanwhile, and how often it looks.
    static constexpr DWORD kWindowReopenMs = 2000;
    static constexpr DWORD kWindowReopenStepMs = 50;

    explicit Cnt_Call_Receiver(Entry_Window_Starter starter);

    // The window class of an entry's frame (Aps_EntryWindowClass).
    static CString FrameClassName(const CString& entryName);
    // The entry's frame among this process's windows (another process's frame of the class
    // is passed by: it could never claim a call posted to it).
    static HWND FindEntryFrame(const CString& entryName);

    // Calls accepted for an entry and not yet taken over by its window (or given up) keep the
    // window: a window opened for a call closes only through CloseUnlessCallsComing, which runs
    // close while no call is coming for the entry and holds off new ones until it has returned.
    // A call accepted meanwhile then finds the window gone and gets the entry's next one.
    static bool CloseUnlessCallsComing(const CString& entryName, const std::function<void()>& close);
    // Runs run while no call is coming for the entry, holding off new ones until it has
    // returned; false, without running it, while one is coming. A starting window thread
    // clears a stale mark of being on a call so: a call accepted for the entry marks it for
    // itself.
    static bool RunUnlessCallsComing(const CString& entryName, const std::function<void()>& run);
    static int CallsComing(const CString& entryName);
    // The entry's window has taken a call handed to it (or ended it): it is no longer coming
    // (Cnt_Take_Over tells it for a call it posted).
    static void CallTakenOver(const CString& entryName);

    // The entry's frame is among this process's windows, or a call accepted for the entry has
    // its window still starting (the call is coming).
    bool isEntryWindowRunning(const CString& entryName) override;
    bool acceptCall(const CString& entryName) override;
    // Counts the call as coming and starts the entry's window on a worker (Cnt_Window_Start)
    // unless its frame is up. A call whose window did not start stays counted until it is
    // cancelled (cancelCall), as any call accepted and not taken.
    std::unique_ptr<Cnv_Window_Start> beginCall(const CString& entryName) override;
    // Posts the take-over to the entry's frame with a copy of the hand-off (Cnt_Take_Over: the
    // frame's thread claims it, or ends it with the thread). When the frame is gone (a window
    // opened for the last call closed since), the entry's window is started again; when none
    // can be had, the call is ended here, so that nobody is left holding it.
    void takeCall(const CString& entryName, const Utl_HandOff& handOff) override;
    // The call accepted for the entry is not handed over: its window hears of it as of a call
    // that ended.
    void cancelCall(const CString& entryName) override;

private:
    Entry_Window_Starter m_starter;
};
