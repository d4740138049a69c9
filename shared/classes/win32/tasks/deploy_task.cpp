/*
 * Queues an entry's task requests, runs them on a thread of their own as the connection allows,
 * and mirrors the persistent ones in a registry key. Submit queues a copy, stores it and may dial;
 * Process later walks the queue and runs what may run. A removal passes through OnRequestRemoved,
 * which also deletes the stored value, and RestoreTasks feeds stored values back through Submit.
 * The registry stream is shared between threads, so m_storeLock is held around each use of it. The
 * store key and the restart strings must be set before persistent requests are submitted.
 */
#include "classes/win32/tasks/deploy_task.h"

#include <memory>

#include "classes/base/exc_base.h"
#include "classes/base/exc_database.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/stm_filter_streambuf.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/services/osc_sys.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "classes/win32/transport/device/connection/cnt_base.h"

namespace {

CString IdText(DWORD id) {
    CString text;
    text.Format("%u", static_cast<unsigned>(id));
    return text;
}

// A failed registry stream is made usable again for the next value.
void ResetStream(Stm_Registry& store) { store.clear(store.rdbuf() ? std::ios_base::goodbit : std::ios_base::badbit); }

}  // namespace

Deploy_Task::Deploy_Task()
    : m_pCnt(nullptr), m_linkReady(false), m_persistent(true),
      m_store(Stm_Filter_Streambuf::Readable | Stm_Filter_Streambuf::Writable) {
    SetName("Deploy_Task");
}

Deploy_Task::~Deploy_Task() {
    // The requests flushed now are to run again after the next start.
    m_persistent = false;
    // The flush happens here and not in the base destructor: OnRequestRemoved is virtual, and by
    // then the override that looks at m_persistent would no longer be reached.
    StopAndFlush();
}

CString Deploy_Task::TaskStoreKey(const CString& baseKey, const CString& entry) {
    CString key;
    key.Format("%s\\Tasks\\%s", static_cast<const char*>(baseKey), static_cast<const char*>(entry));
    return key;
}

CString Deploy_Task::RestartCommand(const CString& programPath, const CString& entry) {
    CString command;
    command.Format("\"%s\" \"/e%s\"", static_cast<const char*>(programPath), static_cast<const char*>(entry));
    return command;
}

// Works on positions: in "C:\a.exe" "/eBob" (18 characters) the separator starts at 9, so the
// program is the 8 characters from 1 and the entry the 3 characters from 14. The output parameters
// are left untouched when the result is false.
bool Deploy_Task::ParseRestartCommand(const CString& command, CString& programPath, CString& entry) {
    // "\"" <program> "\" \"/e" <entry> "\""
    const int length = command.GetLength();
    // Seven is the opening quote, the five characters of the separator and the closing quote.
    if (length < 7 || command[0] != '"' || command[length - 1] != '"') return false;
    const int middle = command.Find("\" \"/e");
    // -1 means no separator, 0 that it begins at the opening quote, and 1 that the program path is
    // empty.
    if (middle <= 1) return false;
    const CString program = command.Mid(1, middle - 1);
    // The separator ends in e and the command in a quote, so at least that quote follows the
    // separator and the count cannot fall below 0.
    const CString rest = command.Mid(middle + 5, length - middle - 6);
    if (program.Find('"') >= 0 || rest.Find('"') >= 0) return false;
    programPath = program;
    entry = rest;
    return true;
}

void Deploy_Task::DeleteRestartValue(const CString& entry) {
    if (entry.IsEmpty()) return;
    CString program, named;
    // The parsed program path is not compared: a restart command for the same entry with a
    // different path is deleted too.
    if (ParseRestartCommand(Osc_GetRunOnce(entry), program, named) && named.CompareNoCase(entry) == 0)
        Osc_DeleteRunOnce(entry);
}

bool Deploy_Task::SetConnection(Cnt* cnt) {
    if (!cnt) EXC_THROW(new Exc_Bad_Parameter("Deploy_Task", "SetConnection", "pCnt", "No connection manager."));
    // Set before Start, because the task thread reads the pointer without a lock.
    m_pCnt = cnt;
    return Start();
}

