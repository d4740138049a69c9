// The DLL's entry points: its start and end (the class library's, which runs App_Foldhook's
// InitInstance), the class object of its one class, whether it may be unloaded, and the
// seams its tests use. Every one runs through the entry guard: no exception reaches the shell.
#include <afxwin.h>

#include <objbase.h>

#include "app_foldhook.h"
#include "com_kvfoldhook_factory.h"
#include "commands/cmd_entry_sheet.h"
#include "entries/aps_kestravon_entry.h"
#include "fh_module.h"
#include "fh_test_seam.h"
#include "program/aps_foldhook_class_id.h"
#include "program/aps_program_start.h"

namespace {

// The framework finds the extension's application through this object, which it requires
// made when the DLL is loaded and taken down when it is freed: the one object of the DLL with
// a global constructor.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wglobal-constructors"
#pragma clang diagnostic ignored "-Wexit-time-destructors"
App_Foldhook theApp;
#pragma clang diagnostic pop

// The class id the program registers the extension under (one definition for both).
bool FoldhookClassId(CLSID& id) {
    wchar_t text[64] = L"";
    if (!::MultiByteToWideChar(CP_ACP, 0, Aps_Foldhook_Class_Id, -1, text, 64)) return false;
    return SUCCEEDED(::CLSIDFromString(text, &id));
}

// What the test put in place (fh_test_seam.h); set while no shell call runs.
Fh_Test_Seam g_seam = {};

int AFXAPI SeamMessageBox(LPCTSTR text, UINT type, UINT) { return g_seam.messageBox ? g_seam.messageBox(text, type) : IDCANCEL; }

bool SeamStartProgram(const CString& programFileName, const CString& arguments) {
    return g_seam.startProgram && g_seam.startProgram(programFileName, arguments) != FALSE;
}

INT_PTR SeamEntrySheet(Aps_Kestravon_Entry& entry, CString&) {
    if (!g_seam.entrySheet) return IDCANCEL;
    char name[256] = "";
    const INT_PTR answer = g_seam.entrySheet(entry.getName(), entry.getDialogMode(), name, sizeof name);
    if (answer == IDOK && name[0]) entry.setName(name);
    return answer;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) { return AfxDllMain(instance, reason, reserved); }

__declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID classId, REFIID riid, LPVOID* object) {
    return FhComEntry("DllGetClassObject", [&]() -> HRESULT {
        if (!object) return E_POINTER;
        *object = nullptr;
        CLSID ours;
        if (!FoldhookClassId(ours) || !IsEqualCLSID(classId, ours)) return CLASS_E_CLASSNOTAVAILABLE;
        Com_KvFoldhook_Factory* factory = new Com_KvFoldhook_Factory;
        factory->AddRef();
        const HRESULT result = factory->QueryInterface(riid, object);
        factory->Release();
        return result;
    });
}

__declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    return FhComEntry("DllCanUnloadNow", []() -> HRESULT { return Fh_LiveObjectCount() == 0 ? S_OK : S_FALSE; });
}

// The tests' seam of the entry guard (kv_dll_entry_guard.h).
__declspec(dllexport) KvEntryReporter WINAPI KvEntryGuardSeam(const char* plantAt, KvEntryReporter reporter) {
    return KvSetEntryGuardSeam(plantAt, reporter);
}

// The tests' seam of the user and the program (fh_test_seam.h).
__declspec(dllexport) void WINAPI KvFoldhookSeam(const Fh_Test_Seam* seam) {
    KvGuardEntryWithoutResult("KvFoldhookSeam", [&]() {
        g_seam = seam ? *seam : Fh_Test_Seam{};
        KvSetMessageBoxHandler(g_seam.messageBox ? &SeamMessageBox : nullptr);
        Aps_ProgramStarterHook().Set(g_seam.startProgram ? Aps_Program_Starter(&SeamStartProgram)
                                                         : Aps_Program_Starter());
        Cmd_EntrySheetRunnerHook().Set(g_seam.entrySheet ? Cmd_Entry_Sheet_Runner(&SeamEntrySheet)
                                                         : Cmd_Entry_Sheet_Runner());
    });
}

}  // extern "C"
