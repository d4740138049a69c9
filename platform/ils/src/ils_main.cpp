/*
 * Implements the main object's calls and the path of a look-up. GetUser checks its arguments,
 * takes a request id and hands a Look_Up to a new thread, which opens a directory session, reads
 * the entry, makes a user object from it and reports to the connected sinks. The client therefore
 * gets an id at once and the result later, on another thread. Initialize must come before creating
 * objects or starting look-ups, and the same flag is tested again when a result is delivered.
 */
#include "ils_main.h"

#include <memory>

#include "directory_session.h"
#include "entry_values.h"
#include "ils_server.h"
#include "ils_user.h"
#include "kv_dll_entry_guard.h"
#include "module.h"
#include "request_table.h"

namespace ils {
namespace {

// Uses the BSTR's stored length, so an embedded NUL stays in the text and is refused by
// IsStorableText instead of silently shortening the value. A null BSTR is the empty string.
std::wstring TextOf(BSTR value) { return value ? std::wstring(value, ::SysStringLen(value)) : std::wstring(); }

// A user id the directory can hold and give back.
bool IsUserId(const std::wstring& text) { return !text.empty() && IsStorableText(text); }

}  // namespace

Ils_Main::Ils_Main() : m_sinks(IID_IIlsNotify), m_point(this, m_sinks) {}

HRESULT Ils_Main::QueryInterface(REFIID riid, void** object) {
    return KvGuardEntry("Ils_Main::QueryInterface", kKvComEntryFailure, [&]() -> HRESULT {
        if (!object) return E_POINTER;
        *object = nullptr;
        // IUnknown is reachable through both base interfaces, so it is always answered through
        // IIlsMain: COM compares IUnknown pointers to tell whether two interfaces belong to one
        // object.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IIlsMain))
            return AnswerInterface(static_cast<IIlsMain*>(this), object);
        if (IsEqualIID(riid, IID_IConnectionPointContainer))
            return AnswerInterface(static_cast<IConnectionPointContainer*>(this), object);
        return E_NOINTERFACE;
    });
}

HRESULT Ils_Main::Initialize() {
    // A flag, not a count: one Uninitialize undoes several calls of Initialize.
    return KvGuardEntry("Ils_Main::Initialize", kKvComEntryFailure, [&]() -> HRESULT {
        ::InterlockedExchange(&m_initialized, 1);
        return S_OK;
    });
}

HRESULT Ils_Main::Uninitialize() {
    return KvGuardEntry("Ils_Main::Uninitialize", kKvComEntryFailure, [&]() -> HRESULT {
        ::InterlockedExchange(&m_initialized, 0);
        return S_OK;
    });
}

HRESULT Ils_Main::CreateServer(BSTR serverName, IIlsServer** server) {
    return KvGuardEntry("Ils_Main::CreateServer", kKvComEntryFailure, [&]() -> HRESULT {
        if (!server) return E_POINTER;
        *server = nullptr;
        if (!m_initialized) return ILSDIR_E_NOT_INITIALIZED;
        return Ils_Server::Create(TextOf(serverName), server);
    });
}

HRESULT Ils_Main::CreateUser(BSTR userId, BSTR appName, IIlsUser** user) {
    return KvGuardEntry("Ils_Main::CreateUser", kKvComEntryFailure, [&]() -> HRESULT {
        if (!user) return E_POINTER;
        *user = nullptr;
        if (!m_initialized) return ILSDIR_E_NOT_INITIALIZED;
        // The application name may be empty, the user id may not.
        if (!IsUserId(TextOf(userId)) || !IsStorableText(TextOf(appName))) return E_INVALIDARG;
        return Ils_User::CreateLocal(TextOf(userId), TextOf(appName), user);
    });
}

HRESULT Ils_Main::GetUser(IIlsServer* server, BSTR userId, BSTR appName, BSTR appId,
                          void* reserved1, void* reserved2, ULONG* requestId) {
    return KvGuardEntry("Ils_Main::GetUser", kKvComEntryFailure, [&]() -> HRESULT {
        if (!requestId) return E_POINTER;
        *requestId = 0;
        if (!m_initialized) return ILSDIR_E_NOT_INITIALIZED;
        if (reserved1 || reserved2 || !IsUserId(TextOf(userId)) || !IsStorableText(TextOf(appId))) return E_INVALIDARG;
        // Returns our own object with a reference added, released below once the target has been
        // copied. A null server, or one that is not ours, gives null.
        Ils_Server* own = Ils_Server::FromInterface(server);
        if (!own) return E_INVALIDARG;
        const ULONG id = StartRequest();
        Look_Up* lookUp = new Look_Up{this, id, StartingNow(own->Target()), TextOf(userId), TextOf(appId)};
        own->Release();
        // This reference belongs to the thread and keeps the object alive if the client releases
        // it during the look-up. It must be taken before the thread starts, since the thread may
        // finish first.
        AddRef();
        if (!StartModuleThread(LookUpThread, lookUp)) {
            // No thread took over, so the request id, the look-up and the reference are all given
            // back here.
            FinishRequest(id);
            delete lookUp;
            Release();
            return E_OUTOFMEMORY;
        }
        *requestId = id;
        return S_OK;
    });
}

DWORD WINAPI Ils_Main::LookUpThread(void* parameter) {
    const std::unique_ptr<Look_Up> lookUp(static_cast<Look_Up*>(parameter));
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IIlsUser* user = nullptr;
    // A failure inside the look-up is its result: the client hears of every request it made.
    const HRESULT hr = KvGuardEntry("a look-up", kKvComEntryFailure, [&]() -> HRESULT {
        // The session lives only inside this block, so it has ended before the sinks are called.
        Directory_Session session(lookUp->target);
        User_Entry entry;
        HRESULT result = session.Open();
        if (SUCCEEDED(result)) result = session.ReadUser(lookUp->userId, lookUp->appId, entry);
        if (SUCCEEDED(result)) result = Ils_User::CreateFound(entry, &user);
        return result;
    });
    lookUp->main->DeliverLookUp(lookUp->requestId, SUCCEEDED(hr) ? user : nullptr, hr);
    // The thread drops its own reference after delivery; a sink that wants to keep the user must
    // add one.
    if (user) user->Release();
    lookUp->main->Release();
    // Only a successful CoInitializeEx may be balanced, and it comes last because the releases
    // above may still destroy COM objects.
    if (SUCCEEDED(com)) ::CoUninitialize();
    return 0;
}

void Ils_Main::DeliverLookUp(ULONG requestId, IIlsUser* user, HRESULT result) {
    // FinishRequest stands first so that the id is retired even after Uninitialize. When either
    // test fails, the result is dropped and no sink is called.
    if (!FinishRequest(requestId) || !m_initialized) return;
    m_sinks.ForEach([&](IUnknown* sink) {
        static_cast<IIlsNotify*>(sink)->GetUserResult(requestId, user, result);
    });
}

HRESULT Ils_Main::Abort(ULONG requestId) {
    return KvGuardEntry("Ils_Main::Abort", kKvComEntryFailure, [&]() -> HRESULT {
        return AbortRequest(requestId) ? S_OK : ILSDIR_E_NO_SUCH_REQUEST;
    });
}

HRESULT Ils_Main::EnumConnectionPoints(IEnumConnectionPoints** points) {
    return KvGuardEntry("Ils_Main::EnumConnectionPoints", kKvComEntryFailure, [&]() -> HRESULT {
        if (points) *points = nullptr;
        return E_NOTIMPL;
    });
}

HRESULT Ils_Main::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
    return KvGuardEntry("Ils_Main::FindConnectionPoint", kKvComEntryFailure, [&]() -> HRESULT {
        return m_point.Find(riid, point);
    });
}

}  // namespace ils