void Deploy_Task::OpenTaskStore(const CString& key) {
    Osc_Lock hold(m_storeLock);
    m_store.Open(HKEY_CURRENT_USER, key);
}

// The place names the calling method in the exception.
Cnt* Deploy_Task::RequireConnection(const char* place) {
    if (!m_pCnt) EXC_THROW(new Exc_Invalid_State(place, "m_pCnt=0"));
    return m_pCnt;
}

void Deploy_Task::StayConnected(bool stay) { RequireConnection("Deploy_Task::StayConnected")->StayConnected(stay); }

int Deploy_Task::AddConnectRef() { return RequireConnection("Deploy_Task::AddConnectRef")->AddConnectRef(); }

void Deploy_Task::ReleaseConnectRef() { RequireConnection("Deploy_Task::ReleaseConnectRef")->ReleaseConnectRef(); }

// A missing manager counts as disconnected instead of throwing, so Process can run before there is
// a connection and just keeps connection-bound requests pending.
int Deploy_Task::ConnectionStatus() { return m_pCnt ? m_pCnt->GetStatus() : CntBase::kDisconnected; }

void Deploy_Task::SetLinkReady() { m_linkReady = true; }

bool Deploy_Task::Submit(const Request_Task& request) {
    if (!Enqueue(request)) return false;
    if (request.IsPersistent()) {
        Osc_Lock hold(m_storeLock);
        StoreRequest(request);
    }
    Request_Task& asked = const_cast<Request_Task&>(request);
    // Asks the caller's request and not the queued copy, which the task thread may already have
    // run and removed. Dialling only from the disconnected state leaves a connection that is being
    // made or is up alone.
    if (asked.RequiresConnection() && asked.ConnectsNow() && m_pCnt && ConnectionStatus() == CntBase::kDisconnected)
        m_pCnt->Dial();
    return true;
}

void Deploy_Task::StoreRequest(const Request_Task& request) {
    if (!m_restartValueName.IsEmpty() && !m_restartCommand.IsEmpty())
        Osc_SetRunOnce(m_restartValueName, m_restartCommand);
    // A restored request keeps its id, so storing it again writes over its own value instead of
    // adding a second one.
    m_store << Stm_RegValueName(IdText(request.GetId()));
    m_store << request.GetFactoryId() << Stm_OutSeparator;
    request.Write(m_store);
    // Text may still be buffered, so the state is tested only after the flush.
    m_store.flush();
    if (!m_store.good()) {
        // The stream serves all requests: a failure left set would turn the next request's output
        // into nothing.
        ResetStream(m_store);
        EXC_THROW(new Exc_Database(Exc_Db_Insert_Failed, Exc_Database::GetErrorText(Exc_Db_Insert_Failed), m_store.GetSubKeyName()));
    }
}

void Deploy_Task::DeleteStoredRequest(DWORD requestId) {
    m_store << Stm_RegDeleteValue(IdText(requestId));
    // Requests that were never stored come through here as well, so a deletion that finds nothing
    // is no error and must not leave the stream failed.
    ResetStream(m_store);
    if (m_restartValueName.IsEmpty()) return;
    m_store.GetKey().RefreshInfo();
    // Values that RestoreTasks could not read count too, and keep the restart command in place.
    if (m_store.GetKey().GetValueCount() != 0) return;
    // Only the program's own restart command goes; another program's value of the name stays.
    if (Osc_GetRunOnce(m_restartValueName) == m_restartCommand)
        Osc_DeleteRunOnce(m_restartValueName);
    else
        DeleteRestartValue(m_restartValueName);
}

void Deploy_Task::OnRequestRemoved(Request_Base* request) {
    // Cleared by the destructor before its flush, which then leaves the stored values alone.
    if (m_persistent) {
        Osc_Lock hold(m_storeLock);
        DeleteStoredRequest(request->GetId());
    }
    Deploy_Base::OnRequestRemoved(request);
}

