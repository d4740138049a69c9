// An entry as the cover-note and pickup requests see it, for the tests: its name, the
// "SyncChannel" task it posts on (none: what it posts is only recorded), and a record of the
// connection references, removed task requests, frame commands and notes to show.
#pragma once

#include <afx.h>

#include <memory>
#include <string>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/osc_sync.h"
#include "classes/transport/link/request_task.h"
#include "classes/win32/tasks/deploy_link_channel.h"
#include "deliveryentry/delivery_entry.h"
#include "pickup/pickup_reference.h"

namespace kv_test {

// The base key the test programs' resources name (15254).
constexpr const char kDeliveryTestBaseKey[] = "Software\\Morvenhal\\KestravonDeliveryTest";
inline void DeleteDeliveryTestKey() { ::RegDeleteTreeA(HKEY_CURRENT_USER, kDeliveryTestBaseKey); }

class Test_Delivery_Entry : public Delivery_Entry_Interface {
public:
    explicit Test_Delivery_Entry(const CString& name, Deploy_Link_Channel* sync = nullptr) : m_name(name), m_sync(sync) {}

    CString GetEntryName() override { return m_name; }
    void PostOnSync(const Request_Base& request) override {
        {
            Osc_Lock hold(m_lock);
            m_posted.push_back(request.GetFactoryId());
        }
        if (m_sync && !m_sync->Post(request)) EXC_THROW(new Exc_Communication_Error(0));
    }
    void AddConnectRef() override { Note("add ref"); }
    void ReleaseConnectRef() override { Note("release ref"); }
    void RemoveTaskRequest(DWORD requestId) override { Note("remove " + std::to_string(requestId)); }
    void PostShowNote(const CString& path) override { Note("show " + std::string(path.Mid(path.ReverseFind('\\') + 1))); }
    void PostFrameCommand(UINT command) override { Note("command " + std::to_string(command)); }
    Aps_Send_Coordinator* GetSendCoordinator() override { return coordinator; }
    Pickup_Reference& GetPickupReference() override { return m_pickup; }

    // The entry's send coordinator (none unless a test gives one).
    Aps_Send_Coordinator* coordinator = nullptr;

    std::vector<std::string> Calls() {
        Osc_Lock hold(m_lock);
        return m_calls;
    }
    std::vector<int> Posted() {
        Osc_Lock hold(m_lock);
        return m_posted;
    }

private:
    void Note(const std::string& call) {
        Osc_Lock hold(m_lock);
        m_calls.push_back(call);
    }
    CString m_name;
    Deploy_Link_Channel* m_sync;
    Pickup_Reference m_pickup;
    Osc_CriticalSection m_lock;
    std::vector<std::string> m_calls;
    std::vector<int> m_posted;
};

// The task a task request runs against: records the requests taken off it.
class Test_Task : public Deploy_Task_Interface {
public:
    void StayConnected(bool) override {}
    void RemoveRequest(DWORD requestId) override { removed.push_back(requestId); }
    std::vector<DWORD> removed;
};

// A "SyncChannel" task as a link request sees it: records what is sent back on it.
class Test_Channel : public Deploy_Link_Channel_Interface {
public:
    void SendRequest(const Request_Base& request) override { sent.push_back(request.GetFactoryId()); }
    std::vector<int> sent;
};

// Registers the entry for the target for the life of the object.
struct Entry_Registration {
    Request_Target* target;
    Entry_Registration(Request_Target* target, Delivery_Entry_Interface* entry) : target(target) {
        Delivery_SetEntryFor(target, entry);
    }
    ~Entry_Registration() { Delivery_SetEntryFor(target, nullptr); }
};

}  // namespace kv_test
