// The two-copies tests' hand inside a Wine prefix: waits for the program's windows, posts
// messages to them, tells whether answer mode listens, answers message boxes, and keeps a
// picture of a window (on a virtual screen).
//   wait-window CLASS MS | wait-gone CLASS MS | post CLASS MESSAGE [WPARAM [LPARAM]]
//   listening | close-box MS [BUTTON id, IDOK by default] | message-box MS [BUTTON] (the same,
//   message boxes only) | picture WINDOW FILE.bmp (waits for the window first)
//   entry-windows (prints the classes of the entry windows, one a line)
//   list-view WINDOW: the view of the window's list (the file lists' control 15200): "icon",
//     "report", "smallicon" or "list"
//   windows (prints the shown top-level windows of the desktop, "class|title" a line)
//   control-text WINDOW CONTROL (prints the text of a control of the window)
//   set-text WINDOW CONTROL HEX: the control of the window is given the text (bytes in
//     hexadecimal), as if typed (a rich edit takes rich text too)
//   click WINDOW CONTROL: the button of the window is clicked; button-state WINDOW CONTROL
//     prints "checked visible enabled" of the button, each 0 or 1 (a CONTROL of these four is
//     the window's own, or one of the page it shows: a wizard's choices)
//   status-panes WINDOW: the texts of the panes of each status line inside the window, one
//     line a status line, the panes separated by "|"
//   make-keys CONTAINER (a new key container of the enhanced provider with an exchange and a
//   signature key pair, as the user's keys page makes them)
//   watch-texts WINDOW MS (prints each new set of the window's control texts, "id=text" a line,
//   the sets separated by "--", until the window goes or MS pass; exit 0 when it was seen)
//   send CLASS MESSAGE [WPARAM [LPARAM]]: as post, waiting until the window has handled it
//   chat-type CLASS HEX: the chat bar's input pane of the window CLASS is given the text (bytes
//     in hexadecimal), as if typed
//   chat-state CLASS: what the chat bar says of itself, "name value" a line
//   chat-history CLASS: the history pane's runs read from its RTF, "COLORREF HEX-TEXT" a line
//     (the chat bar answers these two only in a program started with its test answers on)
//   chat-select CLASS FROM TO: the chat bar's history pane selects its characters FROM to TO
//     (TO -1: to the end), as a user's drag over them does
//   install-printer FOLDER: the tests' file printer (support/file_printer.h) in the probe's
//     prefix as its default printer, each job it prints kept in FOLDER (a Unix path)
//   counts CLASS (for each line read from its input, prints "handles threads private-bytes
//     gdi-objects user-objects TYPE:COUNT,..." of the process of the window CLASS, the last its
//     handles by the number of their object's type ("-" when not known), "gone" when there is
//     none, until its input ends)
//   tray (stands in for the shell's notification area: prints "ready", then one line for each
//         icon notification, "add TIP", "modify TIP" or "delete", until it is killed)
//   drop WINDOW ROW FILE...: the files are dragged from the probe and dropped on the row of the
//     window's list (the file lists' control 15200), through the shell's drag and drop as a
//     user's mouse does it; prints the effect the list gave (exit 0 when it took the files)
//   drop-on WINDOW CONTROL FILE...: as drop, on the middle of the window's control (a drop
//     button such as the file collector's "Deliver Now"), once it is shown there
//   reg-query KEY: the values of the current user's KEY as Wine's "reg query" prints them, one
//     a line: four blanks, the name ("(Default)" for the unnamed one), four blanks, the type,
//     four blanks, the data (texts in UTF-8, numbers as "0x" and hexadecimal digits, other data
//     two hexadecimal digits a byte); exit code 1 when there is no such key
//   serve: runs the commands read from its input, one a line, the command and its arguments
//     separated by tabs; after what a command printed comes a line break, then "\x1e" and the
//     command's exit code on a line of their own; ends with its input. One probe process then
//     answers a test's many questions: each Wine process started costs a loaded machine
//     seconds. tray, counts, watch-texts, drop and drop-on are not served (they hold their input
//     or the process's drag state).
// A WINDOW (wait-window, wait-gone, post, send, picture, watch-texts, control-text) is a class
// name, "title:" and a window's title, or CLASS|TITLE for a window of a shared class (a dialog).
// Exit code 0: done (or true); 1: not.
#include <windows.h>
#include <wincrypt.h>

#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <psapi.h>

#include <ole2.h>
#include <shlobj.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "rtf_runs.h"
#include "screen_capture.h"
#include "support/file_printer.h"
#include "support/wait.h"

