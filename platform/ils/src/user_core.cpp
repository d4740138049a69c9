/*
 * Runs a local user's directory work on one background thread. StartRegistration and
 * StartUnregistration queue a job, set the pending state and signal the wake event; Run takes the
 * jobs in turn, carries each out over a Directory_Session and reports the result to the sinks.
 * Between jobs it writes the entry again once m_nextRefresh is reached. Callers and thread share
 * entry, state and queue under m_lock, which is released before network work and sink calls, so
 * State and Entry do not wait for a server.
 */
#include "user_core.h"

#include "directory_session.h"
#include "directory_settings.h"
#include "entry_values.h"
#include "kv_dll_entry_guard.h"
#include "module.h"
#include "request_table.h"

namespace ils {
namespace {

// The ull factor makes the product 64-bit: 5,000,000 seconds give 5,000,000,000 ms, which 32 bits
// could not hold.
ULONGLONG RefreshIntervalMs() { return 1000ull * ReadDirectorySettings().refreshSeconds; }

}  // namespace

// The wake event resets itself and starts unset. A signal that comes between Run's look at the
// queue and its wait stays set, so that wait returns at once.
User_Core::User_Core(const User_Entry& entry, bool local)
    : m_local(local),
      m_sinks(IID_IIlsUserNotify),
      m_wake(::CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_entry(entry),
      m_state(local ? ILS_USER_NOT_REGISTERED : ILS_USER_REGISTERED) {}

User_Core::~User_Core() = default;

ULONG User_Core::State() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_state;
}

User_Entry User_Core::Entry() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_entry;
}

HRESULT User_Core::SetAttribute(ULONG attribute, const std::wstring& value) {
    if (!m_local) return E_ACCESSDENIED;
    std::lock_guard<std::mutex> hold(m_lock);
    if (attribute >= ILS_ATTR_DISPLAY_NAME && attribute <= ILS_ATTR_APP_ID && !IsStorableText(value))
        return E_INVALIDARG;
    switch (attribute) {
    case ILS_ATTR_USER_ID:
    case ILS_ATTR_IP_ADDRESS:
        return E_ACCESSDENIED;
    case ILS_ATTR_DISPLAY_NAME:
        m_entry.displayName = value;
        return S_OK;
    case ILS_ATTR_APP_NAME:
        m_entry.appName = value;
        return S_OK;
    case ILS_ATTR_APP_ID:
        m_entry.appId = value;
        return S_OK;
    default:
        return E_INVALIDARG;
    }
}

void User_Core::SetVisible(bool visible) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_visible = visible;
}

bool User_Core::IsVisible() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_visible;
}

HRESULT User_Core::StartRegistration(const Request_Target& target, ULONG* requestId) {
    if (!m_local) return E_ACCESSDENIED;
    if (!m_wake) return E_OUTOFMEMORY;
    // Held until the job is queued: a thread started below blocks on this lock in Run and first
    // sees the queue with its job in it.
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_threadStarted) {
        // The thread holds the core until it ends.
        auto* keep = new std::shared_ptr<User_Core>(shared_from_this());
        if (!StartModuleThread(ThreadMain, keep)) {
            // ThreadMain frees the pointer, but no thread runs here, so it must be freed on this
            // path.
            delete keep;
            return E_OUTOFMEMORY;
        }
        m_threadStarted = true;
    }
    *requestId = StartRequest();
    m_jobs.push_back(Job{Job_Kind::Register, *requestId, StartingNow(target)});
    m_lastTarget = target;
    m_state = ILS_USER_REGISTERING;
    ::SetEvent(m_wake.Get());
    return S_OK;
}

HRESULT User_Core::StartUnregistration(ULONG* requestId) {
    if (!m_local) return E_ACCESSDENIED;
    std::lock_guard<std::mutex> hold(m_lock);
    // A registration still pending passes this check, so its unregistration queues behind it and
    // undoes it in order.
    if (m_state == ILS_USER_NOT_REGISTERED || !m_threadStarted) return ILSDIR_E_NOT_REGISTERED;
    *requestId = StartRequest();
    // Its time runs from now, also while it waits behind earlier work.
    m_jobs.push_back(Job{Job_Kind::Unregister, *requestId, StartingNow(m_lastTarget)});
    m_state = ILS_USER_UNREGISTERING;
    ::SetEvent(m_wake.Get());
    return S_OK;
}

void User_Core::Stop() {
    // With the sinks gone first, jobs still queued are carried out but have nobody to report to.
    m_sinks.Clear();
    std::lock_guard<std::mutex> hold(m_lock);
    m_stopping = true;
    if (m_wake) ::SetEvent(m_wake.Get());
}

DWORD WINAPI User_Core::ThreadMain(void* parameter) {
    // The local copy keeps the core alive through Run after the heap copy is freed.
    std::shared_ptr<User_Core> core = *static_cast<std::shared_ptr<User_Core>*>(parameter);
    delete static_cast<std::shared_ptr<User_Core>*>(parameter);
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    core->Run();
    if (SUCCEEDED(com)) ::CoUninitialize();
    return 0;
}

