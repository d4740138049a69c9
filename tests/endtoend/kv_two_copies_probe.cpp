// The two-copies tests' hand inside a Wine prefix: waits for the program's windows, posts
// messages to them, tells whether answer mode listens, answers message boxes, and keeps a
// picture of a window (on a virtual screen).
//   wait-window CLASS MS | wait-gone CLASS MS | post CLASS MESSAGE [WPARAM [LPARAM]]
//   listening | close-box MS [BUTTON id, IDOK by default] | message-box MS [BUTTON] (the same,
//   message boxes only) | picture CLASS[|TITLE] FILE.bmp (waits for the
//   window first)
//   entry-windows (prints the classes of the entry windows, one a line)
//   control-text CLASS[|TITLE] CONTROL (prints the text of a control of the window)
//   make-keys CONTAINER (a new key container of the enhanced provider with an exchange and a
//   signature key pair, as the user's keys page makes them)
// Exit code 0: done (or true); 1: not.
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "screen_capture.h"

namespace {

WPARAM g_button = IDOK;
// Only the system's message boxes (their text is the control 0xFFFF), not the program's other
// dialogs (a connection's progress among them).
bool g_messageBoxesOnly = false;
constexpr int kMessageBoxTextControl = 0xFFFF;

bool WaitFor(DWORD ms, bool (*done)(const char*), const char* argument) {
    const DWORD start = ::GetTickCount();
    while (!done(argument)) {
        if (::GetTickCount() - start > ms) return false;
        ::Sleep(50);
    }
    return true;
}

bool WindowExists(const char* className) { return ::FindWindowA(className, nullptr) != nullptr; }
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
    if (g_messageBoxesOnly && !::GetDlgItem(window, kMessageBoxTextControl)) return TRUE;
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

// CLASS, or CLASS|TITLE for a window of a shared class (a dialog).
HWND FindByClassAndTitle(const char* classAndTitle) {
    const char* bar = std::strchr(classAndTitle, '|');
    if (!bar) return ::FindWindowA(classAndTitle, nullptr);
    const std::string className(classAndTitle, bar);
    return ::FindWindowA(className.c_str(), bar + 1);
}

bool TitledWindowExists(const char* classAndTitle) { return FindByClassAndTitle(classAndTitle) != nullptr; }

int Picture(const char* className, const char* path) {
    if (!WaitFor(60000, TitledWindowExists, className)) return 1;
    HWND window = FindByClassAndTitle(className);
    ::Sleep(500);  // the window's own drawing after it came up
    RECT rect;
    ::GetWindowRect(window, &rect);
    size_t colours = 0;
    return kv_test::SaveScreen(CRect(rect), path, &colours) && colours > 1 ? 0 : 1;
}

int PrintControlText(const char* classAndTitle, int control) {
    HWND window = FindByClassAndTitle(classAndTitle);
    HWND item = window ? ::GetDlgItem(window, control) : nullptr;
    if (!item) return 1;
    const LRESULT length = ::SendMessageA(item, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::SendMessageA(item, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    std::fputs(text.c_str(), stdout);
    return 0;
}

// The container is made afresh (an old one of the name goes first).
int MakeKeys(const char* container) {
    HCRYPTPROV provider = 0;
    ::CryptAcquireContextA(&provider, container, MS_ENHANCED_PROV_A, PROV_RSA_FULL, CRYPT_DELETEKEYSET);
    if (!::CryptAcquireContextA(&provider, container, MS_ENHANCED_PROV_A, PROV_RSA_FULL, CRYPT_NEWKEYSET)) return 1;
    bool made = true;
    for (ALG_ID kind : {static_cast<ALG_ID>(AT_KEYEXCHANGE), static_cast<ALG_ID>(AT_SIGNATURE)}) {
        HCRYPTKEY key = 0;
        if (!::CryptGenKey(provider, kind, CRYPT_EXPORTABLE, &key)) {
            made = false;
            continue;
        }
        ::CryptDestroyKey(key);
    }
    ::CryptReleaseContext(provider, 0);
    return made ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "wait-window") == 0)
        return WaitFor(static_cast<DWORD>(std::atol(argv[3])), WindowExists, argv[2]) ? 0 : 1;
    if (argc >= 4 && std::strcmp(argv[1], "wait-gone") == 0)
        return WaitFor(static_cast<DWORD>(std::atol(argv[3])), WindowGone, argv[2]) ? 0 : 1;
    if (argc >= 4 && std::strcmp(argv[1], "post") == 0) {
        HWND window = ::FindWindowA(argv[2], nullptr);
        const WPARAM wParam = argc >= 5 ? static_cast<WPARAM>(std::strtoul(argv[4], nullptr, 0)) : 0;
        const LPARAM lParam = argc >= 6 ? static_cast<LPARAM>(std::strtol(argv[5], nullptr, 0)) : 0;
        return window && ::PostMessageA(window, static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)), wParam, lParam)
                   ? 0
                   : 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "listening") == 0) return ListeningSemaphoreExists() ? 0 : 1;
    if (argc >= 3 && (std::strcmp(argv[1], "close-box") == 0 || std::strcmp(argv[1], "message-box") == 0)) {
        g_messageBoxesOnly = std::strcmp(argv[1], "message-box") == 0;
        if (argc >= 4) g_button = static_cast<WPARAM>(std::atoi(argv[3]));
        return WaitFor(static_cast<DWORD>(std::atol(argv[2])), BoxAnswered, nullptr) ? 0 : 1;
    }
    if (argc >= 4 && std::strcmp(argv[1], "picture") == 0) return Picture(argv[2], argv[3]);
    if (argc >= 2 && std::strcmp(argv[1], "entry-windows") == 0) return ::EnumWindows(PrintEntryWindow, 0) ? 0 : 1;
    if (argc >= 4 && std::strcmp(argv[1], "control-text") == 0) return PrintControlText(argv[2], std::atoi(argv[3]));
    if (argc >= 3 && std::strcmp(argv[1], "make-keys") == 0) return MakeKeys(argv[2]);
    std::fprintf(stderr, "usage: see the head of kv_two_copies_probe.cpp\n");
    return 2;
}
