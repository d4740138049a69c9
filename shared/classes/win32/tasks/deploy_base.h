// Deploy_Base: a task thread that owns a first-in-first-out queue of requests and runs them.
// Any thread posts a copy of a request (Enqueue); the task thread wakes on the request event,
// on its stop event, or when the wait time-out expires, and calls Process, which each kind of
// task fills in (run what may run now, write to a channel, log an event).
//
// The queue lock guards the queue only, never a running request: a request's Run may take
// as long as its work needs while window threads keep posting, and none of them ever waits
// for it. A request is never deleted under its own Run: removing one that is running (from
// its own Run or from another thread) marks it, and the task thread deletes it once Run has
// returned.
#pragma once

#include <afx.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>

#include "classes/base/osc_sync.h"
#include "classes/transport/link/request_base.h"
#include "classes/win32/base/thd_work.h"

class Deploy_Base : public Thd_Worker {
public:
    static constexpr DWORD kDefaultWaitMs = 30000;

    Deploy_Base();
    // Subclasses stop and wait for the thread in their own destructor (StopAndFlush), while
    // their parts still exist; this one only deletes what is left in the queue.
    ~Deploy_Base() override;

    // Posts a copy of the request: the copy is made, given this task's target and asked to
    // Prepare; a copy that declines is deleted and false returned. The caller keeps its own.
    bool Enqueue(const Request_Base& request);
    // Takes the queued request with that id off the queue (OnRequestRemoved, then deleted);
    // an id that is not queued changes nothing. A request being run is deleted once its Run
    // has returned.
    void RemoveRequest(DWORD requestId);
    // Takes every request off the queue but those that outlive a flush (OutlivesFlush), each
    // told that it is flushed (OnRequestRemoved with the flushing flag set). Requests that run
    // at that moment go when their Run returns. What a removed request runs when it is told
    // may remove others or flush again.
    void FlushRequests();
    bool IsQueueEmpty();
    int GetQueuedCount();
    // Called whenever a request that was taken off the queue (removed or flushed) left it
    // empty, on that thread and under the queue lock: it must be quick and take no lock of the
    // task's. Set before the task thread starts.
    void SetEmptiedNotice(std::function<void()> notice) { m_emptiedNotice = std::move(notice); }

    // The run loop waits at most this long for a request before it calls Process anyway.
    void SetWaitTimeout(DWORD waitMs) { m_waitMs = waitMs; }
    DWORD GetWaitTimeout() const { return m_waitMs; }

    // ---- Overridables -------------------------------------------------------------------
    BOOL InitInstance() override;
    // Waits for a request, the stop or the time-out; calls Process after a request or a
    // time-out and ends when Process answers false or the stop came.
    int Run() override;
    void Stop() override;
    // Wakes the task thread as if a request had been queued.
    virtual void Signal();
    // The task's work on its own thread; false ends the thread.
    virtual bool Process() = 0;
    // A request leaves the queue (removed or flushed): tells it so (SetDeployFlag with the
    // flushing flag).
    virtual void OnRequestRemoved(Request_Base* request);
    // What the requests posted here run against.
    virtual Request_Target* GetRequestTarget() = 0;

protected:
    // Stops the thread and waits for its end (not when called on the thread itself), then
    // flushes the whole queue, requests that outlive a flush too. Subclasses call it first
    // thing in their destructor.
    void StopAndFlush();
    // For Process (the task thread only): calls visit for each queued request in queue
    // order, without the queue lock, so that posting goes on while a request runs. Requests queued meanwhile are
    // visited in the same pass; requests removed meanwhile (by visit, by another thread, or by
    // what a removed request runs when it is told) are skipped; none is visited twice.
    void ForEachQueued(const std::function<void(Request_Base&)>& visit);
    // Whether a queued request answers yes, asked under the queue lock (any thread; the
    // question must be quick and run nothing).
    bool AnyQueued(const std::function<bool(const Request_Base&)>& question);
    // For Process: takes the front request off the queue (null when it is empty). The caller
    // owns it; OnRequestRemoved is not called (it was handled, not removed).
    std::unique_ptr<Request_Base> TakeFront();
    // Whether the calling thread is this task's thread.
    bool IsOwnThread() const;

public:
    // Starts the task thread (in the caller's thread family when it has one).
    bool Start();

private:
    struct Entry {
        std::unique_ptr<Request_Base> request;
        bool running = false;
        bool removed = false;  // to be deleted once its Run returned
        bool flushed = false;  // removed by a flush
        unsigned visitedPass = 0;  // the last ForEachQueued pass that visited it
    };
    // Under the queue lock: unlinks the entry, tells the request, deletes it.
    void Erase(std::list<Entry>::iterator entry) OSC_REQUIRES(m_queueLock);
    // Flushes the queue; the requests that outlive a flush too when `everything`.
    void Flush(bool everything);

    Osc_Event m_requestEvent;
    Osc_Event m_stopEvent;
    DWORD m_waitMs;
    Osc_CriticalSection m_queueLock;
    std::list<Entry> m_queue OSC_GUARDED_BY(m_queueLock);
    unsigned m_visitPass OSC_GUARDED_BY(m_queueLock) = 0;
    // Written under the queue lock; read by OnRequestRemoved, which Erase calls under it.
    std::atomic<bool> m_flushing;
    std::function<void()> m_emptiedNotice;  // fixed before the thread starts
};
