// The main object: makes server and user objects and runs look-ups, each on a thread of its
// own, so one slow server does not hold up the look-ups of other entries.
#pragma once

#include <string>

#include "com_object.h"
#include "connection_point.h"
#include "ils_directory.h"
#include "request_target.h"

namespace ils {

// One reference count, kept by the private base Com_Object, serves both COM interfaces. A running
// look-up holds a reference too, so the object can outlive the client's last Release.
class Ils_Main : public IIlsMain, public IConnectionPointContainer, private Com_Object {
public:
    Ils_Main();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }

    HRESULT STDMETHODCALLTYPE Initialize() override;
    HRESULT STDMETHODCALLTYPE CreateServer(BSTR serverName, IIlsServer** server) override;
    HRESULT STDMETHODCALLTYPE CreateUser(BSTR userId, BSTR appName, IIlsUser** user) override;
    HRESULT STDMETHODCALLTYPE GetUser(IIlsServer* server, BSTR userId, BSTR appName, BSTR appId,
                                      void* reserved1, void* reserved2, ULONG* requestId) override;
    // The reserved methods bypass the entry guard because returning a constant cannot throw.
    HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Abort(ULONG requestId) override;
    HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved12() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Uninitialize() override;

    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

private:
    // Everything a look-up needs, copied so that the thread never reads the client's strings or
    // the server object. A later SetTimeout on that server therefore does not affect a running
    // request. The thread deletes it when it ends.
    struct Look_Up {
        Ils_Main* main;  // holds a reference
        ULONG requestId;
        Request_Target target;
        std::wstring userId;
        std::wstring appId;
    };
    static DWORD WINAPI LookUpThread(void* parameter);
    void DeliverLookUp(ULONG requestId, IIlsUser* user, HRESULT result);

    // Written with interlocked calls, since client threads change it while look-up threads read
    // it.
    volatile LONG m_initialized = 0;
    // Must stay declared before m_point: members are built in this order, and m_point is given
    // this list in the constructor.
    Sink_List m_sinks;
    Connection_Point m_point;
};

}  // namespace ils