namespace {

WPARAM g_button = IDOK;
// Only the system's message boxes (their text is the control 0xFFFF), not the program's other
// dialogs (a connection's progress among them).
bool g_messageBoxesOnly = false;
constexpr int kMessageBoxTextControl = 0xFFFF;

// A time given on the command line.
DWORD Milliseconds(const char* text) { return static_cast<DWORD>(std::atol(text)); }

HWND Find(const char* window) {
    if (std::strncmp(window, "title:", 6) == 0) return ::FindWindowA(nullptr, window + 6);
    const char* bar = std::strchr(window, '|');
    if (!bar) return ::FindWindowA(window, nullptr);
    const std::string className(window, bar);
    return ::FindWindowA(className.c_str(), bar + 1);
}

bool WindowExists(const char* window) { return Find(window) != nullptr; }
bool WindowGone(const char* className) { return !WindowExists(className); }

std::string Utf8(const wchar_t* text, size_t length) {
    if (length == 0) return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &out[0], size, nullptr, nullptr);
    return out;
}

std::string RegistryData(DWORD type, const std::vector<BYTE>& data, DWORD size) {
    char number[32];
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD value;
        std::memcpy(&value, data.data(), sizeof value);
        std::snprintf(number, sizeof number, "0x%lx", static_cast<unsigned long>(value));
        return number;
    }
    if (type == REG_QWORD && size == sizeof(unsigned long long)) {
        unsigned long long value;
        std::memcpy(&value, data.data(), sizeof value);
        std::snprintf(number, sizeof number, "0x%llx", value);
        return number;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
        const auto* text = reinterpret_cast<const wchar_t*>(data.data());
        size_t length = size / sizeof(wchar_t);
        while (length > 0 && text[length - 1] == L'\0') --length;
        std::string out;
        size_t start = 0;
        for (size_t i = 0; i <= length; ++i) {
            if (i < length && text[i] != L'\0') continue;
            if (start > 0) out += "\\0";
            out += Utf8(text + start, i - start);
            start = i + 1;
        }
        return out;
    }
    std::string out;
    for (DWORD i = 0; i < size; ++i) {
        std::snprintf(number, sizeof number, "%02X", data[i]);
        out += number;
    }
    return out;
}

const char* RegistryTypeName(DWORD type) {
    switch (type) {
        case REG_SZ: return "REG_SZ";
        case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
        case REG_MULTI_SZ: return "REG_MULTI_SZ";
        case REG_DWORD: return "REG_DWORD";
        case REG_QWORD: return "REG_QWORD";
        case REG_BINARY: return "REG_BINARY";
        default: return "REG_NONE";
    }
}

