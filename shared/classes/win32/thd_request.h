// Thd_Request: the worker thread on which a request marked to run on its own thread runs. It
// owns a copy of the request, runs it once and deletes itself, and the copy with it.
#pragma once

#include <memory>

#include "classes/request_base.h"
#include "classes/win32/thd_work.h"

class Thd_Request : public Thd_Worker {
public:
    // Takes the request over.
    explicit Thd_Request(Request_Base* request);
    ~Thd_Request() override;

    // The request's Run; its failures are logged by the thread's procedure.
    int Run() override;
    // A request runs to its end: there is nothing to ask it.
    void Stop() override {}

private:
    std::unique_ptr<Request_Base> m_request;
};
