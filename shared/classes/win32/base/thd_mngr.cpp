#include "classes/win32/base/thd_mngr.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/win32/base/thd_base.h"

namespace {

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
        HANDLE hCopy = nullptr;
        if (!::DuplicateHandle(::GetCurrentProcess(), hThread, ::GetCurrentProcess(), &hCopy, SYNCHRONIZE, FALSE, 0))
            return false;
        m_handles.push_back(hCopy);
        return true;
    }
    bool IsEmpty() const { return m_handles.empty(); }

    // Waits until every thread has ended, for at most waitMs in all. The system waits for at
    // most MAXIMUM_WAIT_OBJECTS handles at once, so a large family is awaited in batches
    // that share the one deadline. WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
    DWORD WaitForAll(DWORD waitMs) const {
        const DWORD start = ::GetTickCount();
        for (size_t first = 0; first < m_handles.size(); first += MAXIMUM_WAIT_OBJECTS) {
            const DWORD count = static_cast<DWORD>(std::min<size_t>(MAXIMUM_WAIT_OBJECTS, m_handles.size() - first));
            const DWORD elapsed = ::GetTickCount() - start;
            const DWORD left = elapsed < waitMs ? waitMs - elapsed : 0;
            const DWORD result = ::WaitForMultipleObjects(count, &m_handles[first], TRUE, left);
            if (result == WAIT_TIMEOUT) return WAIT_TIMEOUT;
            if (result >= WAIT_OBJECT_0 + count) return WAIT_FAILED;
        }
        return WAIT_OBJECT_0;
    }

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
        m_Threads.RemoveAt(i);
    }
}

void Thd_Manager::Erase(Thd_Base* thread) {
    const int index = IndexOfLocked(thread);
    if (index < 0) return;
    m_Threads.RemoveAt(index);
    if (m_Threads.GetCount() == 0) m_AllGone.SetEvent();
}

Thd_Base* Thd_Manager::FindByName(const CString& name) {
    Osc_Lock lock(m_Lock);
    for (int i = m_Threads.GetCount() - 1; i >= 0; --i) {
        Thd_Base* thread = m_Threads.GetAt(i);
        if (_stricmp(thread->GetName(), name) == 0) return thread;
    }
    return nullptr;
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

BOOL Thd_Manager::WaitUntilNoneLeft(DWORD timeoutMs) {
    if (::WaitForSingleObject(m_AllGone, timeoutMs) != WAIT_OBJECT_0) return FALSE;
    // Returns only after the Remove that emptied the registry has left its lock.
    Osc_Lock lock(m_Lock);
    return TRUE;
}

DWORD Thd_Manager::SetFamilyStopWait(DWORD waitMs) {
    return m_FamilyStopWaitMs.exchange(waitMs);
}
