// A reliable byte device over memory for the connection tests: two devices share a pair of
// pipes, so what one end writes the other reads. A write takes at most the writer's
// allowance (the rest "times out"), or throws when told to fail, and every read notes the
// time-outs it was given.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "classes/transport/device/comm_base.h"
#include "classes/base/exc_runtime.h"

namespace kv_test {

struct Pipe {
    std::mutex lock;
    std::condition_variable changed;
    std::string data;
    bool aborted = false;
};

class PipeDevice : public Comm_Base {
public:
    PipeDevice(std::shared_ptr<Pipe> in, std::shared_ptr<Pipe> out) : m_in(std::move(in)), m_out(std::move(out)) {}

    // Bytes the device still takes before its writes fall short.
    std::atomic<int> allowance{INT_MAX};
    std::atomic<bool> failWrites{false};
    std::atomic<DWORD> lastReadTimeout{0};
    std::atomic<DWORD> lastReadInterval{0};
    std::atomic<int> writeCalls{0};

    void Detach() override {}
    bool AbortRead() override {
        std::lock_guard<std::mutex> guard(m_in->lock);
        m_in->aborted = true;
        m_in->changed.notify_all();
        return true;
    }
    int Read(BYTE* buffer, int length, DWORD timeout, DWORD interval) override {
        lastReadTimeout = timeout;
        lastReadInterval = interval;
        std::unique_lock<std::mutex> guard(m_in->lock);
        m_in->changed.wait_for(guard, std::chrono::milliseconds(timeout),
                               [&] { return !m_in->data.empty() || m_in->aborted; });
        m_in->aborted = false;
        const int count = static_cast<int>(std::min<std::size_t>(length, m_in->data.size()));
        std::copy_n(m_in->data.data(), count, buffer);
        m_in->data.erase(0, count);
        return count;
    }
    bool AbortWrite() override { return true; }
    bool WaitForSendComplete(DWORD) override { return true; }
    int Write(const BYTE* data, int length, DWORD) override {
        ++writeCalls;
        if (failWrites) EXC_THROW(new Exc_Communication_Error(ERROR_NETNAME_DELETED));
        const int taken = std::min(length, allowance.load());
        allowance -= taken;
        std::lock_guard<std::mutex> guard(m_out->lock);
        m_out->data.append(reinterpret_cast<const char*>(data), taken);
        m_out->changed.notify_all();
        return taken;
    }
    bool IsAttached() override { return true; }
    bool IsReliable() override { return true; }
    bool HasLineError() override { return false; }

private:
    std::shared_ptr<Pipe> m_in;
    std::shared_ptr<Pipe> m_out;
};

// Two ends of one connection, each a Comm over its own device.
struct PipeConnection {
    std::shared_ptr<Pipe> aToB = std::make_shared<Pipe>();
    std::shared_ptr<Pipe> bToA = std::make_shared<Pipe>();
    PipeDevice* deviceA = new PipeDevice(bToA, aToB);
    PipeDevice* deviceB = new PipeDevice(aToB, bToA);
    Comm a, b;

    PipeConnection() {
        a.AttachDevice(deviceA);
        b.AttachDevice(deviceB);
    }
    // What A has sent and B not yet read.
    std::string InFlightToB() {
        std::lock_guard<std::mutex> guard(aToB->lock);
        return aToB->data;
    }
};

}  // namespace kv_test
