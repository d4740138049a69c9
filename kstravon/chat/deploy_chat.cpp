/*
 * Ties a chat channel to the window that shows its requests, and closes it on destruction.
 */
#include "chat/deploy_chat.h"

Deploy_Chat::Deploy_Chat(Chat_Window_Interface* chatWindow)
    : Deploy_Link_Channel(kChannelName), m_chatWindow(chatWindow) {}

Deploy_Chat::Deploy_Chat(Chat_Window_Interface* chatWindow, const CString& channelName)
    : Deploy_Link_Channel(channelName), m_chatWindow(chatWindow) {}

Deploy_Chat::~Deploy_Chat() { Close(); }
