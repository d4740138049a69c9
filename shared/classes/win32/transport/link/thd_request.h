// Thd_Request: the worker thread on which a request marked to run on its own thread runs. It
// owns a copy of the request, runs it once and deletes itself, and the copy with it. From its
// making to its end it counts itself among the request threads of the request's target, so
// that the target's owner can wait for it.
#pragma once

#include <memory>

#include "classes/transport/link/request_base.h"
#include "classes/win32/base/thd_work.h"

class Thd_Request : public Thd_Worker {
public:
    // Takes the request over and counts itself in with the request's target (if any).
    explicit Thd_Request(Request_Base* request);
    // Deletes the request, then counts itself out: the target may go from then on.
    ~Thd_Request() override;

    // The request's Run; its failures are logged by the thread's procedure.
    int Run() override;
    // A request runs to its end: there is nothing to ask it.
    void Stop() override {}

private:
    std::unique_ptr<Request_Base> m_request;
    Request_Target* const m_target;  // the request's, fixed before the thread runs
};

// The request thread starter of the Windows-bound half (Request_Thread_Starter): a
// Thd_Request for the copy, in the family of the calling thread when that is one of the
// framework's.
bool Request_StartOwnThread(std::unique_ptr<Request_Base> copy);
