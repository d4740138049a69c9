/*
 * Carries the delivery of queued files from an entry's task to its send coordinator. A
 * process-wide map pairs tasks with coordinators, and the requests look theirs up only when they
 * run or are flushed; finding none, they skip the coordinator's part. Commit has the files
 * committed and then submits Start, which starts the send.
 */
#include "fileexchange/request_filesend.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/osc_hook.h"
#include "classes/base/osc_locked_map.h"
#include "classes/transport/link/request_ids.h"
#include "classes/transport/transfer/xfr_status.h"
#include "classes/win32/tasks/deploy_task.h"

namespace {
struct Send_Coordinators : Osc_Locked_Map<Deploy_Task_Interface*, FileSend_Coordinator_Interface*> {};
Send_Coordinators& Coordinators() { return Osc_Process_Wide<Send_Coordinators>(); }
}  // namespace

// A null coordinator erases the pairing. The map holds plain pointers and owns neither side, so a
// pairing must be erased before its task or coordinator goes.
void FileSend_SetCoordinatorForTask(Deploy_Task_Interface* task, FileSend_Coordinator_Interface* coordinator) {
    if (coordinator)
        Coordinators().Set(task, coordinator);
    else
        Coordinators().Erase(task);
}

FileSend_Coordinator_Interface* FileSend_GetCoordinatorForTask(Deploy_Task_Interface* task) {
    return Coordinators().Find(task);
}

Request_Base* Request_FileSend_Start::Clone(bool copy) const {
    return copy ? new Request_FileSend_Start(*this) : new Request_FileSend_Start;
}

Request_Base::factoryId Request_FileSend_Start::GetFactoryId() const { return Request_Id::FileSendStart; }

bool Request_FileSend_Start::Run() {
    SetPending(false);
    // The request does not remove itself here, unlike Commit; the coordinator receives its id.
    if (FileSend_Coordinator_Interface* coordinator = FileSend_GetCoordinatorForTask(GetTask()))
        coordinator->StartSend(GetId());
    return true;
}

void Request_FileSend_Start::SetDeployFlag(bool flushing) {
    Request_Task::SetDeployFlag(flushing);
    // Only a flush ends the exchange; clearing the flag must leave it running.
    if (!flushing) return;
    auto* task = dynamic_cast<Deploy_Task_Interface*>(GetTarget());
    if (!task) return;
    if (FileSend_Coordinator_Interface* coordinator = FileSend_GetCoordinatorForTask(task))
        coordinator->EndFileExchange(true, Xfr_Status::YouCanceled);
}

Request_Base* Request_FileSend_Commit::Clone(bool copy) const {
    return copy ? new Request_FileSend_Commit(*this) : new Request_FileSend_Commit;
}

Request_Base::factoryId Request_FileSend_Commit::GetFactoryId() const { return Request_Id::FileSendCommit; }

bool Request_FileSend_Commit::Run() {
    SetPending(false);
    Deploy_Task_Interface* task = GetTask();
    if (FileSend_Coordinator_Interface* coordinator = FileSend_GetCoordinatorForTask(task))
        coordinator->CommitQueuedFiles();
    auto* entryTask = dynamic_cast<Deploy_Task*>(task);
    if (!entryTask) EXC_THROW(new Exc_Bad_Cast("dynamic_cast", "Deploy_Task_Interface *", "Deploy_Task *"));
    // Submitted after the commit, so the send finds the files already committed.
    entryTask->Submit(Request_FileSend_Start());
    // Comes last: the id is read before the request leaves its task, and no member is used
    // afterwards.
    task->RemoveRequest(GetId());
    return true;
}

void FileExchange_RegisterRequests() {
    Request_Base::Register(Request_Id::FileSendCommit, new Request_FileSend_Commit);
    Request_Base::Register(Request_Id::FileSendStart, new Request_FileSend_Start);
}
