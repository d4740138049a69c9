// What a user object shares with the thread that does its registration work: attributes,
// state, the advised sinks, and the queue of registrations and unregistrations. The thread
// of a local user starts with its first registration; it does the queued work in order
// and, while the user is registered, writes the entry again every refresh interval. It ends
// when the user object is gone and the queue is empty (a registered entry then stays on the
// server: clients unregister first).
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <mutex>

#include "ils_directory.h"
#include "kv_scoped_handle.h"
#include "request_target.h"
#include "sink_list.h"
#include "user_entry.h"

namespace ils {

class User_Core : public std::enable_shared_from_this<User_Core> {
public:
    // A local user registers; a found one only reports what a look-up found.
    User_Core(const User_Entry& entry, bool local);
    ~User_Core();
    User_Core(const User_Core&) = delete;
    User_Core& operator=(const User_Core&) = delete;

    bool IsLocal() const { return m_local; }
    Sink_List& Sinks() { return m_sinks; }

    ULONG State();
    User_Entry Entry();
    HRESULT SetAttribute(ULONG attribute, const std::wstring& value);
    void SetVisible(bool visible);
    bool IsVisible();

    // Queue a registration on the target or an unregistration; the request id is new.
    HRESULT StartRegistration(const Request_Target& target, ULONG* requestId);
    HRESULT StartUnregistration(ULONG* requestId);
    // The user object is gone: finish the queue, refresh no more.
    void Stop();

private:
    enum class Job_Kind { Register, Unregister };
    struct Job {
        Job_Kind kind;
        ULONG requestId;
        Request_Target target;
    };

    static DWORD WINAPI ThreadMain(void* parameter);
    void Run();
    HRESULT DoRegister(const Request_Target& target);
    HRESULT DoUnregister(const Request_Target& target);
    void DoRefresh();
    void NotifyRegistration(ULONG requestId, HRESULT result);
    void NotifyRefresh(HRESULT result);
    // Writes the entry with this PC's current address and reads it back.
    HRESULT WriteEntry(const Request_Target& target);

    const bool m_local;
    Sink_List m_sinks;
    KvScopedHandle m_wake;  // set when a job is queued or the user object is gone

    std::mutex m_lock;  // guards everything below
    User_Entry m_entry;
    ULONG m_state;
    bool m_visible = false;
    std::deque<Job> m_jobs;
    bool m_threadStarted = false;
    bool m_stopping = false;
    bool m_registered = false;     // entry written and not unregistered: refresh it
    Request_Target m_lastTarget;   // of the latest registration; unregistration goes there
    ULONGLONG m_nextRefresh = 0;
};

}  // namespace ils
