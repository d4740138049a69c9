// The setup extension: its application object and KVRunning, which tells an installer
// whether a top-level window of the program exists: an entry's or answer mode's window
// ("Kestravon_..."), the phonebook ("KestravonPhonebookFrameClass") or the deliveries log
// ("EventLogger"). Class names are compared case-sensitively over the length of each prefix,
// on their first 127 characters.
#include <afxwin.h>

#include <cstring>

#include "kv_dll_entry_guard.h"

namespace {

class CSetupApp : public CWinApp {
public:
    CSetupApp() : CWinApp(nullptr) {}
    ~CSetupApp() override = default;

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSetupApp, CWinApp)
END_MESSAGE_MAP()

// The framework finds the extension's application through this object, which it requires
// made when the DLL is loaded and taken down when it is freed: the one object of the DLL with
// a global constructor.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wglobal-constructors"
#pragma clang diagnostic ignored "-Wexit-time-destructors"
CSetupApp theApp;
#pragma clang diagnostic pop

const char* const kProgramClassPrefixes[] = {"Kestravon_", "KestravonPhonebookFrameClass", "EventLogger"};

BOOL CALLBACK CountProgramWindow(HWND window, LPARAM lParam) {
    char className[128] = "";
    if (::GetClassNameA(window, className, sizeof className)) {
        for (const char* prefix : kProgramClassPrefixes) {
            if (std::strncmp(className, prefix, std::strlen(prefix)) == 0) {
                ++*reinterpret_cast<LONG*>(lParam);
                break;
            }
        }
    }
    return TRUE;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) { return AfxDllMain(instance, reason, reserved); }

// 1 when at least one window of the program exists, else 0; the argument is not used. A
// failure answers 1: an installer that is told "not running" replaces the files of a program
// that may run.
LONG WINAPI KVRunning(DWORD) {
    return KvGuardEntry("KVRunning", KvEntryFailure<LONG>{1, 1}, [&]() -> LONG {
        LONG count = 0;
        ::EnumWindows(CountProgramWindow, reinterpret_cast<LPARAM>(&count));
        return count != 0 ? 1 : 0;
    });
}

KvEntryReporter WINAPI KvEntryGuardSeam(const char* plantAt, KvEntryReporter reporter) {
    return KvSetEntryGuardSeam(plantAt, reporter);
}

}  // extern "C"
