// Request_Base: a unit of work carried by an object: a task for an entry's task thread, a
// message to the peer PC on a link channel. A request writes itself to a text stream and
// reads itself back (the stream's format flags decide the punctuation), carries the factory
// id by which the receiving end rebuilds it, the target object that runs it, and whether it
// runs on a thread of its own.
//
// Text form of the base part: the id in unsigned decimal, then ")" (delimited streams).
// Every request class writes its own part first and the base part last, so the id and the
// ")" end the request.
//
// Ids are unique within the process (a counter that starts at the tick count when the first
// request is made) and travel as the 32-bit unsigned decimal they always were; a copy keeps
// its original's id, and a request read from a stream takes the id written there.
//
// The factory: a default prototype of each request class under its factory id, registered
// by explicit calls while the program starts (Request_RegisterClassLibraryRequests,
// classes/transport/transfer/request_registration.h); the first registration of an id wins.
#pragma once

#include <afx.h>

#include <functional>
#include <istream>
#include <memory>
#include <ostream>

#include "classes/base/gfcfact.h"
#include "classes/base/osc_sync.h"

// The object that runs a request: a delivery task. Requests find the kind of target they
// need by a checked cast.
//
// A request marked to run on a thread of its own runs a copy that keeps this target after the
// code that executed it has moved on (a channel's reading loop reads the next request, or
// ends). Such threads count themselves in before they start and out when they are over, and
// the target's owner waits for them before the target goes.
class Request_Target {
public:
    Request_Target();
    virtual ~Request_Target();
    Request_Target(const Request_Target&) = delete;
    Request_Target& operator=(const Request_Target&) = delete;

    // Called by the thread that runs a request of its own against this target: before the
    // thread starts, and once it will touch the target no more.
    void OwnThreadRequestStarted();
    void OwnThreadRequestEnded();
    // Waits until no request runs against this target on a thread of its own, for at most
    // timeoutMs (INFINITE allowed); true when none runs.
    bool WaitForOwnThreadRequests(DWORD timeoutMs);

private:
    Osc_CriticalSection m_ownThreadLock;
    Osc_Condition m_ownThreadEnded;  // woken under the lock, so the target may go at once
    int m_ownThreadRequests OSC_GUARDED_BY(m_ownThreadLock);
};

class Request_Base;

// Starts a copy of a request on a thread of its own that runs it once and then deletes it;
// true when the thread started (the copy is gone either way). The thread counts itself in
// with the copy's target (if any) before it starts and out once it will touch the target no
// more (Request_Target). Whoever runs requests hands one in: the Windows-bound half's
// Request_StartOwnThread (classes/win32/transport/link/thd_request.h), or a test's.
using Request_Thread_Starter = std::function<bool(std::unique_ptr<Request_Base> copy)>;

class Request_Base {
public:
    using factoryId = int;
    using Factory = Gfc_Factory<Request_Base, factoryId>;

    Request_Base();
    explicit Request_Base(bool ownThread);
    Request_Base(const Request_Base& other);
    Request_Base& operator=(const Request_Base& other);

    // ---- Overridables, in slot order --------------------------------------------------------
    // copy: a new object with this one's fields (and id); else a default object (new id).
    virtual Request_Base* Clone(bool copy) const = 0;
    // The base parts below are called by the subclasses last.
    virtual std::istream& Read(std::istream& is) = 0;
    virtual std::ostream& Write(std::ostream& os) const = 0;
    virtual ~Request_Base();
    // Called when the request is queued; true: queue it.
    virtual bool Prepare() = 0;
    // Runs the request: when the own-thread flag is set, a copy of it on a thread that
    // startThread starts (true when the thread started; an empty starter: Exc_Null_Ptr),
    // else here (Run's result).
    virtual bool Execute(const Request_Thread_Starter& startThread);
    virtual factoryId GetFactoryId() const = 0;
    DWORD GetId() const { return m_id; }
    // Null: Exc_Null_Ptr.
    virtual void SetTarget(Request_Target* target);
    virtual void SetDeployFlag(bool deploy);
    // The work.
    virtual bool Run() = 0;
    // Whether the request stays queued when its task's queue is flushed (a call that failed or
    // ended drops the work asked of it): true for a watch that needs no call, such as a
    // delivery's deadline. Stopping the task takes it all the same.
    virtual bool OutlivesFlush() const { return false; }

    Request_Target* GetTarget() const { return m_target; }
    bool RunsOnOwnThread() const { return m_ownThread; }

    // ---- The factory ------------------------------------------------------------------------
    // Registers a prototype (the table keeps a clone; the one passed in is deleted).
    static void Register(factoryId id, Request_Base* prototype);
    // The first entry for the id: its prototype (create false, still the table's) or a copy
    // of it owned by the caller (create true); null when the id is not registered.
    static Request_Base* FindRequest(factoryId id, bool create);

private:
    DWORD m_id;
    Request_Target* m_target;  // not owned
    bool m_ownThread;
};

inline std::istream& operator>>(std::istream& is, Request_Base& request) { return request.Read(is); }
inline std::ostream& operator<<(std::ostream& os, const Request_Base& request) { return request.Write(os); }