int RegQuery(const char* keyName) {
    HKEY key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
    DWORD longestName = 0, longestData = 0;
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                       &longestData, nullptr, nullptr);
    std::vector<wchar_t> name(longestName + 2);
    std::vector<BYTE> data(longestData + 2);
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size()), size = static_cast<DWORD>(data.size()), type = 0;
        const LONG result = ::RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
        if (result != ERROR_SUCCESS) break;
        const std::string shownName = nameLength ? Utf8(name.data(), nameLength) : "(Default)";
        std::printf("    %s    %s    %s\n", shownName.c_str(), RegistryTypeName(type),
                    RegistryData(type, data, size).c_str());
    }
    ::RegCloseKey(key);
    return 0;
}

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
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A box answered is waited for until it has gone, so that the next question (of a probe kept
// running, asked at once) does not find it again and answer it a second time.
bool BoxAnswered(const char*) {
    HWND box = nullptr;
    ::EnumWindows(AnswerBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return false;
    kv_test::WaitUntil([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 10000);
    return true;
}

BOOL CALLBACK PrintEntryWindow(HWND window, LPARAM) {
    char className[128] = "";
    ::GetClassNameA(window, className, sizeof className);
    if (std::strncmp(className, "Kestravon_Entry:", 16) == 0)
        std::printf("%s\n", className);
    return TRUE;
}

BOOL CALLBACK PrintShownWindow(HWND window, LPARAM) {
    if (!::IsWindowVisible(window)) return TRUE;
    char className[128] = "";
    char title[256] = "";
    ::GetClassNameA(window, className, sizeof className);
    ::GetWindowTextA(window, title, sizeof title);
    std::printf("%s|%s\n", className, title);
    return TRUE;
}

int Picture(const char* className, const char* path) {
    if (!kv_test::WaitUntil([&] { return WindowExists(className); }, 60000)) return 1;
    HWND window = Find(className);
    ::Sleep(500);  // the window's own drawing after it came up
    // On a loaded machine the drawing may come later: a picture of one colour (nothing drawn
    // yet) is taken again, a quarter second later, for up to 15 seconds.
    const DWORD start = ::GetTickCount();
    for (;;) {
        RECT rect;
        ::GetWindowRect(window, &rect);
        size_t colours = 0;
        if (!kv_test::SaveScreen(CRect(rect), path, &colours)) return 1;
        if (colours > 1) return 0;
        if (::GetTickCount() - start > 15000) return 1;
        ::Sleep(250);
    }
}

// ---- The chat bar of an entry window -----------------------------------------------------------

constexpr int kChatBarId = 59400;
constexpr const char* kChatQuestionMessage = "Kestravon_Chat_Test_Question";
constexpr int kHistoryRtfQuestion = 1;
constexpr int kStateQuestion = 2;

struct Child_Search {
    int id;
    const char* className;
    bool (*accept)(HWND);
    HWND found;
};

BOOL CALLBACK FindChild(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<Child_Search*>(data);
    if (search->id && ::GetDlgCtrlID(child) != search->id) return TRUE;
    if (search->className) {
        char className[64] = "";
        ::GetClassNameA(child, className, sizeof className);
        if (std::strcmp(className, search->className) != 0) return TRUE;
    }
    if (search->accept && !search->accept(child)) return TRUE;
    search->found = child;
    return FALSE;
}

HWND ChatBar(const char* frameClass) {
    HWND frame = ::FindWindowA(frameClass, nullptr);
    if (!frame) return nullptr;
    Child_Search search{kChatBarId, nullptr, nullptr, nullptr};
    ::EnumChildWindows(frame, FindChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool IsWritable(HWND edit) { return (::GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) == 0; }

// The pane the user types in: the bar's rich edit that is not read-only.
HWND ChatInput(const char* frameClass) {
    HWND bar = ChatBar(frameClass);
    if (!bar) return nullptr;
    Child_Search search{0, RICHEDIT_CLASSA, IsWritable, nullptr};
    ::EnumChildWindows(bar, FindChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string FromHex(const char* hex) {
    std::string bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
        const char pair[3] = {hex[i], hex[i + 1], 0};
        bytes += static_cast<char>(std::strtoul(pair, nullptr, 16));
    }
    return bytes;
}

void PrintHex(const std::string& bytes) {
    for (unsigned char c : bytes) std::printf("%02X", c);
}

std::string g_answer;
bool g_answered = false;

LRESULT CALLBACK AnswerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_answer.assign(static_cast<const char*>(data->lpData), data->cbData);
        g_answered = true;
        return 1;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// Asks the chat bar; the answer comes back to a window of ours while we wait.
bool AskChatBar(const char* frameClass, int question, std::string& answer) {
    g_answered = false;
    HWND bar = ChatBar(frameClass);
    if (!bar) return false;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = AnswerWindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "Kestravon_Chat_Test_Asker";
    ::RegisterClassA(&windowClass);
    HWND asker = ::CreateWindowA(windowClass.lpszClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
    if (!asker) return false;
    DWORD_PTR result = 0;
    const UINT message = ::RegisterWindowMessageA(kChatQuestionMessage);
    const bool sent = ::SendMessageTimeoutA(bar, message, reinterpret_cast<WPARAM>(asker), question, SMTO_NORMAL,
                                            30000, &result) != 0;
    ::DestroyWindow(asker);
    if (!sent || result != 1 || !g_answered) return false;
    answer = g_answer;
    return true;
}

int ChatType(const char* frameClass, const char* hex) {
    HWND input = ChatInput(frameClass);
    if (!input) return 1;
    const std::string text = FromHex(hex);
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 30000,
                                 &result) != 0 && result
               ? 0
               : 1;
}

bool IsReadOnly(HWND edit) { return !IsWritable(edit); }

int ChatSelect(const char* frameClass, long from, long to) {
    HWND bar = ChatBar(frameClass);
    if (!bar) return 1;
    Child_Search search{0, RICHEDIT_CLASSA, IsReadOnly, nullptr};
    ::EnumChildWindows(bar, FindChild, reinterpret_cast<LPARAM>(&search));
    DWORD_PTR result = 0;
    return search.found && ::SendMessageTimeoutA(search.found, EM_SETSEL, static_cast<WPARAM>(from),
                                                 static_cast<LPARAM>(to), SMTO_NORMAL, 30000, &result)
               ? 0
               : 1;
}

int InstallPrinter(const char* folder) {
    const std::string failure = kv_test::File_Printer::InstallPrinter(folder, true);
    if (failure.empty()) return 0;
    std::printf("%s\n", failure.c_str());
    return 1;
}

int ChatState(const char* frameClass) {
    std::string answer;
    if (!AskChatBar(frameClass, kStateQuestion, answer)) return 1;
    std::printf("%s", answer.c_str());
    return 0;
}

int ChatHistory(const char* frameClass) {
    std::string rtf;
    if (!AskChatBar(frameClass, kHistoryRtfQuestion, rtf)) return 1;
    for (const kv_test::Rtf_Run& run : kv_test::RtfRuns(rtf)) {
        std::printf("%06lX ", static_cast<unsigned long>(run.colour));
        PrintHex(run.text);
        std::printf("\n");
    }
    return 0;
}

// The notification area's window: the shell hands each icon notification to it as WM_COPYDATA
// (the notification's code in dwData). The tip is found as the text that begins with the
// program's name, in either character width: the record's layout is the shell's own.
std::string TipIn(const unsigned char* data, size_t size) {
    static const char kName[] = "Kestravon";
    const size_t nameLength = sizeof kName - 1;
    for (size_t i = 0; i + nameLength * 2 <= size; ++i) {
        bool wide = true;
        for (size_t k = 0; k < nameLength && wide; ++k)
            wide = data[i + 2 * k] == static_cast<unsigned char>(kName[k]) && data[i + 2 * k + 1] == 0;
        if (wide) {
            std::string tip;
            for (size_t k = i; k + 1 < size && (data[k] || data[k + 1]); k += 2) tip += static_cast<char>(data[k]);
            return tip;
        }
    }
    for (size_t i = 0; i + nameLength <= size; ++i)
        if (std::memcmp(data + i, kName, nameLength) == 0)
            return std::string(reinterpret_cast<const char*>(data + i), strnlen(reinterpret_cast<const char*>(data + i), size - i));
    return std::string();
}

LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const char* what = copy->dwData == NIM_ADD ? "add" : copy->dwData == NIM_MODIFY ? "modify"
                           : copy->dwData == NIM_DELETE ? "delete" : "other";
        const std::string tip = TipIn(static_cast<const unsigned char*>(copy->lpData), copy->cbData);
        std::printf("%s%s%s\n", what, copy->dwData == NIM_DELETE ? "" : " ", copy->dwData == NIM_DELETE ? "" : tip.c_str());
        std::fflush(stdout);
        return TRUE;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

int Tray() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &TrayProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "Shell_TrayWnd";
    if (!::RegisterClassA(&windowClass)) return 1;
    HWND tray = ::CreateWindowExA(WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    if (!tray) return 1;
    // Another notification area would take the program's icon instead.
    if (::FindWindowA("Shell_TrayWnd", nullptr) != tray) {
        std::printf("another notification area is there\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
    return 0;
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
    std::string last;
    bool seen = false;
    // Until the window, once seen, is gone; each change of its texts is printed as it comes.
    kv_test::WaitUntil(
        [&] {
            HWND found = Find(window);
            if (!found) return seen;
            seen = true;
            const std::string texts = ControlTexts(found);
            if (texts != last) {
                std::printf("%s--\n", texts.c_str());
                std::fflush(stdout);
                last = texts;
            }
            return false;
        },
        ms);
    return seen ? 0 : 1;
}

// A control of the window: its own child, or one on a page it holds (a property sheet's or a
// wizard's active page), the shown one first.
HWND ControlNow(HWND window, int control) {
    if (HWND item = ::GetDlgItem(window, control)) return item;
    Child_Search shown{control, nullptr, [](HWND child) { return ::IsWindowVisible(child) != FALSE; }, nullptr};
    ::EnumChildWindows(window, FindChild, reinterpret_cast<LPARAM>(&shown));
    if (shown.found) return shown.found;
    Child_Search any{control, nullptr, nullptr, nullptr};
    ::EnumChildWindows(window, FindChild, reinterpret_cast<LPARAM>(&any));
    return any.found;
}

// A dialog is there to be found as soon as its window is made, a moment before its controls
// are: a control not there yet is waited for while its window stays.
HWND Control(HWND window, int control) {
    HWND item = nullptr;
    kv_test::WaitUntil([&] {
        if (!window || !::IsWindow(window)) return true;
        item = ControlNow(window, control);
        return item != nullptr;
    }, 5000);
    return item;
}

int PrintControlText(const char* classAndTitle, int control) {
    HWND window = Find(classAndTitle);
    HWND item = Control(window, control);
    if (!item) return 1;
    const LRESULT length = ::SendMessageA(item, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::SendMessageA(item, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    std::fputs(text.c_str(), stdout);
    return 0;
}

int SetControlText(const char* window, int control, const char* hex) {
    HWND found = Find(window);
    HWND item = Control(found, control);
    if (!item) return 1;
    const std::string text = FromHex(hex);
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 30000,
                                 &result) != 0 && result
               ? 0
               : 1;
}

int ClickButton(const char* window, int control) {
    HWND found = Find(window);
    HWND item = Control(found, control);
    return item && ::PostMessageA(item, BM_CLICK, 0, 0) ? 0 : 1;
}

int PrintButtonState(const char* window, int control) {
    HWND found = Find(window);
    HWND item = Control(found, control);
    if (!item) return 1;
    DWORD_PTR checked = 0;
    if (!::SendMessageTimeoutA(item, BM_GETCHECK, 0, 0, SMTO_NORMAL, 30000, &checked)) return 1;
    std::printf("%d %d %d\n", checked == BST_CHECKED ? 1 : 0, ::IsWindowVisible(item) ? 1 : 0,
                ::IsWindowEnabled(item) ? 1 : 0);
    return 0;
}

// A status line's pane text is copied into the caller's memory: it is read through a buffer in
// the window's own process.
std::string PaneText(HWND bar, HANDLE process, int pane) {
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutA(bar, SB_GETTEXTLENGTHA, pane, 0, SMTO_NORMAL, 30000, &length)) return std::string();
    const SIZE_T size = LOWORD(length) + 1;
    void* remote = ::VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return std::string();
    std::string text(size, '\0');
    DWORD_PTR ignored = 0;
    SIZE_T read = 0;
    if (::SendMessageTimeoutA(bar, SB_GETTEXTA, pane, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 30000, &ignored))
        ::ReadProcessMemory(process, remote, &text[0], size, &read);
    ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    text.resize(std::strlen(text.c_str()));
    return text;
}

int PrintStatusPanes(const char* window) {
    HWND found = Find(window);
    if (!found) return 1;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(found, &processId);
    HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process) return 1;
    std::vector<HWND> bars;
    ::EnumChildWindows(
        found,
        [](HWND child, LPARAM out) -> BOOL {
            char className[64] = "";
            ::GetClassNameA(child, className, sizeof className);
            if (::lstrcmpiA(className, STATUSCLASSNAMEA) == 0) reinterpret_cast<std::vector<HWND>*>(out)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&bars));
    for (HWND bar : bars) {
        DWORD_PTR parts = 0;
        ::SendMessageTimeoutA(bar, SB_GETPARTS, 0, 0, SMTO_NORMAL, 30000, &parts);
        std::string line;
        for (int pane = 0; pane < static_cast<int>(parts); ++pane) line += (pane ? "|" : "") + PaneText(bar, process, pane);
        std::printf("%s\n", line.c_str());
    }
    ::CloseHandle(process);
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


// ---- Files dropped on a row of a list -----------------------------------------------------------

constexpr int kFileListControl = 15200;

// The files as the shell's drag carries them: CF_HDROP alone.
class File_Drop_Data : public IDataObject {
public:
    explicit File_Drop_Data(const std::vector<std::string>& paths) {
        size_t size = sizeof(DROPFILES) + 1;
        for (const std::string& path : paths) size += path.size() + 1;
        m_bytes.assign(size, '\0');
        auto* head = reinterpret_cast<DROPFILES*>(&m_bytes[0]);
        head->pFiles = sizeof(DROPFILES);
        head->fWide = FALSE;
        size_t at = sizeof(DROPFILES);
        for (const std::string& path : paths) {
            std::memcpy(&m_bytes[at], path.c_str(), path.size());
            at += path.size() + 1;
        }
    }
    virtual ~File_Drop_Data() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *out = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (!left) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK || !medium) return DV_E_FORMATETC;
        HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, m_bytes.size());
        if (!copy) return E_OUTOFMEMORY;
        std::memcpy(::GlobalLock(copy), m_bytes.data(), m_bytes.size());
        ::GlobalUnlock(copy);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        if (!format || format->cfFormat != CF_HDROP) return DV_E_FORMATETC;
        return (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (direction != DATADIR_GET) return E_NOTIMPL;
        FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return ::SHCreateStdEnumFmtEtc(1, &format, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    ULONG m_references = 1;
    std::string m_bytes;
};

// The hand that holds the mouse button: it lets go once the target has offered to take the
// files over the row a few times (or gives up after a while, as a user would).
class Releasing_Hand : public IDropSource {
public:
    explicit Releasing_Hand(POINT over) : m_over(over) {}
    virtual ~Releasing_Hand() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
            *out = static_cast<IDropSource*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
        if (escape || ++m_steps > kMostSteps) return DRAGDROP_S_CANCEL;
        // The hand stays over the row (a pointer moved by the system on its own is put back).
        POINT now = {};
        if (::GetCursorPos(&now) && (now.x != m_over.x || now.y != m_over.y)) ::SetCursorPos(m_over.x, m_over.y);
        return m_offers >= kOffersBeforeRelease ? DRAGDROP_S_DROP : S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
        if (effect != DROPEFFECT_NONE) ++m_offers;
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    int offers() const { return m_offers; }

private:
    static constexpr int kOffersBeforeRelease = 2;
    static constexpr int kMostSteps = 300;  // 30 s of the drag's 100 ms steps
    POINT m_over;
    int m_offers = 0;
    int m_steps = 0;
};

// Where the row's icon lies on the screen: its rectangle read through a buffer in the list's process.
bool RowCentre(HWND list, int row, POINT& centre) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(list, &processId);
    HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process) return false;
    RECT rect = {LVIR_ICON, 0, 0, 0};
    void* remote = ::VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
    bool found = false;
    if (remote) {
        SIZE_T moved = 0;
        DWORD_PTR result = 0;
        found = ::WriteProcessMemory(process, remote, &rect, sizeof rect, &moved) &&
                ::SendMessageTimeoutA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote),
                                      SMTO_NORMAL, 30000, &result) && result &&
                ::ReadProcessMemory(process, remote, &rect, sizeof rect, &moved);
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    if (!found) return false;
    // Over the middle of the row's icon, where a user lets go.
    centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    return ::ClientToScreen(list, &centre) != FALSE;
}

int PrintListView(const char* window) {
    HWND list = Control(Find(window), kFileListControl);
    if (!list) return 1;
    static const char* const kViews[] = {"icon", "report", "smallicon", "list"};
    std::printf("%s\n", kViews[::GetWindowLongA(list, GWL_STYLE) & LVS_TYPEMASK]);
    return 0;
}

int DropFilesAt(POINT target, const std::vector<std::string>& paths);

int DropFiles(const char* window, int row, const std::vector<std::string>& paths) {
    HWND found = Find(window);
    HWND list = Control(found, kFileListControl);
    POINT target;
    if (!list || !RowCentre(list, row, target)) return 1;
    return DropFilesAt(target, paths);
}

// The files dropped on the middle of a control of the window (a drop button, a list), once the
// control is shown there: a window that has just opened may not have laid out its bars yet.
int DropFilesOnControl(const char* window, int control, const std::vector<std::string>& paths) {
    POINT centre = {};
    const bool shown = kv_test::WaitUntil([&] {
        HWND item = Control(Find(window), control);
        RECT rect;
        if (!item || !::IsWindowVisible(item) || !::GetWindowRect(item, &rect) || rect.right <= rect.left ||
            rect.bottom <= rect.top)
            return false;
        centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        HWND under = ::WindowFromPoint(centre);
        return under == item || ::IsChild(item, under);
    }, 30000);
    if (!shown) {
        std::printf("the control %d is not shown in %s\n", control, window);
        return 1;
    }
    return DropFilesAt(centre, paths);
}

int DropFilesAt(POINT target, const std::vector<std::string>& paths) {
    if (FAILED(::OleInitialize(nullptr))) return 1;
    // The pointer is over the row before the button goes down (the system may move it a moment
    // after it was told to).
    ::SetCursorPos(target.x, target.y);
    kv_test::WaitUntil([&] {
        POINT now = {};
        return ::GetCursorPos(&now) && now.x == target.x && now.y == target.y;
    }, 5000);
    auto* data = new File_Drop_Data(paths);
    Releasing_Hand hand(target);
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = ::DoDragDrop(data, &hand, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
    data->Release();
    ::OleUninitialize();
    char under[64] = "";
    ::GetClassNameA(::WindowFromPoint(target), under, sizeof under);
    std::printf("%s %lu at %ld,%ld over %s; the target offered to take them %d times\n",
                result == DRAGDROP_S_DROP ? "dropped" : "cancelled", static_cast<unsigned long>(effect), target.x,
                target.y, under, hand.offers());
    return result == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE ? 0 : 1;
}

// The threads of the process, as a snapshot counts them.
unsigned long ThreadsOf(DWORD processId) {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    unsigned long count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == processId) ++count;
    ::CloseHandle(snapshot);
    return count;
}

// The handles the process holds, as the system's table of every process's handles lists them.
// The count GetProcessHandleCount gives is 0 under Wine, whatever the process holds; the table
// (kept by the Wine server) lists each handle with its process and the number of its object's
// type, and byType counts them by that number. 0 when the table is not given.
unsigned long HandlesOf(DWORD processId, std::map<int, unsigned long>* byType = nullptr) {
    struct Handle_Row {
        ULONG processId;
        BYTE objectType;
        BYTE flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    struct Handle_Table {
        ULONG count;
        Handle_Row rows[1];
    };
    using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    constexpr ULONG kSystemHandleInformation = 16;
    constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return 0;
    std::vector<char> table(1 << 16);
    LONG status = 0;
    while ((status = query(kSystemHandleInformation, table.data(), static_cast<ULONG>(table.size()), nullptr)) ==
               kInfoLengthMismatch &&
           table.size() < (64u << 20))
        table.resize(table.size() * 2);
    if (status != 0) return 0;
    const auto* handles = reinterpret_cast<const Handle_Table*>(table.data());
    const size_t fits = (table.size() - offsetof(Handle_Table, rows)) / sizeof(Handle_Row);
    unsigned long count = 0;
    for (size_t row = 0; row < handles->count && row < fits; ++row)
        if (handles->rows[row].processId == processId) {
            ++count;
            if (byType) ++(*byType)[handles->rows[row].objectType];
        }
    return count;
}

int Counts(const char* window) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        HWND found = Find(window);
        DWORD processId = 0;
        if (found) ::GetWindowThreadProcessId(found, &processId);
        HANDLE process = processId ? ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId)
                                   : nullptr;
        if (!process) {
            std::printf("gone\n");
        } else {
            std::map<int, unsigned long> byType;
            DWORD handles = 0;
            if (!::GetProcessHandleCount(process, &handles) || handles == 0) handles = HandlesOf(processId, &byType);
            PROCESS_MEMORY_COUNTERS_EX memory = {};
            memory.cb = sizeof memory;
            ::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
            // Then its GDI and USER objects, and its handles by the number of their type.
            std::string types;
            for (const auto& kind : byType)
                types += (types.empty() ? "" : ",") + std::to_string(kind.first) + ":" + std::to_string(kind.second);
            std::printf("%lu %lu %llu %lu %lu %s\n", static_cast<unsigned long>(handles), ThreadsOf(processId),
                        static_cast<unsigned long long>(memory.PrivateUsage),
                        static_cast<unsigned long>(::GetGuiResources(process, GR_GDIOBJECTS)),
                        static_cast<unsigned long>(::GetGuiResources(process, GR_USEROBJECTS)),
                        types.empty() ? "-" : types.c_str());
            ::CloseHandle(process);
        }
        std::fflush(stdout);
    }
    return 0;
}

int RunCommand(int argc, char** argv);

// One served command, run on a thread of its own.
struct Served_Command {
    std::vector<char*> args;
    int code = 1;
};

DWORD WINAPI RunServedCommand(void* parameter) {
    auto* command = static_cast<Served_Command*>(parameter);
    command->code = RunCommand(static_cast<int>(command->args.size()) - 1, command->args.data());
    return 0;
}

// The commands of one probe process kept running: see "serve" at the head of the file. Each
// runs on a new thread: Wine gives a thread its desktop window once, at its first need, and a
// probe that started while the prefix's desktop was still being made kept a desktop window
// that was replaced, and saw none of the program's windows for the rest of its life.
int Serve() {
    std::string line;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c == '\r') continue;
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        std::vector<std::string> fields(1);
        for (char ch : line) {
            if (ch == '\t')
                fields.emplace_back();
            else
                fields.back() += ch;
        }
        line.clear();
        std::vector<char*> args{const_cast<char*>("probe")};
        for (std::string& field : fields) args.push_back(&field[0]);
        args.push_back(nullptr);
        const std::string& command = fields.front();
        const bool held = command == "serve" || command == "tray" || command == "counts" || command == "watch-texts" ||
                          command == "drop" || command == "drop-on";
        g_button = IDOK;
        g_messageBoxesOnly = false;
        int code = 2;
        if (!held) {
            Served_Command served;
            served.args = args;
            HANDLE thread = ::CreateThread(nullptr, 0, RunServedCommand, &served, 0, nullptr);
            if (thread) {
                ::WaitForSingleObject(thread, INFINITE);
                ::CloseHandle(thread);
                code = served.code;
            } else {
                code = RunCommand(static_cast<int>(args.size()) - 1, args.data());
            }
        }
        std::printf("\n\x1e%d\n", code);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "serve") == 0) return Serve();
    return RunCommand(argc, argv);
}

