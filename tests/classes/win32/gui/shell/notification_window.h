// A window of the test's thread that counts the messages it is sent or posted, one number
// at a time, and when each arrived.
#pragma once

#include <afxwin.h>

#include <vector>

namespace kv_test {

class NotificationWindow : public CWnd {
public:
    explicit NotificationWindow(UINT message) : m_message(message) {
        CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
    }
    ~NotificationWindow() override {
        if (GetSafeHwnd()) DestroyWindow();
    }
    int Count() const { return static_cast<int>(m_arrivals.size()); }
    // GetTickCount at each arrival.
    const std::vector<DWORD>& Arrivals() const { return m_arrivals; }
    WPARAM LastWParam() const { return m_wParam; }
    LPARAM LastLParam() const { return m_lParam; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != m_message) return CWnd::WindowProc(message, wParam, lParam);
        m_arrivals.push_back(::GetTickCount());
        m_wParam = wParam;
        m_lParam = lParam;
        return 0;
    }

private:
    const UINT m_message;
    std::vector<DWORD> m_arrivals;
    WPARAM m_wParam = 0;
    LPARAM m_lParam = 0;
};

}  // namespace kv_test
