/*
 * Creates a new main object for each CreateInstance call and lets clients hold the DLL in memory
 * through LockServer.
 */
#include "class_factory.h"

#include "ils_main.h"
#include "kv_dll_entry_guard.h"

namespace ils {

HRESULT Class_Factory::QueryInterface(REFIID riid, void** object) {
    return KvGuardEntry("Class_Factory::QueryInterface", kKvComEntryFailure, [&]() -> HRESULT {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) return E_NOINTERFACE;
        return AnswerInterface(static_cast<IClassFactory*>(this), object);
    });
}

HRESULT Class_Factory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
    return KvGuardEntry("Class_Factory::CreateInstance", kKvComEntryFailure, [&]() -> HRESULT {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        Ils_Main* main = new Ils_Main;
        const HRESULT hr = main->QueryInterface(riid, object);
        // Drops the creator's reference: after a successful query the caller's is the one left,
        // after a failed one the count reaches 0 and the object is deleted.
        main->Release();
        return hr;
    });
}

HRESULT Class_Factory::LockServer(BOOL lock) {
    return KvGuardEntry("Class_Factory::LockServer", kKvComEntryFailure, [&]() -> HRESULT {
        // Counts in the same module count as live objects, so a lock holds the DLL even when none
        // exist; each lock needs its own unlock.
        if (lock)
            ModuleAddRef();
        else
            ModuleRelease();
        return S_OK;
    });
}

}  // namespace ils