namespace {

int RunCommand(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "wait-window") == 0)
        return kv_test::WaitUntil([&] { return WindowExists(argv[2]); }, Milliseconds(argv[3])) ? 0 : 1;
    if (argc >= 4 && std::strcmp(argv[1], "wait-gone") == 0)
        return kv_test::WaitUntil([&] { return WindowGone(argv[2]); }, Milliseconds(argv[3])) ? 0 : 1;
    if (argc >= 4 && std::strcmp(argv[1], "post") == 0) {
        HWND window = Find(argv[2]);
        const WPARAM wParam = argc >= 5 ? static_cast<WPARAM>(std::strtoul(argv[4], nullptr, 0)) : 0;
        const LPARAM lParam = argc >= 6 ? static_cast<LPARAM>(std::strtol(argv[5], nullptr, 0)) : 0;
        return window && ::PostMessageA(window, static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)), wParam, lParam)
                   ? 0
                   : 1;
    }
    if (argc >= 4 && std::strcmp(argv[1], "send") == 0) {
        HWND window = Find(argv[2]);
        const WPARAM wParam = argc >= 5 ? static_cast<WPARAM>(std::strtoul(argv[4], nullptr, 0)) : 0;
        const LPARAM lParam = argc >= 6 ? static_cast<LPARAM>(std::strtol(argv[5], nullptr, 0)) : 0;
        DWORD_PTR result = 0;
        return window && ::SendMessageTimeoutA(window, static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)), wParam,
                                               lParam, SMTO_NORMAL, 60000, &result)
                   ? 0
                   : 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "listening") == 0) return ListeningSemaphoreExists() ? 0 : 1;
    if (argc >= 3 && std::strcmp(argv[1], "reg-query") == 0) return RegQuery(argv[2]);
    if (argc >= 3 && (std::strcmp(argv[1], "close-box") == 0 || std::strcmp(argv[1], "message-box") == 0)) {
        g_messageBoxesOnly = std::strcmp(argv[1], "message-box") == 0;
        if (argc >= 4) g_button = static_cast<WPARAM>(std::atoi(argv[3]));
        return kv_test::WaitUntil([] { return BoxAnswered(nullptr); }, Milliseconds(argv[2])) ? 0 : 1;
    }
    if (argc >= 4 && std::strcmp(argv[1], "picture") == 0) return Picture(argv[2], argv[3]);
    if (argc >= 2 && std::strcmp(argv[1], "tray") == 0) return Tray();
    if (argc >= 3 && std::strcmp(argv[1], "counts") == 0) return Counts(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "watch-texts") == 0)
        return WatchTexts(argv[2], Milliseconds(argv[3]));
    if (argc >= 2 && std::strcmp(argv[1], "windows") == 0) return ::EnumWindows(PrintShownWindow, 0) ? 0 : 1;
    if (argc >= 2 && std::strcmp(argv[1], "entry-windows") == 0) return ::EnumWindows(PrintEntryWindow, 0) ? 0 : 1;
    if (argc >= 4 && std::strcmp(argv[1], "chat-type") == 0) return ChatType(argv[2], argv[3]);
    if (argc >= 3 && std::strcmp(argv[1], "chat-state") == 0) return ChatState(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "chat-history") == 0) return ChatHistory(argv[2]);
    if (argc >= 5 && std::strcmp(argv[1], "chat-select") == 0)
        return ChatSelect(argv[2], std::atol(argv[3]), std::atol(argv[4]));
    if (argc >= 3 && std::strcmp(argv[1], "install-printer") == 0) return InstallPrinter(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "control-text") == 0) return PrintControlText(argv[2], std::atoi(argv[3]));
    if (argc >= 5 && std::strcmp(argv[1], "set-text") == 0) return SetControlText(argv[2], std::atoi(argv[3]), argv[4]);
    if (argc >= 4 && std::strcmp(argv[1], "click") == 0) return ClickButton(argv[2], std::atoi(argv[3]));
    if (argc >= 4 && std::strcmp(argv[1], "button-state") == 0) return PrintButtonState(argv[2], std::atoi(argv[3]));
    if (argc >= 3 && std::strcmp(argv[1], "status-panes") == 0) return PrintStatusPanes(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "make-keys") == 0) return MakeKeys(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "list-view") == 0) return PrintListView(argv[2]);
    if (argc >= 5 && std::strcmp(argv[1], "drop") == 0)
        return DropFiles(argv[2], std::atoi(argv[3]), std::vector<std::string>(argv + 4, argv + argc));
    if (argc >= 5 && std::strcmp(argv[1], "drop-on") == 0)
        return DropFilesOnControl(argv[2], std::atoi(argv[3]), std::vector<std::string>(argv + 4, argv + argc));
    std::fprintf(stderr, "usage: see the head of kv_two_copies_probe.cpp\n");
    return 2;
}

}  // namespace
