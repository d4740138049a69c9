// Utl_Hidden_Window: an invisible window that turns a one-shot timer into a posted message
// or a signalled event. A worker thread (the folder watcher) arms it; the window's own
// thread, which must pump messages, runs the timer and delivers.
#pragma once

#include <afxwin.h>

#include <atomic>

class Osc_Event;

// Private message of the window: arms (wParam 1, lParam the milliseconds) or stops
// (wParam 0) its timer on the window's own thread, for callers on other threads, since a
// timer can only be set by the thread that owns the window.
#define UTL_WM_TIMER_CONTROL (WM_USER + 0x100)

class Utl_Hidden_Window : public CWnd {
public:
    Utl_Hidden_Window();
    // Destroys the window when it still exists (on its own thread).
    ~Utl_Hidden_Window() override;

    // Makes the window on the calling thread: a child (empty rectangle, id 0) of the parent,
    // or of the thread's main window when none is given; with neither, a hidden top-level
    // window. True when it exists afterwards.
    bool create(CWnd* parent = nullptr);
    void destroy();

    // What the timer delivers: the message with its parameters posted to the target, or,
    // when an event is set, the event signalled instead. Set on the window's thread.
    void setNotification(HWND target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void setEvent(Osc_Event* event) { m_pEvent = event; }

    // Starts the one-shot timer anew (an armed one is killed first). From any thread; from
    // another thread the window's thread arms it as soon as it handles its messages. False
    // when there is no window or the system refused.
    bool startTimer(UINT milliseconds);
    // Disarms the timer; from any thread.
    void stopTimer();
    // Delivers at once, as if the timer had fired (on the window's thread).
    void fireNow();

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnTimerControl(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT_PTR kTimerId = 1;

    bool OnOwnThread() const;

    // Set and read on the window's thread.
    HWND m_hTarget = nullptr;
    UINT m_nMessage = 0;
    WPARAM m_wParam = 0;
    LPARAM m_lParam = 0;
    Osc_Event* m_pEvent = nullptr;  // not owned
    // The window while it exists, and its thread, for callers on other threads.
    std::atomic<HWND> m_hControl{nullptr};
    std::atomic<DWORD> m_ownerThreadId{0};
};
