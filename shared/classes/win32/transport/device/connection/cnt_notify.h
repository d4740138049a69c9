// Cnt_Notify: the hidden window of a connection manager (cnt.h). Devices post their status
// (CNT_WM_STATUS) and progress (CNT_WM_COMMAND) to it from any thread; it calls the manager's
// handlers on its own thread. It also carries the manager's redial timer.
#pragma once

#include <afxwin.h>

#include <atomic>

class Cnt;

class Cnt_Notify : public CWnd {
public:
    explicit Cnt_Notify(Cnt* pOwner);
    // Destroys the window when it still exists.
    ~Cnt_Notify() override;

    // A hidden pop-up (0,0-100,100, no parent, title or id) of a class without cursor, brush
    // or icon, on the calling thread. True when it exists afterwards.
    bool CreateNotifyWindow();
    void DestroyNotifyWindow();
    // Posts to the window while it exists (any thread); false otherwise.
    bool Post(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // CNT_WM_STATUS: 0 OnDisconnected(reason), 1 OnConnected, 2 OnConnecting, 3 OnListening,
    // 4 nothing; any other status throws Exc_Bad_Parameter.
    afx_msg LRESULT OnUserNotify(WPARAM wParam, LPARAM lParam);
    // CNT_WM_COMMAND: 1 OnCommand(code); anything else throws Exc_Bad_Parameter.
    afx_msg LRESULT OnUserPost(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    Cnt* m_pOwner;                          // not owned
    std::atomic<HWND> m_hPostTarget{nullptr};  // the window while it exists, for other threads
};
