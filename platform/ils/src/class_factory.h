// Makes main objects for CoCreateInstance.
#pragma once

#include <unknwn.h>

#include "com_object.h"

namespace ils {

// Joins IClassFactory to the counting of Com_Object: the creator starts with one reference, the
// last Release deletes the factory, and one still held keeps the DLL loaded.
class Class_Factory : public IClassFactory, private Com_Object {
public:
    Class_Factory() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;
};

}  // namespace ils
