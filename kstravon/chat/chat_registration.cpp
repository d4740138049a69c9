/*
 * Hands a prototype of each chat request to the registers, the peer's through the link channel.
 */
#include "chat/chat_registration.h"

#include "chat/request_chat.h"
#include "chat/request_task_chat.h"
#include "classes/transport/link/request_ids.h"

void Chat_RegisterRequests() {
    Request_Link_Channel::RegisterLinkRequest(Request_Id::Chat, new Request_Chat);
    Request_Base::Register(Request_Id::TaskChat, new Request_Task_Chat);
}
