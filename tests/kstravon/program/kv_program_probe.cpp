// What the program's end-to-end tests do inside their Wine prefix beside kvplus.exe:
//   kv_program_probe wait-window CLASS MS     waits until a top-level window of the class
//                                             exists; exit 0, or 1 after MS milliseconds
//   kv_program_probe no-window CLASS MS       exit 0 when no such window appears within MS
//   kv_program_probe shown CLASS MS           waits until the window of the class is visible
//                                             and not minimised; exit 1 after MS milliseconds
//   kv_program_probe close-box MS             waits for a message box, prints its texts,
//                                             presses its first button; exit 1 when none came
//   kv_program_probe file-dialog PATH MS      waits for a file dialog, types the path as the
//                                             file's name and presses OK; exit 1 when none came
//   kv_program_probe new-entry UNIQUE NAME MS walks the new-entry wizard: the other side's
//                                             unique name, "not sure" how to connect, the
//                                             entry's name, Finish; exit 1 when no wizard came
//                                             or it did not end within MS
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
#include <prsht.h>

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

bool WindowShown(const char* className) {
    HWND window = ::FindWindowA(className, nullptr);
    return window && ::IsWindowVisible(window) && !::IsIconic(window);
}

// The file name's field of the system's file dialog: the combo box of the explorer-style
// dialog, else the edit of the old one.
HWND FileNameField(HWND dialog) {
    const int kExplorerFileName = 0x47c, kOldFileName = 0x480;
    HWND field = ::GetDlgItem(dialog, kExplorerFileName);
    return field ? field : ::GetDlgItem(dialog, kOldFileName);
}

int FillFileDialog(const char* path, DWORD ms) {
    HWND field = nullptr;
    if (!kv_test::WaitUntil([&] { return BoxShown(nullptr) && (field = FileNameField(g_box)) != nullptr; }, ms)) {
        std::printf("no file dialog\n");
        return 1;
    }
    ::Sleep(200);
    char title[256] = "";
    ::GetWindowTextA(g_box, title, sizeof title);
    std::printf("%s\n", title);
    std::fflush(stdout);
    ::SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path));
    ::PostMessageA(g_box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(g_box, IDOK)));
    return 0;
}

// The visible control of the id among the window's descendants (the wizard's shown page).
HWND VisibleControl(HWND window, int id) {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (::GetDlgCtrlID(child) != s->id || !::IsWindowVisible(child)) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int WalkNewEntryWizard(const char* uniqueName, const char* entryName, DWORD ms) {
    // The pages' controls and the wizard's buttons.
    const int kUniqueName = 15388, kNotSure = 15254, kEntryName = 577, kNext = 0x3024;
    HWND sheet = nullptr;
    if (!kv_test::WaitUntil([&] { return BoxShown(nullptr) && (sheet = g_box, ::GetDlgItem(sheet, kNext)); }, ms)) {
        std::printf("no wizard\n");
        return 1;
    }
    const DWORD start = ::GetTickCount();
    while (::IsWindow(sheet) && ::GetTickCount() - start < ms) {
        ::Sleep(400);
        char title[256] = "";
        ::GetWindowTextA(sheet, title, sizeof title);
        if (HWND field = VisibleControl(sheet, kUniqueName)) {
            ::SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(uniqueName));
        } else if (HWND notSure = VisibleControl(sheet, kNotSure)) {
            ::SendMessageA(notSure, BM_CLICK, 0, 0);
        } else if (HWND name = VisibleControl(sheet, kEntryName)) {
            ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(entryName));
            std::printf("%s: finish\n", title);
            std::fflush(stdout);
            ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
            continue;
        }
        std::printf("%s: next\n", title);
        std::fflush(stdout);
        ::SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    }
    return ::IsWindow(sheet) ? 1 : 0;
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
    if (argc >= 4 && std::strcmp(argv[1], "shown") == 0)
        return kv_test::WaitUntil([&] { return WindowShown(argv[2]); }, static_cast<DWORD>(std::atol(argv[3]))) ? 0 : 1;
    if (argc >= 5 && std::strcmp(argv[1], "new-entry") == 0)
        return WalkNewEntryWizard(argv[2], argv[3], static_cast<DWORD>(std::atol(argv[4])));
    if (argc >= 4 && std::strcmp(argv[1], "file-dialog") == 0)
        return FillFileDialog(argv[2], static_cast<DWORD>(std::atol(argv[3])));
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
