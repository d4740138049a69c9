// The hidden window of a directory client: the component's results arrive as messages
// (osc_ils_messages.h) and are handed to the owner's result operations on the window's
// thread. A window class and procedure of its own: it needs nothing of the class library's
// window layer.
#pragma once

#include <windows.h>

class Osc_Ils_Services;

class IlsWindow {
public:
    IlsWindow() = default;
    // Destroys the window when it is still one.
    ~IlsWindow();
    IlsWindow(const IlsWindow&) = delete;
    IlsWindow& operator=(const IlsWindow&) = delete;

    // A hidden pop-up (0, 0, 100, 100) with no parent, title or styles of its class, made on
    // the calling thread; then the owner is stored. FALSE when the window cannot be made.
    BOOL Create(Osc_Ils_Services* pOwner);
    // Releases the found users whose messages are still queued, then destroys the window.
    BOOL DestroyWindow();
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The window class's name.
    static const char* ClassName();

protected:
    LRESULT OnRegistrationResult(WPARAM wParam, LPARAM lParam);
    LRESULT OnUserFound(WPARAM wParam, LPARAM lParam);
    LRESULT OnResolveFailed(WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    Osc_Ils_Services* m_pOwner = nullptr;  // null until Create
};
