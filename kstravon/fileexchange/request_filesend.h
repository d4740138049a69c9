// Request_FileSend_Commit (factory id 7) and Request_FileSend_Start (factory id 8): the entry's
// task requests that deliver its queued files. Both need the connection, connect now and are
// persistent (an interrupted delivery is submitted again after a restart); they have no fields
// of their own, so their text form is the task request's. Description: "Files to send".
//
// Commit, when it runs: marks itself done, has the send coordinator commit the queued files,
// submits a Start to its task and removes itself. Start, when it runs: marks itself done and
// has the coordinator start the send on the entry's link under the request's id; removed
// unrun by a flush, it ends the coordinator's exchange as cancelled (finished, 5).
#pragma once

#include <afx.h>

#include "classes/transport/link/request_task.h"

// What the file-send requests ask of the entry's send coordinator (the entry registers its
// coordinator for its task).
class FileSend_Coordinator_Interface {
public:
    virtual ~FileSend_Coordinator_Interface() = default;
    virtual void CommitQueuedFiles() = 0;
    // Starts the send of the queued files on the entry's link (the coordinator makes the
    // display, the sync request and the file-send task).
    virtual void StartSend(DWORD requestId) = 0;
    virtual void EndFileExchange(bool finished, int code) = 0;
};

// The send coordinator of the entry whose task this is (null: none, forgotten).
void FileSend_SetCoordinatorForTask(Deploy_Task_Interface* task, FileSend_Coordinator_Interface* coordinator);
FileSend_Coordinator_Interface* FileSend_GetCoordinatorForTask(Deploy_Task_Interface* task);

class Request_FileSend_Start : public Request_Task {
public:
    Request_FileSend_Start() : Request_Task(true, true, true, false) {}

    Request_Base* Clone(bool copy) const override;
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override;
    void GetDescription(CString& description) const override { description = "Files to send"; }
    bool Run() override;
    // Flushed unrun: the coordinator's exchange ends as cancelled.
    void SetDeployFlag(bool flushing) override;
};

class Request_FileSend_Commit : public Request_Task {
public:
    Request_FileSend_Commit() : Request_Task(true, true, true, false) {}

    Request_Base* Clone(bool copy) const override;
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override;
    void GetDescription(CString& description) const override { description = "Files to send"; }
    // Submits the Start through its task, which must be an entry's Deploy_Task (else
    // Exc_Bad_Cast).
    bool Run() override;
};

// Registers both with the request factory.
void FileExchange_RegisterRequests();