std::unique_ptr<Request_Task> Deploy_Task::ReadStoredRequest(int index) {
    m_store >> Stm_RegValueIndex(index);
    Request_Base::factoryId factoryId = 0;
    m_store >> factoryId >> Stm_InSeparator;
    if (m_store.fail()) {
        ResetStream(m_store);
        EXC_THROW(new Exc_Database(Exc_Db_Invalid_Record, Exc_Database::GetErrorText(Exc_Db_Invalid_Record), m_store.GetValueName()));
    }
    std::unique_ptr<Request_Base> request(Request_Base::FindRequest(factoryId, true));
    Request_Task* task = dynamic_cast<Request_Task*>(request.get());
    // The cast gives null for a null pointer as well as for another kind of request, so one test
    // covers both.
    if (!task) {
        ResetStream(m_store);
        EXC_THROW(new Exc_Logic_Error);
    }
    m_store >> *task;
    if (m_store.fail()) {
        ResetStream(m_store);
        EXC_THROW(new Exc_Database(Exc_Db_Invalid_Record, Exc_Database::GetErrorText(Exc_Db_Invalid_Record), m_store.GetValueName()));
    }
    // Ownership passes from the base pointer to the returned one; both point to the same object.
    request.release();
    return std::unique_ptr<Request_Task>(task);
}

void Deploy_Task::RestoreTasks() {
    std::vector<std::unique_ptr<Request_Task>> restored;
    {
        Osc_Lock hold(m_storeLock);
        if (m_store.bad()) return;
        m_store.GetKey().RefreshInfo();
        const int count = static_cast<int>(m_store.GetKey().GetValueCount());
        for (int index = 0; index < count; ++index) {
            // A value that cannot be read is logged and left where it is: the others still
            // come back.
            try {
                restored.push_back(ReadStoredRequest(index));
            } catch (CException* e) {
                EXC_END(e);
            }
        }
    }
    // Submitting waits until all values are read: it writes to the same key, which could shift the
    // indexes the loop above counts through, and it takes m_storeLock itself.
    for (const std::unique_ptr<Request_Task>& task : restored) {
        // Likewise a request that can no longer be queued (its Prepare fails).
        try {
            Submit(*task);
        } catch (CException* e) {
            EXC_END(e);
        }
    }
}

bool Deploy_Task::HasPersistentRequest() {
    return AnyQueued([](const Request_Base& request) {
        const Request_Task* task = dynamic_cast<const Request_Task*>(&request);
        return task && task->IsPersistent();
    });
}

std::vector<CString> Deploy_Task::PersistentRequestDescriptions() {
    std::vector<CString> descriptions;
    AnyQueued([&](const Request_Base& request) {
        const Request_Task* task = dynamic_cast<const Request_Task*>(&request);
        if (task && task->IsPersistent()) {
            CString description;
            task->GetDescription(description);
            descriptions.push_back(description);
        }
        // False makes the walk go on to the next request, so the list is complete.
        return false;
    });
    return descriptions;
}

bool Deploy_Task::Process() {
    // Taken once, so that all requests of a pass are judged by the same status.
    const int status = ConnectionStatus();
    // A lost connection takes the readiness with it; after the next one SetLinkReady has to be
    // called again.
    if (m_linkReady && status != CntBase::kConnected) m_linkReady = false;
    ForEachQueued([&](Request_Base& request) {
        Request_Task* task = dynamic_cast<Request_Task*>(&request);
        if (!task) return;
        if (!task->RequiresConnection()) {
            if (task->IsPending()) RunGuarded(*task);
        } else if (status == CntBase::kDisconnected) {
            // Marks even a request that has already run, so that work cut off by the disconnection
            // runs again on the next link. In the states between, requests are left as they are.
            task->SetPending(true);
        } else if (status == CntBase::kConnected && m_linkReady) {
            if (task->IsPending()) RunGuarded(*task);
        }
    });
    return true;
}

void Deploy_Task::RunGuarded(Request_Task& task) {
    try {
        task.Run();
    } catch (CException* e) {
        // A shutdown is no failure of the request: it leaves before the removal below, so the
        // request stays queued and stored.
        if (e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown))) throw;
        // A request that failed would fail again on every pass, and a stored one again at
        // every start: it leaves the queue (and the store), the user is told once, and the
        // other requests go on.
        RemoveRequest(task.GetId());
        Exc_ReportAndEndException(e, MB_ICONEXCLAMATION, __FILE__, __LINE__);
    }
}
