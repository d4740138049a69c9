// Request_Task: a request that an entry's task thread runs on this PC (connect now, send or
// pick up queued files, chat, a cover note).
//
// Its four flags, by their place in the text form. The transport named them first; the
// delivery tasks name them by what the task thread does with them. Both names mean the same
// flag:
//
//   place  here (accessor)              delivery tasks        the task thread
//   1      connect (GetConnectFlag)     needs-connection      runs the request only on a live
//                                                             link; without one it stays pending
//   2      dial (GetDialFlag)           connect-now           with needs-connection, submitting
//                                                             it while disconnected dials
//   3      needs connection             persistent            stores it in the entry's task key
//          (NeedsConnection)                                  (and the RunOnce restart) until it
//                                                             removes itself
//   4      suspended (!IsReady)         done (!IsPending)     runs it only while pending
//
// Defaults 1, 1, 0, 0: a request needs the link and dials, is not kept and is pending.
//
// Connection references: submitting a task request never takes one, whatever its flags. The
// work that keeps the line busy takes and releases its own: a file-exchange display for its
// whole life, a chat while it stays connected, a cover note from sending until the peer's
// confirmation, a pickup from asking until the peer's confirmation, and Request_ConnectNow
// through the task's stay-connected flag. (A reference taken at submission would have no owner
// to release it, and the entry would never hang up.)
//
// Text form (delimited, versioned streams; the line end only where lines are on):
//     < 1 >(<connect> ,<dial> ,<needs connection> ,<suspended>)<line end><id>)
// each flag as 1 or 0.
#pragma once

#include "classes/transport/link/request_base.h"

// What task requests ask of the task thread that runs them.
class Deploy_Task_Interface : public Request_Target {
public:
    // Keeps (true) or lets go of the task's own connection reference.
    virtual void StayConnected(bool stay) = 0;
    // Takes the queued request with that id off the task's queue.
    virtual void RemoveRequest(DWORD requestId) = 0;
};

class Request_Task : public Request_Base {
public:
    static constexpr int Version = 1;

    // Connect and dial, no connection needed, ready.
    Request_Task();
    Request_Task(bool connect, bool dial, bool needsConnection, bool ownThread);

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;

    // ---- Added overridables, in slot order ----------------------------------------------------
    virtual void SetReady(bool ready) { m_suspended = !ready; }
    virtual bool IsReady() { return !m_suspended; }
    virtual bool GetConnectFlag() const { return m_connect; }
    virtual bool GetDialFlag() const { return m_dial; }
    virtual bool NeedsConnection() const { return m_needsConnection; }
    virtual void GetDescription(CString& description) const;

    // ---- The same flags under the delivery tasks' names (the table above) -----------------
    bool IsPending() { return IsReady(); }
    void SetPending(bool pending) { SetReady(pending); }
    bool RequiresConnection() const { return GetConnectFlag(); }
    bool ConnectsNow() const { return GetDialFlag(); }
    bool IsPersistent() const { return NeedsConnection(); }

    // The target as the task thread; Exc_Bad_Cast when it is of another kind (or there is
    // none).
    Deploy_Task_Interface* GetTask() const;

private:
    bool m_connect;
    bool m_dial;
    bool m_needsConnection;
    bool m_suspended;
};

// Req_Delayed_Task: a task that is ready at once the first time it is asked, then at most
// once per interval (strictly more than the interval must have passed).
//
// Text form: <interval in milliseconds> ,<the task's form>
class Req_Delayed_Task : public Request_Task {
public:
    Req_Delayed_Task(long seconds, bool connect, bool dial, bool needsConnection, bool ownThread);
    // Copies the interval and the first-time flag; the copy's interval starts now.
    Req_Delayed_Task(const Req_Delayed_Task& other);
    // Takes everything, the start of the interval too (a form read into a copy and taken whole).
    Req_Delayed_Task& operator=(const Req_Delayed_Task& other) = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    bool IsReady() override;

    long GetIntervalMs() const { return m_intervalMs; }

protected:
    // The millisecond tick counter the interval is measured with.
    virtual DWORD ReadTickCounter() const;
    // The interval starts now.
    void RestartTimer() { m_timerStart = ReadTickCounter(); }

private:
    bool m_firstTime;
    long m_intervalMs;
    DWORD m_timerStart;  // the tick at which it last became ready
};

// Request_ConnectNow (factory id 1): keeps the entry's connection up. Queuing it makes the
// task stay connected; running it does so again and takes the request off the task's queue.
//
// Text form: a second version marker in front of the task's, so with id 900 on a link channel
// (then the 13 marker bytes):
//     1 ,< 1 >< 1 >(1 ,1 ,0 ,0)900)
class Request_ConnectNow : public Request_Task {
public:
    Request_ConnectNow() = default;

    Request_Base* Clone(bool copy) const override;
    // The version marker is read and not checked.
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    bool Prepare() override;
    factoryId GetFactoryId() const override;
    bool Run() override;
};
