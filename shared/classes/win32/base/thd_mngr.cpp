#include "classes/win32/base/thd_mngr.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/win32/base/thd_base.h"

namespace {

// Waits until every handle is signalled, for at most waitMs in all. The system waits for at
// most MAXIMUM_WAIT_OBJECTS handles at once, so many handles are awaited in batches that share
// the one deadline. WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitForAllHandles(const std::vector<HANDLE>& handles, DWORD waitMs) {
    const DWORD start = ::GetTickCount();
    for (size_t first = 0; first < handles.size(); first += MAXIMUM_WAIT_OBJECTS) {
        const DWORD count = static_cast<DWORD>(std::min<size_t>(MAXIMUM_WAIT_OBJECTS, handles.size() - first));
        const DWORD elapsed = ::GetTickCount() - start;
        const DWORD left = waitMs == INFINITE ? INFINITE : elapsed < waitMs ? waitMs - elapsed : 0;
        const DWORD result = ::WaitForMultipleObjects(count, &handles[first], TRUE, left);
        if (result == WAIT_TIMEOUT) return WAIT_TIMEOUT;
        if (result >= WAIT_OBJECT_0 + count) return WAIT_FAILED;
    }
    return WAIT_OBJECT_0;
}

// A copy of a thread's handle that only waits for it (null when none could be made).
HANDLE CopyToWaitFor(HANDLE hThread) {
    HANDLE hCopy = nullptr;
    if (!hThread || !::DuplicateHandle(::GetCurrentProcess(), hThread, ::GetCurrentProcess(), &hCopy, SYNCHRONIZE,
                                       FALSE, 0))
        return nullptr;
    return hCopy;
}

// Copies of the thread handles of a family being stopped. A member whose object deletes
// itself as it ends closes its own handle with it, so the wait holds copies of its own.
class FamilyHandles {
public:
    FamilyHandles() = default;
    ~FamilyHandles() {
        for (HANDLE h : m_handles) ::CloseHandle(h);
    }
    FamilyHandles(const FamilyHandles&) = delete;
    FamilyHandles& operator=(const FamilyHandles&) = delete;

    bool AddCopyOf(HANDLE hThread) {
        HANDLE hCopy = CopyToWaitFor(hThread);
        if (!hCopy) return false;
        m_handles.push_back(hCopy);
        return true;
    }
    bool IsEmpty() const { return m_handles.empty(); }

    // Waits until every thread has ended, for at most waitMs in all.
    DWORD WaitForAll(DWORD waitMs) const { return WaitForAllHandles(m_handles, waitMs); }

private:
    std::vector<HANDLE> m_handles;
};

}  // namespace

Thd_Manager::Thd_Manager() : m_AllGone(FALSE, FALSE), m_Threads(0, 4), m_FamilyStopWaitMs(kFamilyStopWaitMs) {}

Thd_Manager::~Thd_Manager() = default;

Thd_Manager& Thd_Manager::Instance() {
    // Never destroyed: a thread that ends while the process's static objects are being
    // destroyed still deregisters.
    static Thd_Manager* registry = new Thd_Manager;
    return *registry;
}

void Thd_Manager::Add(Thd_Base* thread) {
    Osc_Lock lock(m_Lock);
    m_AllGone.ResetEvent();
    m_Threads[m_Threads.GetCount()] = thread;
}

bool Thd_Manager::Remove(Thd_Base* thread) {
    Osc_Lock lock(m_Lock);
    if (IndexOfLocked(thread) < 0) return false;
    if (thread->GetTopLevelHandle() == thread->m_hThread) {
        try {
            StopFamily(thread);
        } catch (...) {
            // Left registered, the thread would keep the main thread waiting for an empty
            // registry for ever. StopFamily holds the lock again whenever it throws.
            Erase(thread);
            throw;
        }
    }
    Erase(thread);
    return true;
}

