// Com_KvFoldhook_Factory: the class factory of the shell extension's one class. Each factory
// counts as a live object of the DLL while it exists.
#pragma once

#include <windows.h>
#include <unknwn.h>

class Com_KvFoldhook_Factory : public IClassFactory {
public:
    Com_KvFoldhook_Factory();
    Com_KvFoldhook_Factory(const Com_KvFoldhook_Factory&) = delete;
    Com_KvFoldhook_Factory& operator=(const Com_KvFoldhook_Factory&) = delete;

    // IUnknown and IClassFactory.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // A new entry object; no outer object (CLASS_E_NOAGGREGATION).
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    // Nothing: the live objects alone keep the DLL.
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    virtual ~Com_KvFoldhook_Factory();

    volatile LONG m_references = 0;
};
