/*
 * Resolves the telephony's line functions on the first call and routes each wrapper through the
 * resulting table. A wrapper hands its slot and arguments to Call, which gets the pointer from
 * Function under the binding's lock and invokes it after the lock is released, so a slow telephony
 * call does not hold the lock. Initialize and Shutdown also count the open applications, and
 * SetLibraryName clears the table so that the next call binds afresh.
 */
#include "classes/win32/transport/device/tapi/cnttapi_api.h"

#include <afx.h>

#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"

namespace {

const char kDefaultLibrary[] = "TAPI32.DLL";

// The functions by name, in the order of the slots below.
const char* const kNames[] = {
    "lineAnswer",          "lineClose",       "lineDeallocateCall",  "lineDrop",
    "lineGetCallInfo",     "lineGetCountry",  "lineGetDevCaps",      "lineGetID",
    "lineGetLineDevStatus", "lineGetTranslateCaps", "lineInitialize", "lineMakeCall",
    "lineMonitorMedia",    "lineNegotiateAPIVersion", "lineOpen",    "lineSetStatusMessages",
    "lineShutdown",        "lineTranslateAddress", "lineTranslateDialog",
};
// Each value indexes both kNames and Binding::functions, so a new function needs its name and its
// slot at the same position: kDrop is 3, and kNames[3] is "lineDrop".
enum Slot {
    kAnswer, kClose, kDeallocateCall, kDrop, kGetCallInfo, kGetCountry, kGetDevCaps, kGetID, kGetLineDevStatus,
    kGetTranslateCaps, kInitialize, kMakeCall, kMonitorMedia, kNegotiateAPIVersion, kOpen, kSetStatusMessages,
    kShutdown, kTranslateAddress, kTranslateDialog, kSlotCount
};
// Catches a missing or surplus name only; two names in swapped places still compile and would send
// calls to the wrong function.
static_assert(sizeof kNames / sizeof kNames[0] == kSlotCount, "one name per slot");

struct Binding {
    Osc_CriticalSection lock;
    // Set once binding has been tried, whether or not it succeeded.
    bool bound OSC_GUARDED_BY(lock) = false;
    HMODULE library OSC_GUARDED_BY(lock) = nullptr;
    CString libraryName OSC_GUARDED_BY(lock) = kDefaultLibrary;
    FARPROC functions[kSlotCount] OSC_GUARDED_BY(lock) = {};
    long applications OSC_GUARDED_BY(lock) = 0;  // initialised and not shut down: the library must stay
};

// Never destroyed, and the library it bound stays loaded to the end of the process: the
// telephony's threads may still run in it then.
Binding& TheBinding() { return Osc_Process_Wide<Binding>(); }

// The function of the slot, bound with all the others on first use; null when missing.
template <class Fn>
Fn Function(Slot slot) {
    Binding& binding = TheBinding();
    Osc_Lock hold(binding.lock);
    if (!binding.bound) {
        // Marked before the load, so a failed load leaves every slot null and is not repeated on
        // later calls.
        binding.bound = true;
        binding.library = ::LoadLibraryA(binding.libraryName);
        // Without a library the loop does not run; a name the library lacks leaves null in its own
        // slot alone.
        for (int i = 0; binding.library && i < kSlotCount; ++i)
            binding.functions[i] = ::GetProcAddress(binding.library, kNames[i]);
    }
    // The step through void (*)() keeps compilers from warning about a cast between unlike
    // function types.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(binding.functions[slot]));
}

// Calls the slot's function with the arguments, or answers that it is unavailable.
template <class... Args>
LONG Call(Slot slot, Args... args) {
    // The signature is built from the argument types as passed, so a wrapper must pass exactly the
    // platform's types: kDrop with HCALL, LPCSTR, DWORD gives LONG (WINAPI*)(HCALL, LPCSTR,
    // DWORD). With the 32-bit WINAPI convention the callee removes the arguments, and a wrong size
    // would upset the stack.
    typedef LONG(WINAPI * Fn)(Args...);
    Fn fn = Function<Fn>(slot);
    return fn ? fn(args...) : LINEERR_OPERATIONUNAVAIL;
}

}  // namespace

