// Thd_Request_Reader: the worker thread that runs a request channel's reading loop until the
// channel closes or the reader is stopped; the requests it reads that run on threads of their
// own run on Thd_Request threads. The owner keeps the channel object alive until
// the thread has ended (StopAndWait).
#pragma once

#include <atomic>

#include "classes/transport/link/request_channel.h"
#include "classes/win32/base/thd_work.h"

class Thd_Request_Reader : public Thd_Worker {
public:
    // The owner waits for the thread and deletes it.
    explicit Thd_Request_Reader(Request_Channel& channel);
    ~Thd_Request_Reader() override;

    int Run() override;
    void Stop() override;
    // Stops the loop and waits up to timeoutMs for the thread's end, repeating the stop
    // while it waits; true once it has ended.
    bool StopAndWait(DWORD timeoutMs);

    // How the loop ended (meaningful once the thread has ended).
    Request_Read_End GetEnd() const { return m_end.load(); }

private:
    static constexpr DWORD kStopRepeatMs = 50;
    Request_Channel& m_channel;
    std::atomic<Request_Read_End> m_end;
};
