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

    explicit Cnt_Call_Receiver(Entry_Window_Starter starter);

    // The window class of an entry's frame (Aps_EntryWindowClass).
    static CString FrameClassName(const CString& entryName);
    // The entry's frame among this process's windows (another process's frame of the class
    // is passed by: it is handed heap pointers).
    static HWND FindEntryFrame(const CString& entryName);

    bool isEntryWindowRunning(const CString& entryName) override;
    bool acceptCall(const CString& entryName) override;
    // Posts the take-over to the entry's frame with a copy of the hand-off; when the frame is
    // gone the call is ended here, so that nobody is left holding it.
    void takeCall(const CString& entryName, const Utl_HandOff& handOff) override;
    void cancelCall(const CString& entryName) override;

private:
    Entry_Window_Starter m_starter;
};
