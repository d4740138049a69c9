/*
 * Gives tasks their connection flags, a repeat timer and a request that asks its task to stay
 * connected. Each class writes its own part and then calls its base, and Read takes the parts in
 * the same order, so a delayed task's interval comes before the flags and the request id comes
 * last. Prepare and Run of the connect request reach the task through a checked cast of the
 * target, so SetTarget must come before both.
 */
#include "classes/transport/link/request_task.h"

#include <chrono>

#include "classes/base/exc_runtime.h"
#include "classes/transport/link/request_ids.h"
#include "classes/base/stm_manip.h"

// ---- Request_Task --------------------------------------------------------------------------

Request_Task::Request_Task() : m_connect(true), m_dial(true), m_needsConnection(false), m_suspended(false) {}

Request_Task::Request_Task(bool connect, bool dial, bool needsConnection, bool ownThread)
    : Request_Base(ownThread), m_connect(connect), m_dial(dial), m_needsConnection(needsConnection), m_suspended(false) {}

std::ostream& Request_Task::Write(std::ostream& os) const {
    os << Stm_OutVersion(Version) << Stm_OutOpen << m_connect << Stm_OutSeparator << m_dial << Stm_OutSeparator
       << m_needsConnection << Stm_OutSeparator << m_suspended << Stm_OutClose << Stm_OutLineEnd;
    return Request_Base::Write(os);
}

std::istream& Request_Task::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(Version))) return is;
    // Parsed into locals first: a part that breaks off halfway leaves all four flags as they were.
    bool connect = false, dial = false, needsConnection = false, suspended = false;
    is >> Stm_InOpen >> connect >> Stm_InSeparator >> dial >> Stm_InSeparator >> needsConnection >>
        Stm_InSeparator >> suspended >> Stm_InClose >> Stm_InLineEnd;
    if (is.fail()) return is;
    m_connect = connect;
    m_dial = dial;
    m_needsConnection = needsConnection;
    m_suspended = suspended;
    return Request_Base::Read(is);
}

void Request_Task::GetDescription(CString& description) const { description = "No description available"; }

Deploy_Task_Interface* Request_Task::GetTask() const {
    auto* task = dynamic_cast<Deploy_Task_Interface*>(GetTarget());
    if (!task) EXC_THROW(new Exc_Bad_Cast("dynamic_cast", "Request_Target *", "Deploy_Task_Interface *"));
    return task;
}

// ---- Req_Delayed_Task ----------------------------------------------------------------------

Req_Delayed_Task::Req_Delayed_Task(long seconds, bool connect, bool dial, bool needsConnection, bool ownThread)
    : Request_Task(connect, dial, needsConnection, ownThread), m_firstTime(true), m_intervalMs(seconds * 1000),
      m_timerStart(0) {
    RestartTimer();
}

Req_Delayed_Task::Req_Delayed_Task(const Req_Delayed_Task& other)
    : Request_Task(other), m_firstTime(other.m_firstTime), m_intervalMs(other.m_intervalMs), m_timerStart(0) {
    // The copy takes over the interval and the first-time flag, but its waiting time starts anew.
    RestartTimer();
}

DWORD Req_Delayed_Task::ReadTickCounter() const {
    using namespace std::chrono;
    // Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::ostream& Req_Delayed_Task::Write(std::ostream& os) const {
    os << m_intervalMs << Stm_OutSeparator;
    return Request_Task::Write(os);
}

std::istream& Req_Delayed_Task::Read(std::istream& is) {
    long interval = 0;
    is >> interval >> Stm_InSeparator;
    if (is.fail()) return is;
    m_intervalMs = interval;
    RestartTimer();
    // A request just read does not wait out its interval before its first run.
    m_firstTime = true;
    return Request_Task::Read(is);
}

bool Req_Delayed_Task::IsReady() {
    // A refusal by the base leaves the first-time flag and the timer untouched, so the immediate
    // first run is not used up.
    if (!Request_Task::IsReady()) return false;
    if (!m_firstTime) {
        const DWORD interval = m_intervalMs > 0 ? static_cast<DWORD>(m_intervalMs) : 0;
        // Unsigned subtraction stays right across a wrap: start 4294967040 and now 5120 give 5376,
        // which exceeds an interval of 5000, so the task is ready. Exactly 5000 would still wait.
        if (ReadTickCounter() - m_timerStart <= interval) return false;
    }
    m_firstTime = false;
    RestartTimer();
    return true;
}

// ---- Request_ConnectNow --------------------------------------------------------------------

Request_Base* Request_ConnectNow::Clone(bool copy) const {
    return copy ? new Request_ConnectNow(*this) : new Request_ConnectNow;
}

Request_Base::factoryId Request_ConnectNow::GetFactoryId() const { return Request_Id::ConnectNow; }

std::ostream& Request_ConnectNow::Write(std::ostream& os) const {
    os << Stm_OutVersion(Version);
    return Request_Task::Write(os);
}

std::istream& Request_ConnectNow::Read(std::istream& is) {
    int version = Version;
    is >> Stm_InVersion(version);
    return Request_Task::Read(is);
}

bool Request_ConnectNow::Prepare() {
    // Asked for at queueing time already, so the wish stands while the request waits for Run,
    // which repeats it.
    GetTask()->StayConnected(true);
    return true;
}

bool Request_ConnectNow::Run() {
    Deploy_Task_Interface* task = GetTask();
    task->StayConnected(true);
    // Copies keep their original's id, so the id names the queued request even when a copy runs.
    task->RemoveRequest(GetId());
    return true;
}
