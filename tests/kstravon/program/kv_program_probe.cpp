// What the program's end-to-end tests do inside their Wine prefix beside kvplus.exe:
//   kv_program_probe wait-window CLASS MS     waits until a top-level window of the class
//                                             exists; exit 0, or 1 after MS milliseconds
//   kv_program_probe no-window CLASS MS       exit 0 when no such window appears within MS
//   kv_program_probe close-box MS             waits for a message box, prints its texts,
//                                             presses its first button; exit 1 when none came
//   kv_program_probe close-window CLASS       asks the window of the class to close (WM_CLOSE);
//                                             exit 1 when there is none
//   kv_program_probe post CLASS MESSAGE [WPARAM]  posts the message (decimal numbers) to it
//   kv_program_probe hold-window CLASS        makes a window of the class (in this process)
//                                             and keeps it until the process is ended
//   kv_program_probe echo                     started by the program under test: appends its
//                                             own path and command line to the file named
//                                             by KV_PROBE_ECHO_FILE
//   kv_program_probe ANYTHING ELSE            the same while KV_PROBE_ECHO_FILE is set (a
//                                             probe registered as the program, started
//                                             with the program's own switches)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/wait.h"

namespace {

bool WindowExists(const char* className) { return ::FindWindowA(className, nullptr) != nullptr; }

struct Box_Search {
    HWND box = nullptr;
};

BOOL CALLBACK FindBox(HWND window, LPARAM lParam) {
    char className[64] = "";
    ::GetClassNameA(window, className, sizeof className);
    if (std::strcmp(className, "#32770") == 0) {
        reinterpret_cast<Box_Search*>(lParam)->box = window;
        return FALSE;
    }
    return TRUE;
}

HWND g_box = nullptr;

bool BoxShown(const char*) {
    Box_Search search;
    ::EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
    g_box = search.box;
    return g_box != nullptr;
}

BOOL CALLBACK PrintChildText(HWND child, LPARAM) {
    char className[64] = "";
    ::GetClassNameA(child, className, sizeof className);
    if (_stricmp(className, "Static") == 0) {
        char text[2048] = "";
        ::GetWindowTextA(child, text, sizeof text);
        if (text[0]) std::printf("%s\n", text);
    }
    return TRUE;
}

struct Button_Search {
    HWND button = nullptr;
};

BOOL CALLBACK FindButton(HWND child, LPARAM lParam) {
    char className[64] = "";
    ::GetClassNameA(child, className, sizeof className);
    if (_stricmp(className, "Button") == 0) {
        reinterpret_cast<Button_Search*>(lParam)->button = child;
        return FALSE;
    }
    return TRUE;
}

int CloseBox(DWORD ms) {
    if (!kv_test::WaitUntil([] { return BoxShown(nullptr); }, ms)) {
        std::printf("no message box\n");
        return 1;
    }
    // The box fills its texts while it is being shown.
    ::Sleep(200);
    ::EnumChildWindows(g_box, PrintChildText, 0);
    std::fflush(stdout);
    Button_Search search;
    ::EnumChildWindows(g_box, FindButton, reinterpret_cast<LPARAM>(&search));
    if (search.button)
        ::PostMessageA(g_box, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(search.button), BN_CLICKED),
                       reinterpret_cast<LPARAM>(search.button));
    else
        ::PostMessageA(g_box, WM_CLOSE, 0, 0);
    return 0;
}

int HoldWindow(const char* className) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    if (!::RegisterClassA(&wc)) return 1;
    if (!::CreateWindowA(className, "foreign", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, wc.hInstance,
                         nullptr))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "wait-window") == 0)
        return kv_test::WaitUntil([&] { return WindowExists(argv[2]); }, static_cast<DWORD>(std::atol(argv[3]))) ? 0 : 1;
    if (argc >= 4 && std::strcmp(argv[1], "no-window") == 0)
        return kv_test::WaitUntil([&] { return WindowExists(argv[2]); }, static_cast<DWORD>(std::atol(argv[3]))) ? 1 : 0;
    if (argc >= 3 && std::strcmp(argv[1], "close-box") == 0) return CloseBox(static_cast<DWORD>(std::atol(argv[2])));
    if (argc >= 3 && std::strcmp(argv[1], "hold-window") == 0) return HoldWindow(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "post") == 0) {
        HWND window = ::FindWindowA(argv[2], nullptr);
        const WPARAM wParam = argc >= 5 ? static_cast<WPARAM>(std::atol(argv[4])) : 0;
        return window && ::PostMessageA(window, static_cast<UINT>(std::atol(argv[3])), wParam, 0) ? 0 : 1;
    }
    if (argc >= 3 && std::strcmp(argv[1], "close-window") == 0) {
        HWND window = ::FindWindowA(argv[2], nullptr);
        return window && ::PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (argc >= 4 && std::strcmp(argv[1], "resources") == 0) {
        // What a program carries: "string ID" prints the string, "dialog ID" its template's
        // presence; 1 when the program or the resource is missing.
        HMODULE program = ::LoadLibraryExA(argv[2], nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!program) return 1;
        bool found = true;
        for (int i = 3; i + 1 < argc; i += 2) {
            const UINT id = static_cast<UINT>(std::atol(argv[i + 1]));
            if (std::strcmp(argv[i], "string") == 0) {
                char text[512] = "";
                found = ::LoadStringA(program, id, text, sizeof text) > 0 && found;
                std::printf("%s\n", text);
            } else {
                const bool dialog = ::FindResourceA(program, MAKEINTRESOURCEA(id), RT_DIALOG) != nullptr;
                found = dialog && found;
                std::printf("dialog %u %s\n", id, dialog ? "present" : "missing");
            }
        }
        ::FreeLibrary(program);
        return found ? 0 : 1;
    }
    if ((argc >= 2 && std::strcmp(argv[1], "echo") == 0) || std::getenv("KV_PROBE_ECHO_FILE")) {
        // Started by the program under test: tells who it is and what it was given.
        char path[MAX_PATH] = "";
        ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        const char* out = std::getenv("KV_PROBE_ECHO_FILE");
        if (FILE* file = out ? std::fopen(out, "ab") : nullptr) {
            std::fprintf(file, "%s\n%s\n", path, ::GetCommandLineA());
            std::fclose(file);
        }
        return 0;
    }
    std::fprintf(stderr, "kv_program_probe: unknown command\n");
    return 2;
}
