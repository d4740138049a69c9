/*
 * Hands the shell new Com_KvFoldhook objects through COM's class-factory protocol. A factory
 * starts with no references, so DllGetClassObject takes one before its query and drops it
 * afterwards, which leaves the caller's reference or destroys the factory. CreateInstance treats
 * each new entry object the same way. The interface methods run inside the entry guard, which
 * keeps exceptions from reaching the shell.
 */
#include "com_kvfoldhook_factory.h"

#include <new>

#include "com_kvfoldhook.h"
#include "fh_module.h"

Com_KvFoldhook_Factory::Com_KvFoldhook_Factory() { Fh_ObjectCreated(); }

Com_KvFoldhook_Factory::~Com_KvFoldhook_Factory() { Fh_ObjectDestroyed(); }

HRESULT Com_KvFoldhook_Factory::QueryInterface(REFIID riid, void** object) {
    return FhComEntry("Com_KvFoldhook_Factory::QueryInterface", [&]() -> HRESULT {
        if (!object) return E_POINTER;
        *object = nullptr;
        // A successful query adds a reference that the caller must release; a refused one leaves
        // *object null and the count unchanged.
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    });
}

ULONG Com_KvFoldhook_Factory::AddRef() {
    return FhEntry("Com_KvFoldhook_Factory::AddRef", KvEntryFailure<ULONG>{0, 0},
                   [&]() -> ULONG { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); });
}

ULONG Com_KvFoldhook_Factory::Release() {
    return FhEntry("Com_KvFoldhook_Factory::Release", KvEntryFailure<ULONG>{0, 0}, [&]() -> ULONG {
        // The count is kept in a local because m_references is gone once the object is deleted.
        const LONG left = ::InterlockedDecrement(&m_references);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    });
}

HRESULT Com_KvFoldhook_Factory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
    return FhComEntry("Com_KvFoldhook_Factory::CreateInstance", [&]() -> HRESULT {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        Com_KvFoldhook* made = new (std::nothrow) Com_KvFoldhook;
        if (!made) return E_OUTOFMEMORY;
        // The query's reference is the caller's; a refused interface leaves none, and the
        // object goes.
        made->AddRef();
        const HRESULT result = made->QueryInterface(riid, object);
        made->Release();
        return result;
    });
}

HRESULT Com_KvFoldhook_Factory::LockServer(BOOL) {
    return FhComEntry("Com_KvFoldhook_Factory::LockServer", []() -> HRESULT { return S_OK; });
}
