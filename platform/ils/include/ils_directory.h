// The directory component: an in-process COM server (kvils.dll) through which a program
// registers its user on an Internet directory server, so that others can find the address of
// this PC, and looks up the address under which another user registered.
//
// Every request is asynchronous: the call returns a request id at once and the result comes
// later, on a thread of the component, through the notification interfaces that clients
// advise on the standard connection points of the main object (IIlsNotify) and of a user
// object (IIlsUserNotify). Request ids are unique in the process and never 0.
//
// The methods sit at fixed positions of each interface (0 to 2 are IUnknown's); the slots
// named Reserved... keep the later methods at their positions and answer E_NOTIMPL.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <oleauto.h>

// {A4AD47C0-20EA-11D0-8796-444553540000}
inline const CLSID CLSID_IlsDirectory = {
    0xA4AD47C0, 0x20EA, 0x11D0, {0x87, 0x96, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {34526E14-4D7D-11D0-8F4B-00C04FC29FEE}
inline const IID IID_IIlsMain = {
    0x34526E14, 0x4D7D, 0x11D0, {0x8F, 0x4B, 0x00, 0xC0, 0x4F, 0xC2, 0x9F, 0xEE}};
// {551D25EE-4D7D-11D0-8F4B-00C04FC29FEE}
inline const IID IID_IIlsNotify = {
    0x551D25EE, 0x4D7D, 0x11D0, {0x8F, 0x4B, 0x00, 0xC0, 0x4F, 0xC2, 0x9F, 0xEE}};
// {440CC988-20E6-11D0-8796-444553540000}
inline const IID IID_IIlsUserNotify = {
    0x440CC988, 0x20E6, 0x11D0, {0x87, 0x96, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {6B0D1F40-5A2C-4E0B-9C57-2F1A4C3E8D01}
inline const IID IID_IIlsServer = {
    0x6B0D1F40, 0x5A2C, 0x4E0B, {0x9C, 0x57, 0x2F, 0x1A, 0x4C, 0x3E, 0x8D, 0x01}};
// {6B0D1F41-5A2C-4E0B-9C57-2F1A4C3E8D01}
inline const IID IID_IIlsUser = {
    0x6B0D1F41, 0x5A2C, 0x4E0B, {0x9C, 0x57, 0x2F, 0x1A, 0x4C, 0x3E, 0x8D, 0x01}};

// The component's configuration: values under HKEY_LOCAL_MACHINE\ILSDIR_SETTINGS_KEY, read at
// the start of each request (see platform/ils/README.md).
//   "Base DN"          REG_SZ     the entries of users live right under it
//                                 (default "ou=directory,o=morvenhal")
//   "Bind DN"          REG_SZ     account for a simple bind; none: anonymous requests
//   "Bind Password"    REG_SZ     its password
//   "Refresh Seconds"  REG_DWORD  how often a registered entry is written again (default 60)
#define ILSDIR_SETTINGS_KEY "Software\\Morvenhal\\Directory Component"

// Failures that arrive as the result of a request (all negative). 0x81000002 and 0x8100000B
// are never used: the directory client of the system posts those itself when it cannot start
// a request, and its callers tell them apart from these.
#define ILSDIR_E_SERVER_UNAVAILABLE ((HRESULT)0x81000001L)  // no connection to the server
#define ILSDIR_E_TIMED_OUT ((HRESULT)0x81000003L)           // the request's time-out passed
#define ILSDIR_E_USER_NOT_FOUND ((HRESULT)0x81000004L)      // no such user registered
#define ILSDIR_E_SERVER_REFUSED ((HRESULT)0x81000005L)      // the server refused the operation
// The server answered with something the component does not accept: the user's entry gives
// no address or several, an address that is not a dotted IPv4 address, a malformed or
// too long value, or the server sent far more than any answer needs.
#define ILSDIR_E_BAD_ENTRY ((HRESULT)0x81000009L)
// Returned by a call (not as a result).
#define ILSDIR_E_NOT_REGISTERED ((HRESULT)0x81000006L)      // unregistering a user not registered
#define ILSDIR_E_NO_SUCH_REQUEST ((HRESULT)0x81000007L)     // aborting a request that is not pending
#define ILSDIR_E_NOT_INITIALIZED ((HRESULT)0x81000008L)     // main object not initialised

// Registration states of a user object (IIlsUser::GetState).
enum IlsUserState : ULONG {
    ILS_USER_NOT_REGISTERED = 0,
    ILS_USER_REGISTERED = 1,
    ILS_USER_REGISTERING = 2,
    ILS_USER_UNREGISTERING = 3,
};

// Standard attributes of a user (IIlsUser::Get/SetStandardAttribute).
enum IlsUserAttribute : ULONG {
    ILS_ATTR_USER_ID = 1,         // read-only: given when the user object is created
    ILS_ATTR_IP_ADDRESS = 2,      // read-only: the address read back from the server
    ILS_ATTR_DISPLAY_NAME = 3,
    ILS_ATTR_APP_NAME = 4,        // the program that registered the user
    ILS_ATTR_APP_ID = 5,          // look-ups that name an application id find only users registered with it
};

// Authentication of a server object (IIlsServer::SetAuthenticationMethod).
enum IlsAuthMethod : ULONG {
    // The account configured for the component (see platform/ils/README.md), or none.
    ILS_AUTH_CONFIGURED = 0,
};

struct IIlsServer : public IUnknown {
    // 3: how requests through this server authenticate.
    virtual HRESULT STDMETHODCALLTYPE SetAuthenticationMethod(ULONG method) = 0;
    // 4: the server name the object was created for ("host" or "host:port").
    virtual HRESULT STDMETHODCALLTYPE GetServerName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    // 8: the time-out in seconds of each request started afterwards (0: 30 seconds; longer
    // than 4,294,967 seconds, about 49 days: that). A request ends with its result by then,
    // counted from its start, whatever the server does.
    virtual HRESULT STDMETHODCALLTYPE SetTimeout(ULONG seconds) = 0;
    // 9
    virtual HRESULT STDMETHODCALLTYPE GetTimeout(ULONG* seconds) = 0;
};

struct IIlsUser : public IUnknown {
    // 3: an IlsUserState.
    virtual HRESULT STDMETHODCALLTYPE GetState(ULONG* state) = 0;
    // 4: an IlsUserAttribute's value; the caller frees it with SysFreeString.
    virtual HRESULT STDMETHODCALLTYPE GetStandardAttribute(ULONG attribute, BSTR* value) = 0;
    // 5: sets an attribute of a local user; taken into the entry at the next registration.
    // E_INVALIDARG for a value of more than 256 characters or with a control character.
    virtual HRESULT STDMETHODCALLTYPE SetStandardAttribute(ULONG attribute, BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
    // 11: starts registration on the server; the result comes through
    // IIlsUserNotify::RegistrationResult. While registered, the entry is refreshed.
    virtual HRESULT STDMETHODCALLTYPE Register(IIlsServer* server, ULONG* requestId) = 0;
    // 12: starts unregistration from the server of the registration; the result comes through
    // IIlsUserNotify::RegistrationResult.
    virtual HRESULT STDMETHODCALLTYPE Unregister(ULONG* requestId) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved13() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved14() = 0;
    // 15: whether the registered user may be listed. The component offers no listings, so
    // this only records the wish; look-ups by user id find hidden users as well.
    virtual HRESULT STDMETHODCALLTYPE SetVisible(BOOL visible) = 0;
    // 16
    virtual HRESULT STDMETHODCALLTYPE IsVisible(BOOL* visible) = 0;
};

struct IIlsMain : public IUnknown {
    // 3: must precede every other call.
    virtual HRESULT STDMETHODCALLTYPE Initialize() = 0;
    // 4: a server object for "host" or "host:port" (port 389 by default).
    virtual HRESULT STDMETHODCALLTYPE CreateServer(BSTR serverName, IIlsServer** server) = 0;
    // 5: a local user object, the one that registers this PC's user. The user id and the
    // application name have at most 256 characters and no control character (E_INVALIDARG).
    virtual HRESULT STDMETHODCALLTYPE CreateUser(BSTR userId, BSTR appName, IIlsUser** user) = 0;
    // 6: starts a look-up of a user; the result comes through IIlsNotify::GetUserResult.
    // appName is not matched (any program may have registered the user); an appId that is
    // not empty must match. reserved1 and reserved2 must be null.
    virtual HRESULT STDMETHODCALLTYPE GetUser(IIlsServer* server, BSTR userId, BSTR appName,
                                              BSTR appId, void* reserved1, void* reserved2,
                                              ULONG* requestId) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
    // 9: the pending request's result is not delivered. Work already sent to the server
    // stands (an aborted registration may still have made the entry).
    virtual HRESULT STDMETHODCALLTYPE Abort(ULONG requestId) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
    // 13: no result is delivered afterwards; Initialize may follow again.
    virtual HRESULT STDMETHODCALLTYPE Uninitialize() = 0;
};

// Advised on the main object's connection point.
struct IIlsNotify : public IUnknown {
    // 3: a look-up finished. On success user is a found user object (read-only attributes);
    // the sink adds its own reference to keep it.
    virtual HRESULT STDMETHODCALLTYPE GetUserResult(ULONG requestId, IIlsUser* user,
                                                    HRESULT result) = 0;
    // 4, 5: never sent by this component; sinks accept them.
    virtual HRESULT STDMETHODCALLTYPE Reserved4(ULONG requestId, IUnknown* object,
                                                HRESULT result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5(ULONG requestId, IUnknown* object,
                                                HRESULT result) = 0;
};

// Advised on a user object's connection point.
struct IIlsUserNotify : public IUnknown {
    // 3: a registration or an unregistration of the user finished.
    virtual HRESULT STDMETHODCALLTYPE RegistrationResult(ULONG requestId, HRESULT result) = 0;
    // 4: a refresh of the registered entry finished (it carries no request id).
    virtual HRESULT STDMETHODCALLTYPE RefreshResult(HRESULT result) = 0;
};
