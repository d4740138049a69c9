// Entry_Progress_Window: one file exchange's progress window as the exchange's display sees it,
// shown as the entry's transfer progress dialog (Xfr_Progress, "Sending to <entry>" or
// "Receiving from <entry>").
//
// The display asks for the window on a task thread and writes its figures from there; the
// dialog itself is made, refreshed and destroyed on the entry's window thread only, by steps
// posted to a window of that thread (the courier), so no task thread ever touches a dialog the
// window thread may be destroying. The figures stay here under their own lock; a refresh
// copies the changed ones into the dialog's state block. Refreshes asked for while one is
// still on its way are folded into it.
//
// The dialog's Cancel reaches the display for as long as the display holds this window; its
// disconnect box reads and sets the connection's stay-connected flag (window thread).
#pragma once

#include <windows.h>

#include <afx.h>

#include <atomic>
#include <memory>

#include "classes/base/osc_sync.h"
#include "classes/base/osc_thread_safety.h"
#include "fileexchange/fileexchange_progress_window.h"
#include "xfrprogress/xfr_progress.h"

class Cnt;

class Entry_Progress_Window : public FileExchange_Progress_Window,
                              public Xfr_Progress_Owner,
                              public std::enable_shared_from_this<Entry_Progress_Window> {
public:
    // The steps posted to the courier: WPARAM the step, LPARAM a heap
    // std::shared_ptr<Entry_Progress_Window>, which the courier's OnCourierMessage deletes.
    enum Step : WPARAM { kMake = 1, kRefresh = 2, kClose = 3 };

    // What the dialog shows of the entry; the frame is the dialog's parent and hears 0x506,
    // the connection (used on the window thread only) holds the stay-connected flag.
    struct Entry_Side {
        CString entryName;
        HWND frame = nullptr;
        Cnt* connection = nullptr;
        bool placedTheCall = false;
    };

    // The display is not owned; it lets go of this window (PostClose) before it goes.
    Entry_Progress_Window(FileExchange_Display& display, bool sending, const Entry_Side& entry, HWND courier,
                          UINT courierMessage);
    ~Entry_Progress_Window() override;
    Entry_Progress_Window(const Entry_Progress_Window&) = delete;
    Entry_Progress_Window& operator=(const Entry_Progress_Window&) = delete;

    // Asks the window thread to make the dialog; false when the courier cannot take it.
    bool RequestMake();
    // The courier's handling of a step (window thread): runs it and frees the pointer.
    static void OnCourierMessage(WPARAM step, LPARAM pointer);
    // Frees the steps still waiting in the courier's queue (when the courier goes).
    static void DropPosted(HWND courier, UINT courierMessage);

    // ---- FileExchange_Progress_Window (any thread) -----------------------------------------
    bool Exists() const override { return m_exists; }
    bool WaitUntilMade(DWORD timeoutMs) override;
    void UpdateFigures(const std::function<void(FileExchange_Progress_Figures&)>& change) override;
    void PostRefresh() override;
    void PostClose() override;

    // ---- Xfr_Progress_Owner (window thread) ----------------------------------------------
    void CancelExchange() override;
    CString GetEntryName() override { return m_entry.entryName; }
    bool PlacedTheCall() override { return m_entry.placedTheCall; }
    bool IsStayingConnected() override;
    void StayConnected(bool stay) override;
    HWND GetEntryFrame() override { return m_entry.frame; }

    // The dialog while it is open (window thread), else null.
    Xfr_Progress* GetDialog() const;

    // What the dialog's state block takes of the figures marked changed: sending, the file's
    // name on the first line; receiving, the announced name there and the local path on the
    // second; the first flag is the virus filter, the second the encryption; the rate in
    // hundredths of kilobits per second once known.
    static void Transfer(const FileExchange_Progress_Figures& figures, bool sending, Xfr_Progress_State& state);

private:
    bool Post(Step step);
    // Window thread.
    void Make();
    void Refresh();
    void Close();

    const bool m_sending;
    const Entry_Side m_entry;
    const HWND m_courier;
    const UINT m_courierMessage;

    Osc_CriticalSection m_figuresLock;
    FileExchange_Progress_Figures m_figures OSC_GUARDED_BY(m_figuresLock);

    // The display while it holds this window; its Cancel runs under this lock.
    Osc_CriticalSection m_displayLock;
    FileExchange_Display* m_display OSC_GUARDED_BY(m_displayLock);

    std::atomic<bool> m_exists{false};
    // Set (for good) once the dialog is made, or cannot be, or closes.
    Osc_Event m_madeOrGone{FALSE, TRUE};
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_refreshPosted{false};

    // Window thread only.
    Xfr_Progress* m_dialog = nullptr;
    HWND m_dialogWindow = nullptr;
    // Keeps this object for as long as its dialog may call it.
    std::shared_ptr<Entry_Progress_Window> m_self;
};
