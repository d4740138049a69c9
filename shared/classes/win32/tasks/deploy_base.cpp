#include "classes/win32/tasks/deploy_base.h"

#include <algorithm>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"

Deploy_Base::Deploy_Base() : m_waitMs(kDefaultWaitMs), m_flushing(false) { m_bAutoDelete = FALSE; }

Deploy_Base::~Deploy_Base() {
    Osc_Lock hold(m_queueLock);
    m_queue.clear();
}

bool Deploy_Base::Start() { return CreateThreadUnderCaller() != FALSE; }

bool Deploy_Base::IsOwnThread() const { return m_nThreadID != 0 && m_nThreadID == ::GetCurrentThreadId(); }

void Deploy_Base::StopAndFlush() {
    if (m_hThread) {
        Stop();
        if (!IsOwnThread()) WaitForDeath(INFINITE);
    }
    Flush(true);
}

bool Deploy_Base::Enqueue(const Request_Base& request) {
    std::unique_ptr<Request_Base> copy(request.Clone(true));
    copy->SetTarget(GetRequestTarget());
    if (!copy->Prepare()) return false;
    {
        Osc_Lock hold(m_queueLock);
        Entry entry;
        entry.request = std::move(copy);
        m_queue.push_back(std::move(entry));
    }
    Signal();
    return true;
}

void Deploy_Base::Erase(std::list<Entry>::iterator entry) {
    std::unique_ptr<Request_Base> request = std::move(entry->request);
    const bool flushed = entry->flushed;
    m_queue.erase(entry);
    const bool wasFlushing = m_flushing.load();
    m_flushing = flushed || wasFlushing;
    OnRequestRemoved(request.get());
    m_flushing = wasFlushing;
    if (m_emptiedNotice && std::none_of(m_queue.begin(), m_queue.end(), [](const Entry& left) { return !left.removed; }))
        m_emptiedNotice();
}

void Deploy_Base::RemoveRequest(DWORD requestId) {
    Osc_Lock hold(m_queueLock);
    for (auto entry = m_queue.begin(); entry != m_queue.end(); ++entry) {
        if (entry->removed || entry->request->GetId() != requestId) continue;
        if (entry->running)
            entry->removed = true;
        else
            Erase(entry);
        return;
    }
}

void Deploy_Base::FlushRequests() { Flush(false); }

void Deploy_Base::Flush(bool everything) {
    Osc_Lock hold(m_queueLock);
    const bool wasFlushing = m_flushing.load();
    m_flushing = true;
    // Each removal tells the request, and what it runs then may take other requests off the
    // queue (or flush it): no position is kept across it, the walk starts again from the
    // front. Requests that run stay, marked; they are passed over at once the next time.
    for (auto entry = m_queue.begin(); entry != m_queue.end();) {
        if (!everything && entry->request->OutlivesFlush()) {
            ++entry;
            continue;
        }
        if (entry->running) {
            entry->removed = true;
            entry->flushed = true;
            ++entry;
            continue;
        }
        Erase(entry);
        entry = m_queue.begin();
    }
    m_flushing = wasFlushing;
}

bool Deploy_Base::IsQueueEmpty() { return GetQueuedCount() == 0; }

int Deploy_Base::GetQueuedCount() {
    Osc_Lock hold(m_queueLock);
    int count = 0;
    for (const Entry& entry : m_queue)
        if (!entry.removed) ++count;
    return count;
}

void Deploy_Base::ForEachQueued(const std::function<void(Request_Base&)>& visit) {
    Osc_Lock hold(m_queueLock);
    // Entries visited in this pass carry its number, so that a walk that has to start again
    // from the front visits none twice.
    const unsigned pass = ++m_visitPass;
    auto entry = m_queue.begin();
    while (entry != m_queue.end()) {
        if (entry->removed || entry->running || entry->visitedPass == pass) {
            ++entry;
            continue;
        }
        entry->running = true;
        entry->visitedPass = pass;
        Request_Base& request = *entry->request;
        hold.Unlock();
        try {
            visit(request);
        } catch (...) {
            hold.Lock();
            entry->running = false;
            if (entry->removed) Erase(entry);
            throw;
        }
        hold.Lock();
        // While it ran it could not leave the queue, so it is still where it was.
        entry->running = false;
        if (!entry->removed) {
            ++entry;
            continue;
        }
        // Telling it that it was removed may take any other request off the queue: the walk
        // goes on from the front.
        Erase(entry);
        entry = m_queue.begin();
    }
}

bool Deploy_Base::AnyQueued(const std::function<bool(const Request_Base&)>& question) {
    Osc_Lock hold(m_queueLock);
    for (const Entry& entry : m_queue)
        if (!entry.removed && question(*entry.request)) return true;
    return false;
}

std::unique_ptr<Request_Base> Deploy_Base::TakeFront() {
    Osc_Lock hold(m_queueLock);
    for (auto entry = m_queue.begin(); entry != m_queue.end(); ++entry) {
        if (entry->removed || entry->running) continue;
        std::unique_ptr<Request_Base> request = std::move(entry->request);
        m_queue.erase(entry);
        return request;
    }
    return nullptr;
}

BOOL Deploy_Base::InitInstance() {
    m_requestEvent.ResetEvent();
    m_stopEvent.ResetEvent();
    return Thd_Worker::InitInstance();
}

int Deploy_Base::Run() {
    for (;;) {
        HANDLE events[2] = {m_requestEvent.m_hObject, m_stopEvent.m_hObject};
        const DWORD result = ::WaitForMultipleObjects(2, events, FALSE, m_waitMs);
        if (result == WAIT_OBJECT_0 + 1) return 0;
        if (result != WAIT_OBJECT_0 && result != WAIT_TIMEOUT)
            EXC_THROW(new Exc_Invalid_State("Task Deployer", "Invalid wait state"));
        if (!Process()) return 0;
    }
}

void Deploy_Base::Stop() { m_stopEvent.SetEvent(); }

void Deploy_Base::Signal() { m_requestEvent.SetEvent(); }

void Deploy_Base::OnRequestRemoved(Request_Base* request) { request->SetDeployFlag(m_flushing.load()); }