// The order of the checks matters: queued jobs come before m_stopping, so a stop lets them finish,
// and m_stopping comes before the refresh, so no refresh follows a stop.
void User_Core::Run() {
    for (;;) {
        DWORD waitMs = INFINITE;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            if (!m_jobs.empty()) {
                const Job job = m_jobs.front();
                m_jobs.pop_front();
                hold.unlock();
                const HRESULT result =
                    job.kind == Job_Kind::Register ? DoRegister(job.target) : DoUnregister(job.target);
                NotifyRegistration(job.requestId, result);
                continue;
            }
            if (m_stopping) return;
            if (m_registered) {
                const ULONGLONG now = ::GetTickCount64();
                if (now >= m_nextRefresh) {
                    hold.unlock();
                    DoRefresh();
                    continue;
                }
                // With the refresh due at tick 10,000 and now 4,000, the wait is 6,000 ms; an
                // earlier wake-up goes round the loop and works it out again.
                waitMs = static_cast<DWORD>(m_nextRefresh - now);
            }
        }
        ::WaitForSingleObject(m_wake.Get(), waitMs);
    }
}

HRESULT User_Core::WriteEntry(const Request_Target& target) {
    Directory_Session session(target);
    HRESULT hr = session.Open();
    if (FAILED(hr)) return hr;
    // Works on a copy, so attributes changed during the write go out with the next one.
    User_Entry entry = Entry();
    entry.address = session.LocalAddress();
    hr = session.PutUser(entry);
    if (FAILED(hr)) return hr;
    User_Entry stored;
    hr = session.ReadUser(entry.userId, entry.appId, stored);
    // Written but not found again: the server did not keep it.
    if (hr == ILSDIR_E_USER_NOT_FOUND) hr = ILSDIR_E_SERVER_REFUSED;
    if (FAILED(hr)) return hr;
    std::lock_guard<std::mutex> hold(m_lock);
    m_entry.address = stored.address;
    return S_OK;
}

HRESULT User_Core::DoRegister(const Request_Target& target) {
    // A failure inside is the registration's result; the user's state follows it all the same.
    const HRESULT hr = KvGuardEntry("a registration", kKvComEntryFailure, [&] { return WriteEntry(target); });
    std::lock_guard<std::mutex> hold(m_lock);
    // A failed registration also ends the refreshing that an earlier successful one had started.
    m_registered = SUCCEEDED(hr);
    m_nextRefresh = ::GetTickCount64() + RefreshIntervalMs();
    // A job queued meanwhile has set the state it stands for.
    if (m_jobs.empty()) m_state = SUCCEEDED(hr) ? ILS_USER_REGISTERED : ILS_USER_NOT_REGISTERED;
    return hr;
}

HRESULT User_Core::DoUnregister(const Request_Target& target) {
    const HRESULT hr = KvGuardEntry("an unregistration", kKvComEntryFailure, [&]() -> HRESULT {
        Directory_Session session(target);
        HRESULT result = session.Open();
        // Runs only when the session opened; otherwise the error from Open is the result.
        if (SUCCEEDED(result)) result = session.DeleteUser(Entry().userId);
        return result;
    });
    std::lock_guard<std::mutex> hold(m_lock);
    // Whatever the server answered, this user no longer keeps an entry up.
    m_registered = false;
    // With a registration queued behind this job, the state stays ILS_USER_REGISTERING and the
    // address is left alone.
    if (m_jobs.empty()) {
        m_state = ILS_USER_NOT_REGISTERED;
        m_entry.address.clear();
    }
    return hr;
}

void User_Core::DoRefresh() {
    Request_Target target;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        target = StartingNow(m_lastTarget);
    }
    const HRESULT hr = KvGuardEntry("a refresh", kKvComEntryFailure, [&] { return WriteEntry(target); });
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Set after failure too, and m_registered stays as it is, so a failed refresh is tried
        // again one interval later.
        m_nextRefresh = ::GetTickCount64() + RefreshIntervalMs();
    }
    NotifyRefresh(hr);
}

void User_Core::NotifyRegistration(ULONG requestId, HRESULT result) {
    // When FinishRequest returns false, the sinks hear nothing of this request.
    if (!FinishRequest(requestId)) return;
    m_sinks.ForEach([&](IUnknown* sink) {
        static_cast<IIlsUserNotify*>(sink)->RegistrationResult(requestId, result);
    });
}

void User_Core::NotifyRefresh(HRESULT result) {
    // The cast holds because Advise stored the pointer QueryInterface gave for IID_IIlsUserNotify,
    // the id m_sinks was built with.
    m_sinks.ForEach([&](IUnknown* sink) { static_cast<IIlsUserNotify*>(sink)->RefreshResult(result); });
}

}  // namespace ils
