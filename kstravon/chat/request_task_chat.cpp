/*
 * Opens the chat of an entry once its connection is ready, through the chat bar registered for the
 * entry's task. The process-wide map joins the two; a task without a bar only stays connected.
 */
#include "chat/request_task_chat.h"

#include "classes/base/osc_hook.h"
#include "classes/base/osc_locked_map.h"
#include "classes/transport/link/request_ids.h"

namespace {
struct Chat_Bars : Osc_Locked_Map<Deploy_Task_Interface*, Chat_Bar_Interface*> {};
Chat_Bars& Bars() { return Osc_Process_Wide<Chat_Bars>(); }
}  // namespace

void Chat_SetBarForTask(Deploy_Task_Interface* task, Chat_Bar_Interface* bar) {
    if (bar)
        Bars().Set(task, bar);
    else
        Bars().Erase(task);
}

Chat_Bar_Interface* Chat_GetBarForTask(Deploy_Task_Interface* task) { return Bars().Find(task); }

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
        // The name only decides whether a line is sent; the bar supplies the text.
        if (!m_name.IsEmpty()) bar->SendCurrentLine();
        // The command shows or hides, so sending it to a visible chat would hide it.
        if (!bar->IsChatVisible()) bar->PostFrameCommand(kShowChatCommand);
        bar->PostFrameCommand(kFocusChatCommand);
    }
    task->RemoveRequest(GetId());
    return true;
}
