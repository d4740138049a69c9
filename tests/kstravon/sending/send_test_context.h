// What the send coordinator's tests give it as its entry: a recording delivery-task queue, the
// frame commands and the finished deliveries it reported, and (for the deliveries between two
// processes) the link and the sync task that asks the peer to open its receive channel.
#pragma once

#include <afx.h>

#include <functional>
#include <vector>

#include "classes/base/osc_sync.h"
#include "classes/transport/link/request_task.h"
#include "sending/aps_send_coordinator.h"

namespace kv_test {

class Recording_Delivery_Task : public Deploy_Task_Interface {
public:
    void StayConnected(bool) override {}
    void RemoveRequest(DWORD requestId) override {
        Osc_Lock hold(m_lock);
        m_removed.push_back(requestId);
    }
    std::vector<DWORD> Removed() {
        Osc_Lock hold(m_lock);
        return m_removed;
    }

private:
    Osc_CriticalSection m_lock;
    std::vector<DWORD> m_removed;
};

class Recording_Send_Context : public Aps_Send_Entry_Context {
public:
    Link* link = nullptr;
    // Called for each receive channel the coordinator asks for; false fails the request.
    std::function<bool(const CString&)> openReceiveChannel;

    Link* GetLink() override { return link; }
    Deploy_Task_Interface* GetDeliveryTask() override { return &task; }
    bool RequestReceiveChannel(const CString& channelName) override {
        return openReceiveChannel ? openReceiveChannel(channelName) : true;
    }
    FileExchange_Display_Base* CreateSendingDisplay() override { return nullptr; }
    void PostFrameCommand(UINT command) override {
        Osc_Lock hold(m_lock);
        m_commands.push_back(command);
    }
    void DeliveryEnded(const Aps_Send_Outcome& outcome) override {
        Osc_Lock hold(m_lock);
        m_ended.push_back(outcome);
    }
    std::vector<UINT> Commands() {
        Osc_Lock hold(m_lock);
        return m_commands;
    }
    std::vector<Aps_Send_Outcome> Ended() {
        Osc_Lock hold(m_lock);
        return m_ended;
    }

    Recording_Delivery_Task task;

private:
    Osc_CriticalSection m_lock;
    std::vector<UINT> m_commands;
    std::vector<Aps_Send_Outcome> m_ended;
};

}  // namespace kv_test