void Thd_Manager::StopFamily(Thd_Base* head) {
    const HANDLE family = head->GetTopLevelHandle();
    FamilyHandles members;
    bool allCopied = true;
    // Newest first; grandchildren too, since the family handle is inherited.
    for (int i = m_Threads.GetCount() - 1; i >= 0; --i) {
        Thd_Base* member = m_Threads.GetAt(i);
        if (member == head || member->GetTopLevelHandle() != family) continue;
        // Registered members have not deregistered yet, so their objects and handles exist.
        if (!members.AddCopyOf(member->m_hThread)) allCopied = false;
        member->Stop();
    }
    // A member that cannot be awaited cannot be told from one that ignores Stop.
    if (!allCopied) EXC_THROW(new Exc_Runtime_Error);
    if (members.IsEmpty()) return;

    // The members deregister themselves as they end, which needs the lock.
    m_Lock.Unlock();
    const DWORD result = members.WaitForAll(m_FamilyStopWaitMs);
    m_Lock.Lock();
    if (result == WAIT_OBJECT_0) return;
    if (result != WAIT_TIMEOUT) EXC_THROW(new Exc_Runtime_Error);

    // Those still running ignored Stop: they end here, without their ExitInstance, and their
    // objects are left as they are.
    for (int i = m_Threads.GetCount() - 1; i >= 0; --i) {
        Thd_Base* member = m_Threads.GetAt(i);
        if (member == head || member->GetTopLevelHandle() != family) continue;
        ::TerminateThread(member->m_hThread, 1);
        KeepLeaving(*member);
        m_Threads.RemoveAt(i);
    }
}

void Thd_Manager::Erase(Thd_Base* thread) {
    const int index = IndexOfLocked(thread);
    if (index < 0) return;
    // The thread goes on after it has left (its end, its object's deletion): the wait until
    // none is left waits for that too.
    KeepLeaving(*thread);
    m_Threads.RemoveAt(index);
    if (m_Threads.GetCount() == 0) m_AllGone.SetEvent();
}

void Thd_Manager::KeepLeaving(const Thd_Base& thread) {
    // The ones that have ended are done with; so are their copies.
    m_Leaving.erase(std::remove_if(m_Leaving.begin(), m_Leaving.end(),
                                   [](const Leaving& left) {
                                       if (::WaitForSingleObject(left.handle, 0) != WAIT_OBJECT_0) return false;
                                       ::CloseHandle(left.handle);
                                       return true;
                                   }),
                    m_Leaving.end());
    // Without a copy the thread's end cannot be awaited: the wait is then as it was before.
    if (HANDLE hCopy = CopyToWaitFor(thread.m_hThread)) m_Leaving.push_back({hCopy, thread.m_nThreadID});
}

Thd_Base* Thd_Manager::FindByName(const CString& name) {
    Osc_Lock lock(m_Lock);
    for (int i = m_Threads.GetCount() - 1; i >= 0; --i) {
        Thd_Base* thread = m_Threads.GetAt(i);
        if (_stricmp(thread->GetName(), name) == 0) return thread;
    }
    return nullptr;
}

void Thd_Manager::ForEach(const std::function<void(Thd_Base& thread)>& visit) const {
    Osc_Lock lock(m_Lock);
    for (int i = 0; i < m_Threads.GetCount(); ++i) visit(*m_Threads.GetAt(i));
}

bool Thd_Manager::WithThreadNamed(const CString& name, const std::function<void(Thd_Base& thread)>& visit) {
    Osc_Lock lock(m_Lock);
    for (int i = m_Threads.GetCount() - 1; i >= 0; --i) {
        Thd_Base* thread = m_Threads.GetAt(i);
        if (_stricmp(thread->GetName(), name) != 0) continue;
        visit(*thread);
        return true;
    }
    return false;
}

int Thd_Manager::IndexOf(Thd_Base* thread) {
    Osc_Lock lock(m_Lock);
    return IndexOfLocked(thread);
}

int Thd_Manager::IndexOfLocked(Thd_Base* thread) const {
    for (int i = m_Threads.GetCount() - 1; i >= 0; --i) {
        if (m_Threads.GetAt(i) == thread) return i;
    }
    return -1;
}

