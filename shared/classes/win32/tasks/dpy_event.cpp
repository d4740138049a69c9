#include "classes/win32/tasks/dpy_event.h"

#include <memory>

#include "classes/win32/transport/link/thd_request.h"

Dpy_Event::Dpy_Event() { SetName(kThreadName); }

Dpy_Event::~Dpy_Event() { StopAndFlush(); }

Dpy_Event& Dpy_Event::Instance() {
    // Never destroyed: threads of the program post events until the process ends. Answer mode
    // stops the thread when it ends; what is still queued then was logged when it was posted.
    static Dpy_Event* const events = new Dpy_Event;
    return *events;
}

bool Dpy_Event::StartEvents() {
    SetName(kThreadName);
    if (!Start()) return false;
    return SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL) != FALSE;
}

bool Dpy_Event::Post(const Request_Base& event) {
    Osc_Lock hold(m_postLock);
    Enqueue(event);
    return true;
}

bool Dpy_Event::Process() {
    while (std::unique_ptr<Request_Base> event = TakeFront()) {
        event->SetTarget(this);
        event->Execute(Request_StartOwnThread);
    }
    return true;
}
