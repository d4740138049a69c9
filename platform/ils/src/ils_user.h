// A user object: the local user that registers this PC, or a user that a look-up found.
#pragma once

#include <memory>

#include "com_object.h"
#include "connection_point.h"
#include "ils_directory.h"
#include "user_core.h"

namespace ils {

// Both interfaces share the one reference count of Com_Object, so AddRef and Release forward to
// it. Com_Object is a private base to keep its counting out of the callers' reach.
class Ils_User : public IIlsUser, public IConnectionPointContainer, private Com_Object {
public:
    static HRESULT CreateLocal(const std::wstring& userId, const std::wstring& appName, IIlsUser** user);
    // Takes the whole entry, where CreateLocal starts from an id and an application name only.
    static HRESULT CreateFound(const User_Entry& entry, IIlsUser** user);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }

    HRESULT STDMETHODCALLTYPE GetState(ULONG* state) override;
    HRESULT STDMETHODCALLTYPE GetStandardAttribute(ULONG attribute, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE SetStandardAttribute(ULONG attribute, BSTR value) override;
    // The reserved methods do nothing but answer E_NOTIMPL; they have to be overridden for the
    // class to be concrete.
    HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved9() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Register(IIlsServer* server, ULONG* requestId) override;
    HRESULT STDMETHODCALLTYPE Unregister(ULONG* requestId) override;
    HRESULT STDMETHODCALLTYPE Reserved13() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved14() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVisible(BOOL visible) override;
    HRESULT STDMETHODCALLTYPE IsVisible(BOOL* visible) override;

    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

private:
    explicit Ils_User(std::shared_ptr<User_Core> core);
    // Private, so that outside code can neither delete a user nor put one on the stack; its life
    // ends through Release.
    ~Ils_User() override;

    // Must stay declared before m_point: members are built in this order, and m_point's
    // initializer uses m_core.
    std::shared_ptr<User_Core> m_core;
    Connection_Point m_point;
};

}  // namespace ils
