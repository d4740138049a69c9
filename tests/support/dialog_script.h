// Acts on a dialog a test cannot reach by its object: the first visible window of the test's
// thread with the caption, once a modal loop of the thread shows it (a dialog opened from a
// page or a command runs its own loop, whose timer messages look for it every 20 ms).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace kv_test {

struct Dialog_Script {
    std::string caption;
    std::function<void(HWND)> action;
    bool ran = false;
};

namespace dialog_script_detail {
inline Dialog_Script* g_script = nullptr;
inline UINT_PTR g_timer = 0;

inline BOOL CALLBACK FindCaption(HWND window, LPARAM found) {
    char text[128] = "";
    ::GetWindowTextA(window, text, sizeof text);
    if (g_script && g_script->caption == text && ::IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

inline void CALLBACK LookForDialog(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_script || g_script->ran) return;
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindCaption, reinterpret_cast<LPARAM>(&found));
    if (!found) return;
    ::KillTimer(nullptr, g_timer);
    g_timer = 0;
    g_script->ran = true;
    g_script->action(found);
}
}  // namespace dialog_script_detail

// Runs the script's action on its dialog once the dialog is shown; one script at a time.
inline void WhenDialogOpens(Dialog_Script& script) {
    using namespace dialog_script_detail;
    g_script = &script;
    g_timer = ::SetTimer(nullptr, 0, 20, &LookForDialog);
}

// Forgets the script (a test's end, or a dialog that never came).
inline void EndDialogScript() {
    using namespace dialog_script_detail;
    if (g_timer) ::KillTimer(nullptr, g_timer);
    g_timer = 0;
    g_script = nullptr;
}

}  // namespace kv_test