namespace Cnt_Tapi_Api {

LONG Answer(HCALL call, LPCSTR info, DWORD size) { return Call(kAnswer, call, info, size); }
LONG Close(HLINE line) { return Call(kClose, line); }
LONG DeallocateCall(HCALL call) { return Call(kDeallocateCall, call); }
LONG Drop(HCALL call, LPCSTR info, DWORD size) { return Call(kDrop, call, info, size); }
LONG GetCallInfo(HCALL call, LINECALLINFO* info) { return Call(kGetCallInfo, call, info); }
LONG GetCountry(DWORD id, DWORD version, LINECOUNTRYLIST* list) { return Call(kGetCountry, id, version, list); }
LONG GetDevCaps(HLINEAPP app, DWORD device, DWORD version, DWORD ext, LINEDEVCAPS* caps) {
    return Call(kGetDevCaps, app, device, version, ext, caps);
}
LONG GetID(HLINE line, DWORD address, HCALL call, DWORD select, VARSTRING* id, LPCSTR deviceClass) {
    return Call(kGetID, line, address, call, select, id, deviceClass);
}
LONG GetLineDevStatus(HLINE line, LINEDEVSTATUS* status) { return Call(kGetLineDevStatus, line, status); }
LONG GetTranslateCaps(HLINEAPP app, DWORD version, LINETRANSLATECAPS* caps) {
    return Call(kGetTranslateCaps, app, version, caps);
}

LONG Initialize(HLINEAPP* app, HINSTANCE instance, LINECALLBACK callback, LPCSTR appName, DWORD* numDevs) {
    const LONG result = Call(kInitialize, app, instance, callback, appName, numDevs);
    // Only a successful start counts; the lock is taken anew because Call has already let it go.
    if (result == 0) {
        Osc_Lock hold(TheBinding().lock);
        ++TheBinding().applications;
    }
    return result;
}

LONG MakeCall(HLINE line, HCALL* call, LPCSTR destination, DWORD countryCode, LINECALLPARAMS* params) {
    return Call(kMakeCall, line, call, destination, countryCode, params);
}
LONG MonitorMedia(HCALL call, DWORD modes) { return Call(kMonitorMedia, call, modes); }
LONG NegotiateAPIVersion(HLINEAPP app, DWORD device, DWORD low, DWORD high, DWORD* version, LINEEXTENSIONID* ext) {
    return Call(kNegotiateAPIVersion, app, device, low, high, version, ext);
}
LONG Open(HLINEAPP app, DWORD device, HLINE* line, DWORD version, DWORD ext, DWORD_PTR instance, DWORD privileges,
          DWORD modes, LINECALLPARAMS* params) {
    return Call(kOpen, app, device, line, version, ext, instance, privileges, modes, params);
}
LONG SetStatusMessages(HLINE line, DWORD lineStates, DWORD addressStates) {
    return Call(kSetStatusMessages, line, lineStates, addressStates);
}

LONG Shutdown(HLINEAPP app) {
    const LONG result = Call(kShutdown, app);
    if (result == 0) {
        Osc_Lock hold(TheBinding().lock);
        // The count may already be 0 when SetLibraryName reset it while an application was open;
        // it must not go negative.
        if (TheBinding().applications > 0) --TheBinding().applications;
    }
    return result;
}

LONG TranslateAddress(HLINEAPP app, DWORD device, DWORD version, LPCSTR address, DWORD card, DWORD options,
                      LINETRANSLATEOUTPUT* output) {
    return Call(kTranslateAddress, app, device, version, address, card, options, output);
}
LONG TranslateDialog(HLINEAPP app, DWORD device, DWORD version, HWND owner, LPCSTR address) {
    return Call(kTranslateDialog, app, device, version, owner, address);
}

void SetLibraryName(const char* name) {
    Binding& binding = TheBinding();
    Osc_Lock hold(binding.lock);
    // A library stays loaded once it was, as its threads may still be finishing; only the
    // binding is forgotten.
    binding.library = nullptr;
    binding.applications = 0;
    // Makes the next call load the library named here.
    binding.bound = false;
    for (FARPROC& function : binding.functions) function = nullptr;
    // Null restores the default name.
    binding.libraryName = name ? name : kDefaultLibrary;
}

}  // namespace Cnt_Tapi_Api