Thd_Base* Thd_Manager::FindByHandle(HANDLE hThread) {
    Osc_Lock lock(m_Lock);
    for (int i = m_Threads.GetCount() - 1; i >= 0; --i) {
        Thd_Base* thread = m_Threads.GetAt(i);
        if (thread->m_hThread == hThread) return thread;
    }
    return nullptr;
}

int Thd_Manager::GetCount() const {
    // Locked although a snapshot is all a caller gets: reading the array while another
    // thread grows it could read storage that was just freed.
    Osc_Lock lock(m_Lock);
    return m_Threads.GetCount();
}

Thd_Base* Thd_Manager::GetAt(int index) const {
    Osc_Lock lock(m_Lock);
    if (index < 0 || index >= m_Threads.GetCount()) return nullptr;
    return m_Threads.GetAt(index);
}

BOOL Thd_Manager::WaitUntilEmpty(DWORD timeoutMs) {
    return ::WaitForSingleObject(m_AllGone, timeoutMs) == WAIT_OBJECT_0;
}

CString Thd_Manager::DescribeThreads() const {
    Osc_Lock lock(m_Lock);
    CString text;
    for (int i = 0; i < m_Threads.GetCount(); ++i) {
        const Thd_Base* thread = m_Threads.GetAt(i);
        CString one;
        one.Format("%s%s (%lu)", i ? ", " : "", static_cast<const char*>(thread->GetName()),
                   static_cast<unsigned long>(thread->m_nThreadID));
        text += one;
    }
    return text;
}

BOOL Thd_Manager::WaitUntilNoneLeft(DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    if (!WaitUntilEmpty(timeoutMs)) return FALSE;
    DWORD waitMs = kLeavingThreadsWaitMs;
    if (timeoutMs != INFINITE) {
        const DWORD elapsed = ::GetTickCount() - start;
        waitMs = std::min(waitMs, elapsed < timeoutMs ? timeoutMs - elapsed : 0);
    }
    WaitForThreadsThatLeft(waitMs);
    return TRUE;
}

BOOL Thd_Manager::WaitForThreadsThatLeft(DWORD waitMs) {
    std::vector<Leaving> leaving;
    {
        // Goes on only after the Remove that emptied the registry has left its lock.
        Osc_Lock lock(m_Lock);
        leaving.swap(m_Leaving);
    }
    // The threads that left still end: their objects go, their thread state, their COM
    // apartment. A thread waiting here for itself would wait in vain.
    std::vector<HANDLE> others;
    for (const Leaving& left : leaving)
        if (left.threadId != ::GetCurrentThreadId()) others.push_back(left.handle);
    WaitForAllHandles(others, waitMs);
    // One still ending is kept: the program must not end under it, so it is awaited again.
    std::vector<Leaving> running;
    for (const Leaving& left : leaving) {
        if (left.threadId != ::GetCurrentThreadId() && ::WaitForSingleObject(left.handle, 0) == WAIT_TIMEOUT)
            running.push_back(left);
        else
            ::CloseHandle(left.handle);
    }
    if (running.empty()) return TRUE;
    Osc_Lock lock(m_Lock);
    m_Leaving.insert(m_Leaving.begin(), running.begin(), running.end());
    return FALSE;
}

CString Thd_Manager::DescribeThreadsThatLeft() const {
    Osc_Lock lock(m_Lock);
    CString text;
    for (size_t i = 0; i < m_Leaving.size(); ++i) {
        if (::WaitForSingleObject(m_Leaving[i].handle, 0) != WAIT_TIMEOUT) continue;
        CString one;
        one.Format("%s%lu", text.IsEmpty() ? "" : ", ", static_cast<unsigned long>(m_Leaving[i].threadId));
        text += one;
    }
    return text;
}

DWORD Thd_Manager::SetFamilyStopWait(DWORD waitMs) {
    return m_FamilyStopWaitMs.exchange(waitMs);
}
