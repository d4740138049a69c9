#include "classes/win32/transport/link/thd_request.h"

Thd_Request::Thd_Request(Request_Base* request) : m_request(request), m_target(request->GetTarget()) {
    SetName("Thd_Request");
    m_bAutoDelete = TRUE;
    if (m_target) m_target->OwnThreadRequestStarted();
}

Thd_Request::~Thd_Request() {
    m_request.reset();
    if (m_target) m_target->OwnThreadRequestEnded();
}

int Thd_Request::Run() {
    m_request->Run();
    return 0;
}

bool Request_StartOwnThread(std::unique_ptr<Request_Base> copy) {
    if (copy == nullptr) return false;
    Thd_Request* thread = new Thd_Request(copy.release());
    if (thread->CreateThreadUnderCaller()) return true;
    // Its start cannot fail once the thread runs, so the system refused the thread: nothing
    // runs that would delete the object (and the copy with it).
    delete thread;
    return false;
}
