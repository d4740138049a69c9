#include "classes/transport/link/request_base.h"

#include <atomic>
#include <chrono>

#include "classes/base/exc_runtime.h"
#include "classes/base/stm_manip.h"
#include "classes/base/utl_deadline.h"

namespace {

DWORD NextRequestId() {
    // Started from the tick count, as ids always were, then counted: two requests made in the
    // same tick get ids of their own.
    static std::atomic<DWORD> next{static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          std::chrono::steady_clock::now().time_since_epoch())
                                                          .count())};
    return next++;
}

}  // namespace

Request_Target::Request_Target() : m_ownThreadRequests(0) {}

Request_Target::~Request_Target() = default;

void Request_Target::OwnThreadRequestStarted() {
    Osc_Lock hold(m_ownThreadLock);
    ++m_ownThreadRequests;
}

void Request_Target::OwnThreadRequestEnded() {
    // Woken while the lock is held: a waiter returns only after this thread let go of the
    // lock, and the target it waited on may be deleted the moment it returns.
    Osc_Lock hold(m_ownThreadLock);
    if (--m_ownThreadRequests == 0) m_ownThreadEnded.WakeAll();
}

bool Request_Target::WaitForOwnThreadRequests(DWORD timeoutMs) {
    const Utl_Deadline deadline(timeoutMs);
    Osc_Lock hold(m_ownThreadLock);
    while (m_ownThreadRequests != 0) {
        const DWORD wait = timeoutMs == INFINITE ? INFINITE : deadline.Remaining();
        if (wait == 0) return false;
        m_ownThreadEnded.Wait(m_ownThreadLock, wait);
    }
    return true;
}

Request_Base::Request_Base() : m_id(NextRequestId()), m_target(nullptr), m_ownThread(false) {}

Request_Base::Request_Base(bool ownThread) : m_id(NextRequestId()), m_target(nullptr), m_ownThread(ownThread) {}

Request_Base::Request_Base(const Request_Base& other)
    : m_id(other.m_id), m_target(other.m_target), m_ownThread(other.m_ownThread) {}

Request_Base& Request_Base::operator=(const Request_Base& other) {
    m_id = other.m_id;
    m_target = other.m_target;
    m_ownThread = other.m_ownThread;
    return *this;
}

Request_Base::~Request_Base() = default;

std::istream& Request_Base::Read(std::istream& is) {
    DWORD id = 0;
    if (is >> id) m_id = id;
    return is >> Stm_InClose;
}

std::ostream& Request_Base::Write(std::ostream& os) const { return os << m_id << Stm_OutClose; }

bool Request_Base::Execute(const Request_Thread_Starter& startThread) {
    if (!m_ownThread) return Run();
    if (!startThread) EXC_THROW(new Exc_Null_Ptr);
    return startThread(std::unique_ptr<Request_Base>(Clone(true)));
}

void Request_Base::SetTarget(Request_Target* target) {
    if (target == nullptr) EXC_THROW(new Exc_Null_Ptr);
    m_target = target;
}

void Request_Base::SetDeployFlag(bool) {}

void Request_Base::Register(factoryId id, Request_Base* prototype) { Factory::Register(id, prototype); }

Request_Base* Request_Base::FindRequest(factoryId id, bool create) { return Factory::Find(id, create); }
