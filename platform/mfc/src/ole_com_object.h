// The reference counting and interface look-up of the layer's own COM objects: one
// interface besides IUnknown, created with one reference, deleted at the last Release.
// Internal to the library.
#pragma once

#include <ole2.h>

#include "afx_entry_guard.h"

template <class Interface>
class KvComObject : public Interface {
public:
    explicit KvComObject(const IID& iid) : m_iid(iid) {}
    KvComObject(const KvComObject&) = delete;
    KvComObject& operator=(const KvComObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        return KvGuardComMethod([&]() -> HRESULT {
            if (!ppv) return E_POINTER;
            if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, m_iid)) {
                *ppv = static_cast<Interface*>(this);
                AddRef();
                return S_OK;
            }
            *ppv = nullptr;
            return E_NOINTERFACE;
        });
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_cRef)); }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG cRef = ::InterlockedDecrement(&m_cRef);
        if (cRef == 0) delete this;
        return static_cast<ULONG>(cRef);
    }

protected:
    virtual ~KvComObject() = default;

private:
    const IID m_iid;
    LONG m_cRef = 1;
};
