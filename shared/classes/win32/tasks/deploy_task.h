// Deploy_Task: an entry's task thread. It runs the entry's task requests (connect now, send
// or pick up queued files, chat, cover notes) by the state of the entry's connection: one
// that needs no connection runs while pending; one that needs it stays pending while the
// entry is disconnected and runs once the conversation has finished and the link is up
// (SetLinkReady). A request leaves the queue when it removes itself (its work is done), when
// its Run throws (the failure is shown and logged, and the thread goes on with the others) or
// when the queue is flushed.
//
// Persistent requests survive a restart: each is stored in the entry's task key
// (HKEY_CURRENT_USER\<base key>\Tasks\<entry>) as the value named by its id in unsigned
// decimal, holding "<factory id> ,<the request's text form>", and a RunOnce value named by
// the entry starts the program for the entry at the next log-on. The value goes when the
// request removes itself, and the RunOnce value with the last one; requests flushed when the
// task ends (the entry's window closes) stay stored for RestoreTasks at the next start.
//
// Submitting never takes a connection reference (the work that keeps the line busy takes and
// releases its own); a request that needs the connection and connects now dials when the
// entry is disconnected.
#pragma once

#include <afx.h>

#include <memory>
#include <vector>

#include <atomic>

#include "classes/base/osc_sync.h"
#include "classes/transport/link/request_task.h"
#include "classes/win32/records/stmreg.h"
#include "classes/win32/tasks/deploy_base.h"

class Cnt;

class Deploy_Task : public Deploy_Base, public Deploy_Task_Interface {
public:
    Deploy_Task();
    // Stops the thread and flushes the queue; the stored requests stay stored.
    ~Deploy_Task() override;

    // "<base key>\Tasks\<entry>"
    static CString TaskStoreKey(const CString& baseKey, const CString& entry);
    // "\"<program>\" \"/e<entry>\"": the RunOnce command that restarts the program for the
    // entry.
    static CString RestartCommand(const CString& programPath, const CString& entry);
    // Splits a command of that form into the program's path and the entry (the entry may be
    // empty); false for any other command. The value is named by the entry alone, so another
    // program's value may have the name: this form tells the program's own from it.
    static bool ParseRestartCommand(const CString& command, CString& programPath, CString& entry);
    // Deletes the RunOnce value of the name when it holds the program's restart command for
    // that entry (case ignored); any other value of the name stays.
    static void DeleteRestartValue(const CString& entry);

    // Stores the connection manager (not owned) and starts the thread. Null: Exc_Bad_Parameter.
    bool SetConnection(Cnt* cnt);
    // Opens (creating) the entry's task key under HKEY_CURRENT_USER.
    void OpenTaskStore(const CString& key);
    void SetRestartValueName(const CString& valueName) { m_restartValueName = valueName; }
    void SetRestartCommand(const CString& command) { m_restartCommand = command; }

    // Queues a copy of the request (false when its Prepare declined); stores it when it is
    // persistent (a store that cannot be written: Exc_Database), and dials when it needs the
    // connection, connects now and the entry is disconnected.
    bool Submit(const Request_Task& request);
    // Submits every request of the task store again, under its stored id. A value that cannot
    // be read (not a request, or one other than a task request) and a request that can no
    // longer be queued are logged and skipped; the value stays stored.
    void RestoreTasks();

    // The conversation has finished and the link is up: connection-bound requests may run.
    virtual void SetLinkReady();
    bool IsLinkReady() const { return m_linkReady.load(); }
    bool HasPersistentRequest();
    // The descriptions of the queued persistent requests, in queue order (the task-retry
    // question lists what would be lost). Any thread.
    std::vector<CString> PersistentRequestDescriptions();

    // Deploy_Task_Interface. Without a connection manager: Exc_Invalid_State "m_pCnt=0".
    void StayConnected(bool stay) override;
    void RemoveRequest(DWORD requestId) override { Deploy_Base::RemoveRequest(requestId); }
    int AddConnectRef();
    void ReleaseConnectRef();

protected:
    bool Process() override;
    void OnRequestRemoved(Request_Base* request) override;
    Request_Target* GetRequestTarget() override { return this; }

private:
    // The connection's status (0 without a manager).
    int ConnectionStatus();
    Cnt* RequireConnection(const char* place);
    // Runs the request on the task thread. One that throws is taken off the queue (and out of
    // the store), and the failure shown and logged; the thread goes on.
    void RunGuarded(Request_Task& task);
    // The request stored as the value at the index: Exc_Database when the value holds none,
    // Exc_Logic_Error when it names a request other than a task request.
    std::unique_ptr<Request_Task> ReadStoredRequest(int index) OSC_REQUIRES(m_storeLock);
    // Under the store lock.
    void StoreRequest(const Request_Task& request) OSC_REQUIRES(m_storeLock);
    void DeleteStoredRequest(DWORD requestId) OSC_REQUIRES(m_storeLock);

    Cnt* m_pCnt;  // not owned; fixed before the thread starts
    std::atomic<bool> m_linkReady;
    std::atomic<bool> m_persistent;
    Osc_CriticalSection m_storeLock;
    Stm_Registry m_store OSC_GUARDED_BY(m_storeLock);
    CString m_restartCommand;    // fixed while the entry's window starts
    CString m_restartValueName;  // likewise
};
