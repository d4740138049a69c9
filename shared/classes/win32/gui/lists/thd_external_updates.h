// Thd_External_Updates: the worker that receives records of one kind from other processes
// (the deliveries log's events) and hands each to its view. It listens on the mailslot its
// record names (Gfc_External_Update_Interface::GetServerDeviceName: "MBX_SERVER <mailslot
// name>", or the mailslot name alone); one message is one record's text form.
//
// The view is called on the worker's thread and must not wait there for its own window's
// thread (which may be waiting for this worker to end): it queues the record and posts.
#pragma once

#include <afx.h>

#include <atomic>
#include <memory>

#include "classes/base/stm_flags.h"
#include "classes/records/gfccont.h"
#include "classes/win32/base/thd_work.h"
#include "kv_scoped_handle.h"

// What the worker hands its records to.
class Thd_External_Updates_Target {
public:
    virtual ~Thd_External_Updates_Target() = default;
    // On the worker's thread; the record is the worker's and valid during the call only.
    virtual void addRecord(const Gfc_Contained& record) = 0;
};

class Thd_External_Updates : public Thd_Worker {
public:
    // The stream flags under which a message holds a record's text.
    static constexpr Stm_Flags kMessageFlags = Stm_Flag_Delimiters | Stm_Flag_Versioned;
    // The longest message taken; a longer one is dropped.
    static constexpr DWORD kMaxMessage = 64 * 1024;

    explicit Thd_External_Updates(Thd_External_Updates_Target* target);
    ~Thd_External_Updates() override;

    // Takes the record (owned from now on) and starts listening where it says; false when it
    // names no place (nothing runs), or the thread does not start.
    bool start(Gfc_Contained* record);
    // The mailslot of a device text: what follows "MBX_SERVER " or "MBX_CLIENT ", else the
    // whole text.
    static CString mailslotName(const CString& deviceText);

    void Stop() override;
    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

private:
    void handle(const char* text, DWORD length);

    Thd_External_Updates_Target* m_target;
    std::unique_ptr<Gfc_Contained> m_record;
    CString m_mailslot;
    KvScopedHandle m_slot;  // the worker's
    std::atomic<bool> m_stop{false};
};
