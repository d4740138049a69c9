// A directory component whose main object can be made but never initialised, registered in
// place of the real one by the tests of the directory client's start-up failure.
#include <windows.h>

#include <objbase.h>

#include "ils_directory.h"

#define KV_EXPORT extern "C" __declspec(dllexport)

namespace {

// Counts the living objects of both classes below, for DllCanUnloadNow. It is changed with
// interlocked calls because COM objects may be made and released on different threads.
LONG g_objects = 0;

// Supplies the IUnknown part for one interface; a derived class names that interface's id through
// Own.
template <class Interface>
class Counted : public Interface {
public:
    Counted() { ::InterlockedIncrement(&g_objects); }
    virtual ~Counted() { ::InterlockedDecrement(&g_objects); }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the member no longer exists after "delete this".
        const LONG left = ::InterlockedDecrement(&m_references);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    // The result is set to null first, so a refused request never leaves the caller an old
    // pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, Own())) return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

protected:
    virtual REFIID Own() const = 0;

private:
    // A new object starts with one reference, owned by the code that made it, which must release
    // it.
    LONG m_references = 1;
};

class Failing_Main : public Counted<IIlsMain> {
public:
    // Creation works and this call fails, so a client gets as far as holding the object before it
    // meets the error.
    HRESULT STDMETHODCALLTYPE Initialize() override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE CreateServer(BSTR, IIlsServer**) override { return ILSDIR_E_NOT_INITIALIZED; }
    HRESULT STDMETHODCALLTYPE CreateUser(BSTR, BSTR, IIlsUser**) override { return ILSDIR_E_NOT_INITIALIZED; }
    HRESULT STDMETHODCALLTYPE GetUser(IIlsServer*, BSTR, BSTR, BSTR, void*, void*, ULONG*) override {
        return ILSDIR_E_NOT_INITIALIZED;
    }
    HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Abort(ULONG) override { return ILSDIR_E_NOT_INITIALIZED; }
    HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved12() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Uninitialize() override { return S_OK; }

protected:
    REFIID Own() const override { return IID_IIlsMain; }
};

class Factory : public Counted<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        Failing_Main* main = new Failing_Main;
        // The new object has one reference and a successful query makes it two; the release below
        // leaves the caller's one. If the query is refused, the same release brings the count to
        // zero and deletes the object.
        const HRESULT hr = main->QueryInterface(iid, object);
        main->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

protected:
    REFIID Own() const override { return IID_IClassFactory; }
};

}  // namespace

KV_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    *object = nullptr;
    // Only the directory's own class id is served, so a client asks for the usual component and
    // gets this one.
    if (!IsEqualCLSID(clsid, CLSID_IlsDirectory)) return CLASS_E_CLASSNOTAVAILABLE;
    Factory* factory = new Factory;
    // Counts references as in CreateInstance: the caller ends with the only one, or the factory is
    // gone.
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

// The library may be unloaded only when no factory and no main object is left, since their code
// lies in it.
KV_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }
