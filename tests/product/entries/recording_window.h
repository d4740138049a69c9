// A top-level window of a given class on a thread of its own, as another thread or process
// would have it (an entry's window, the phonebook), that records the commands and icons it is
// sent: the entry table's change notices are checked on it, and the private messages (WM_USER
// and above) the entry commands post.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv_test {

class Recording_Window {
public:
    explicit Recording_Window(const std::string& className) : m_className(className) {
        m_thread = std::thread([this] { Run(); });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_readyCondition.wait(lock, [this] { return m_ready; });
    }
    ~Recording_Window() {
        if (m_window) ::PostMessageA(m_window, WM_CLOSE, 0, 0);
        m_thread.join();
        ::UnregisterClassA(m_className.c_str(), ::GetModuleHandleA(nullptr));
        if (m_icon) ::DestroyIcon(m_icon);
    }
    Recording_Window(const Recording_Window&) = delete;
    Recording_Window& operator=(const Recording_Window&) = delete;

    HWND Handle() const { return m_window; }
    // The WM_COMMAND ids received so far.
    std::vector<int> Commands() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }
    // The private messages received so far, with their parameters.
    struct Private_Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Private_Message> PrivateMessages() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_private;
    }
    int IconsReceived() const { return m_iconsReceived; }
    // The last big icon the window was given (it owns it, as a window does).
    HICON LastIcon() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_icon;
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<Recording_Window*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self) {
            if (message == WM_COMMAND) {
                std::lock_guard<std::mutex> lock(self->m_mutex);
                self->m_commands.push_back(LOWORD(wParam));
            } else if (message == WM_SETICON && wParam == ICON_BIG) {
                std::lock_guard<std::mutex> lock(self->m_mutex);
                if (self->m_icon) ::DestroyIcon(self->m_icon);
                self->m_icon = reinterpret_cast<HICON>(lParam);
                ++self->m_iconsReceived;
                return 0;
            } else if (message >= WM_USER && message < 0x8000) {
                std::lock_guard<std::mutex> lock(self->m_mutex);
                self->m_private.push_back({message, wParam, lParam});
            } else if (message == WM_DESTROY) {
                ::PostQuitMessage(0);
            }
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }

    void Run() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &Procedure;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = m_className.c_str();
        ::RegisterClassA(&windowClass);
        HWND window = ::CreateWindowExA(0, m_className.c_str(), "recording", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                        nullptr, windowClass.hInstance, nullptr);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_window = window;
            m_ready = true;
        }
        m_readyCondition.notify_all();
        MSG message;
        while (window && ::GetMessageA(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }

    std::string m_className;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_readyCondition;
    bool m_ready = false;
    HWND m_window = nullptr;
    std::vector<int> m_commands;
    std::vector<Private_Message> m_private;
    std::atomic<int> m_iconsReceived{0};
    HICON m_icon = nullptr;
};

}  // namespace kv_test
