// The two-copies tests' hand inside a Wine prefix: waits for the program's windows, posts
// messages to them, tells whether answer mode listens, answers message boxes, and keeps a
// picture of a window (on a virtual screen).
//   wait-window CLASS MS | wait-gone CLASS MS | post CLASS MESSAGE [WPARAM [LPARAM]]
//   listening | close-box MS [BUTTON id, IDOK by default] | picture CLASS FILE.bmp (waits for the window first)
//   entry-windows (prints the classes of the entry windows, one a line)
//   watch-texts WINDOW MS (prints each new set of the window's control texts, "id=text" a line,
//   the sets separated by "--", until the window goes or MS pass; exit 0 when it was seen)
// A WINDOW (wait-window, wait-gone, post, picture, watch-texts) is a class name, or
// "title:" and a window's title.
// Exit code 0: done (or true); 1: not.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "screen_capture.h"

namespace {

WPARAM g_button = IDOK;

bool WaitFor(DWORD ms, bool (*done)(const char*), const char* argument) {
    const DWORD start = ::GetTickCount();
    while (!done(argument)) {
        if (::GetTickCount() - start > ms) return false;
        ::Sleep(50);
    }
    return true;
}

HWND Find(const char* window) {
    if (std::strncmp(window, "title:", 6) == 0) return ::FindWindowA(nullptr, window + 6);
    return ::FindWindowA(window, nullptr);
}

bool WindowExists(const char* window) { return Find(window) != nullptr; }
bool WindowGone(const char* className) { return !WindowExists(className); }

bool ListeningSemaphoreExists() {
    HANDLE semaphore = ::OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, "Kestravon_Doorman_Listening");
    if (!semaphore) return false;
    ::CloseHandle(semaphore);
    return true;
}

BOOL CALLBACK AnswerBox(HWND window, LPARAM found) {
    char className[64] = "";
    ::GetClassNameA(window, className, sizeof className);
    if (std::strcmp(className, "#32770") != 0 || !::IsWindowVisible(window)) return TRUE;
    char text[2048] = "";
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM out) -> BOOL {
            char childClass[16] = "";
            ::GetClassNameA(child, childClass, sizeof childClass);
            if (std::strcmp(childClass, "Static") == 0) {
                char* buffer = reinterpret_cast<char*>(out);
                const size_t used = std::strlen(buffer);
                ::GetWindowTextA(child, buffer + used, static_cast<int>(2048 - used));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(text));
    std::printf("%s\n", text);
    ::PostMessageA(window, WM_COMMAND, g_button, 0);
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

bool BoxAnswered(const char*) {
    bool found = false;
    ::EnumWindows(AnswerBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK PrintEntryWindow(HWND window, LPARAM) {
    char className[128] = "";
    ::GetClassNameA(window, className, sizeof className);
    if (std::strncmp(className, "Kestravon_", 10) == 0 && std::strcmp(className, "Kestravon_Doorman") != 0)
        std::printf("%s\n", className);
    return TRUE;
}

int Picture(const char* className, const char* path) {
    if (!WaitFor(60000, WindowExists, className)) return 1;
    HWND window = Find(className);
    ::Sleep(500);  // the window's own drawing after it came up
    RECT rect;
    ::GetWindowRect(window, &rect);
    size_t colours = 0;
    return kv_test::SaveScreen(CRect(rect), path, &colours) && colours > 1 ? 0 : 1;
}

// The texts of a window's controls, "id=text" a line, in the order of the children.
std::string ControlTexts(HWND window) {
    std::string texts;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM out) -> BOOL {
            char text[512] = "";
            ::GetWindowTextA(child, text, sizeof text);
            char line[600];
            std::snprintf(line, sizeof line, "%d=%s\n", ::GetDlgCtrlID(child), text);
            *reinterpret_cast<std::string*>(out) += line;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

int WatchTexts(const char* window, DWORD ms) {
    const DWORD start = ::GetTickCount();
    std::string last;
    bool seen = false;
    while (::GetTickCount() - start <= ms) {
        HWND found = Find(window);
        if (!found) {
            if (seen) break;
        } else {
            seen = true;
            const std::string texts = ControlTexts(found);
            if (texts != last) {
                std::printf("%s--\n", texts.c_str());
                std::fflush(stdout);
                last = texts;
            }
        }
        ::Sleep(10);
    }
    return seen ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "wait-window") == 0)
        return WaitFor(static_cast<DWORD>(std::atol(argv[3])), WindowExists, argv[2]) ? 0 : 1;
    if (argc >= 4 && std::strcmp(argv[1], "wait-gone") == 0)
        return WaitFor(static_cast<DWORD>(std::atol(argv[3])), WindowGone, argv[2]) ? 0 : 1;
    if (argc >= 4 && std::strcmp(argv[1], "post") == 0) {
        HWND window = Find(argv[2]);
        const WPARAM wParam = argc >= 5 ? static_cast<WPARAM>(std::strtoul(argv[4], nullptr, 0)) : 0;
        const LPARAM lParam = argc >= 6 ? static_cast<LPARAM>(std::strtol(argv[5], nullptr, 0)) : 0;
        return window && ::PostMessageA(window, static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)), wParam, lParam)
                   ? 0
                   : 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "listening") == 0) return ListeningSemaphoreExists() ? 0 : 1;
    if (argc >= 3 && std::strcmp(argv[1], "close-box") == 0) {
        if (argc >= 4) g_button = static_cast<WPARAM>(std::atoi(argv[3]));
        return WaitFor(static_cast<DWORD>(std::atol(argv[2])), BoxAnswered, nullptr) ? 0 : 1;
    }
    if (argc >= 4 && std::strcmp(argv[1], "picture") == 0) return Picture(argv[2], argv[3]);
    if (argc >= 4 && std::strcmp(argv[1], "watch-texts") == 0)
        return WatchTexts(argv[2], static_cast<DWORD>(std::atol(argv[3])));
    if (argc >= 2 && std::strcmp(argv[1], "entry-windows") == 0) return ::EnumWindows(PrintEntryWindow, 0) ? 0 : 1;
    std::fprintf(stderr, "usage: see the head of kv_two_copies_probe.cpp\n");
    return 2;
}
