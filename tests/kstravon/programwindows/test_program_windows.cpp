// Which windows are the program's: the classes by which a second start, the installer and the
// shell extension find a running program.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "programwindows/kv_program_windows.h"
#include "support/wait.h"

namespace {

TEST(ProgramWindows, OnlyTheProgramsOwnClassesCount) {
    struct Case {
        const char* className;
        bool program;
    } cases[] = {
        {"Kestravon_Entry:Ann", true},
        {"Kestravon_Entry:Ann Smith", true},
        {"Kestravon_Entry:Doorman", true},         // entries named like the program's own windows
        {"Kestravon_Entry:Entry_Notes", true},
        {"Kestravon_Ann", false},                  // no entry's class: the marker is missing
        {"Kestravon_Doorman", true},
        {"KestravonPhonebookFrameClass", true},
        {"EventLogger", true},
        {"EventLoggerX", false},                   // another program's class that begins alike
        {"EventLoggerWindow", false},
        {"KestravonPhonebookFrameClassX", false},
        {"KestravonFrameClass", false},            // the start-up's class, never a window's
        {"kestravon_Ann", false},
        {"Kestravon_", false},
        {"Kestravon_Entry:", false},
        {"Kestravon_Entry:a/b", false},
        {"Kestravon_Entry:..", false},
        {"Kestravon_Entry_Notes", false},          // the program's hidden helper windows
        {"Kestravon_Connection_Timers", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(c.program, Kv_IsProgramWindowClass(c.className));
    }
}

// A window of the program's class counts only in a process of the same program: here, the
// test program's own windows count, and those of the probe, another program, do not.
TEST(ProgramWindows, OnlyWindowsOfProcessesOfTheSameProgramCount) {
    std::string probe = KV_PROGRAM_PROBE;
    for (char& c : probe)
        if (c == '/') c = '\\';
    std::string commandLine = "\"Z:" + probe + "\" hold-window EventLogger";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &info));
    ::CloseHandle(info.hThread);
    HWND foreign = nullptr;
    ASSERT_TRUE(kv_test::WaitUntil(
        [&] {
            foreign = ::FindWindowA("EventLogger", nullptr);
            return foreign != nullptr;
        },
        30000));
    EXPECT_FALSE(Kv_IsProgramWindow(foreign));
    EXPECT_EQ(nullptr, Kv_FindProgramWindow());
    EXPECT_EQ(0, Kv_CountProgramWindows());

    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "Kestravon_Entry:Ann";
    ASSERT_TRUE(::RegisterClassA(&wc));
    HWND own = ::CreateWindowA("Kestravon_Entry:Ann", "Ann", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               wc.hInstance, nullptr);
    ASSERT_NE(nullptr, own);
    EXPECT_TRUE(Kv_IsProgramWindow(own));
    EXPECT_EQ(own, Kv_FindProgramWindow());
    EXPECT_EQ(1, Kv_CountProgramWindows());
    ::DestroyWindow(own);
    ::UnregisterClassA("Kestravon_Entry:Ann", wc.hInstance);

    ::TerminateProcess(info.hProcess, 0);
    ::WaitForSingleObject(info.hProcess, 10000);
    ::CloseHandle(info.hProcess);
}

}  // namespace
