// Cnt_Entry_Window: what an entry's connection manager (Cnt_KV) asks of the entry it serves, the
// entry's window thread and its main frame. The thread owns the manager, the entry's link and
// its task thread, and implements this for it; the manager keeps it by reference for its life.
//
// Threads: PostConnectionCommand runs on any thread (the conversation, task, channel and link
// threads of the entry reach the manager only through it); everything else is called on the
// entry's window thread.
#pragma once

#include <windows.h>

#include <afx.h>

class Deploy_Sync;
class Deploy_Task;
class Link;

class Cnt_Entry_Window {
public:
    // The frame's private messages the connection uses: a connection command (WPARAM the
    // command, LPARAM its argument) for the manager's CntCmd, and the show (LPARAM non-zero)
    // or hide (0) of a popup window (WPARAM its HWND) together with the frame.
    static constexpr UINT kConnectionCommandMessage = 0x502;
    static constexpr UINT kShowPopupMessage = 0x506;

    virtual ~Cnt_Entry_Window() = default;

    // The entry's name, the key of its record and the qualifier of its settings tables.
    virtual CString GetEntryKey() = 0;
    // The entry's main frame: the parent of the connection's dialogs. Null while it has none.
    virtual HWND GetFrameWindow() = 0;
    // The id of the entry's window thread (the manager's own thread).
    virtual DWORD GetWindowThreadId() = 0;

    // Posts kConnectionCommandMessage to the frame. False when the frame is gone or the post
    // failed: the caller then still owns what the argument points to.
    virtual bool PostConnectionCommand(WPARAM command, LPARAM argument) = 0;
    // Shows or hides the popup window with the frame (kShowPopupMessage, sent).
    virtual void ShowPopupWithFrame(HWND popup, bool show) = 0;

    // The entry's link and task thread (owned by the window thread).
    virtual Link& GetLink() = 0;
    virtual Deploy_Task& GetDeployTask() = 0;
    // The link's "SyncChannel" task is about to open: the requests it delivers, which may come
    // at once, find the entry from now on.
    virtual void SyncTaskOpening(Deploy_Sync& sync) = 0;
    // The link is up: the frame's chat bar opens its "Chat" task on it.
    virtual void GiveLink(Link& link) = 0;
    // The link is about to stop: the chat bar closes its "Chat" task.
    virtual void DropLink() = 0;
    // The status bar shows the idle text.
    virtual void ShowIdleStatus() = 0;
    // The entry's record is marked connected (or not) and saved, under the entry
    // lock (deliveryentry/entry_record_lock.h).
    virtual void SetEntryConnected(bool connected) = 0;
};
