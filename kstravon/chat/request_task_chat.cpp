#include "chat/request_task_chat.h"

#include <map>

#include "classes/base/osc_sync.h"

#include "classes/transport/link/request_ids.h"

namespace {
Osc_CriticalSection g_barsLock;
std::map<Deploy_Task_Interface*, Chat_Bar_Interface*>& Bars() {
    static std::map<Deploy_Task_Interface*, Chat_Bar_Interface*> bars;
    return bars;
}
}  // namespace

void Chat_SetBarForTask(Deploy_Task_Interface* task, Chat_Bar_Interface* bar) {
    Osc_Lock hold(g_barsLock);
    if (bar)
        Bars()[task] = bar;
    else
        Bars().erase(task);
}

Chat_Bar_Interface* Chat_GetBarForTask(Deploy_Task_Interface* task) {
    Osc_Lock hold(g_barsLock);
    auto found = Bars().find(task);
    return found == Bars().end() ? nullptr : found->second;
}

Request_Base* Request_Task_Chat::Clone(bool copy) const { return copy ? new Request_Task_Chat(*this) : new Request_Task_Chat; }

Request_Base::factoryId Request_Task_Chat::GetFactoryId() const { return Request_Id::TaskChat; }

bool Request_Task_Chat::Prepare() {
    GetTask()->StayConnected(true);
    return true;
}

bool Request_Task_Chat::Run() {
    Deploy_Task_Interface* task = GetTask();
    task->StayConnected(true);
    if (Chat_Bar_Interface* bar = Chat_GetBarForTask(task)) {
        bar->SendOpened();
        if (!m_name.IsEmpty()) bar->SendCurrentLine();
        if (!bar->IsChatVisible()) bar->PostFrameCommand(kShowChatCommand);
        bar->PostFrameCommand(kFocusChatCommand);
    }
    task->RemoveRequest(GetId());
    return true;
}
