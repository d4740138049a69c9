// The requests of a pickup: one side asks for the files the other has queued for it, the other
// sends them (or nothing) and confirms on the entry's "SyncChannel".
//
// Req_Pickup_Queued_Files (factory id 4): the asking side's task request; needs the connection
// and connects now, not kept. Run: with hold-connection it holds a connection reference until
// the peer's confirmation (Pickup_Reference), then removes itself. Text form: the task's.
//
// Req_Send_Queued_Files (factory id 10): the sending side's task request, run without waiting
// for a connection. Run: when the entry lets this caller pick up its queued files, commits them
// and starts the send under its own id (the send coordinator removes it when the send is
// over); otherwise it removes itself. When it leaves the task queue it confirms with whether
// files were sent; flushed unrun, the committed files go back to waiting. Text form: the
// task's. Description: "Sending files queued for pickup".
//
// Req_Pickup_Files_Confirmation (factory id 11), text form after the factory id:
//     < 1 ><files sent> ,<request id>)
// Run (the asking side): when a pickup was asked for, reports that nothing was queued (the
// entry window's command 33686) when no files came, and clears the asked flag; then lets go of
// the pickup's connection reference and of the asking request (never of a request the peer's
// id happens to name).
#pragma once

#include <afx.h>

#include "classes/transport/link/request_link_channel.h"
#include "classes/transport/link/request_task.h"

class Req_Pickup_Queued_Files : public Request_Task {
public:
    Req_Pickup_Queued_Files() : Request_Task(true, true, false, false) {}
    explicit Req_Pickup_Queued_Files(bool holdConnection)
        : Request_Task(true, true, false, false), m_holdConnection(holdConnection ? 1 : 0) {}

    Request_Base* Clone(bool copy) const override;
    // Tells the entry's pickup reference that this request asks. True.
    bool Prepare() override;
    factoryId GetFactoryId() const override;
    bool Run() override;

    bool HoldsConnection() const { return m_holdConnection != 0; }

private:
    unsigned char m_holdConnection = 0;
};

class Req_Send_Queued_Files : public Request_Task {
public:
    Req_Send_Queued_Files() : Request_Task(false, false, false, false) {}

    Request_Base* Clone(bool copy) const override;
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override;
    void GetDescription(CString& description) const override { description = "Sending files queued for pickup"; }
    bool Run() override;
    void SetDeployFlag(bool flushing) override;

    bool FilesSent() const { return m_filesSent != 0; }

private:
    unsigned char m_filesSent = 0;
};

class Req_Pickup_Files_Confirmation : public Request_Link_Channel {
public:
    static constexpr int kVersion = 1;
    // The entry window's report that the other side had nothing queued.
    static constexpr UINT kNothingQueuedCommand = 33686;

    Req_Pickup_Files_Confirmation() = default;
    explicit Req_Pickup_Files_Confirmation(bool filesSent) : m_filesSent(filesSent ? 1 : 0) {}

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override;
    bool Run() override;

    bool FilesSent() const { return m_filesSent != 0; }

private:
    unsigned char m_filesSent = 0;
};

// Registers these three and the pickup notice (3) with the request factory (11 as a request a
// peer may send).
void Pickup_RegisterRequests();
