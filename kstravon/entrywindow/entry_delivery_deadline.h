// Req_Delivery_Deadline: "Notify me if unable to deliver by <deadline>" for one delivery to an
// entry. It waits on the entry's task thread (it needs no connection, so every pass of the
// task looks at it) until the deadline has come; then, when files of the entry's queue are
// still not delivered, the entry's window gives the result notice of a missed deadline (code
// 6, with the deadline), and the request leaves the queue either way. It lives as long as the
// entry's task (a failed or ended call leaves it queued); it is not kept across a restart.
#pragma once

#include <afx.h>
#include <afxdisp.h>

#include <functional>

#include "classes/transport/link/request_task.h"

class Req_Delivery_Deadline : public Request_Task {
public:
    explicit Req_Delivery_Deadline(const COleDateTime& deadline = COleDateTime());

    Request_Base* Clone(bool copy) const override;
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override;
    bool Run() override;
    // A call that fails or ends leaves the deadline watched: its files are not delivered yet.
    bool OutlivesFlush() const override { return true; }

    const COleDateTime& GetDeadline() const { return m_deadline; }

    // ---- Seam --------------------------------------------------------------------------------
    // The present time the deadline is compared with (the system's clock when none is set).
    using Clock = std::function<COleDateTime()>;
    static Clock SetClock(Clock clock);
    static COleDateTime Now();

private:
    COleDateTime m_deadline;
};
