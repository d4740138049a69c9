// Dpy_Event: the process's event thread, "Event Manager". Every delivery event (a connection
// opened or closed, a file sent or received, a cover note) is posted here as an event
// request: queuing it stores the event in the deliveries log, and the thread then runs it,
// below normal priority, so that the open deliveries-log window learns of it without slowing
// a transfer. The process has one (Instance); tests make their own.
#pragma once

#include "classes/base/osc_sync.h"
#include "classes/win32/tasks/deploy_base.h"

class Dpy_Event : public Deploy_Base, public Request_Target {
public:
    static constexpr const char* kThreadName = "Event Manager";

    Dpy_Event();
    ~Dpy_Event() override;

    // The process's event thread (made on first use, started by the program, never destroyed).
    static Dpy_Event& Instance();

    // Names the thread, starts it and lowers its priority below normal; false when either
    // fails.
    bool StartEvents();
    // Queues a copy of the event (its Prepare logs it); posting is serialised.
    bool Post(const Request_Base& event);

protected:
    // Runs every queued event, in order, and deletes it.
    bool Process() override;
    Request_Target* GetRequestTarget() override { return this; }

private:
    Osc_CriticalSection m_postLock;
};
