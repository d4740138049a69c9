// Entry_Chat_Channel: the entry window's "Chat" task, opened on the link when the connection
// is linked and closed before the link stops, so that both sides hold the channel while they
// are connected. The lines that arrive are counted; the chat window shows them.
#pragma once

#include <atomic>
#include <memory>

#include "chat/deploy_chat.h"

class Link;

class Entry_Chat_Channel : public Chat_Window_Interface {
public:
    Entry_Chat_Channel();
    ~Entry_Chat_Channel() override;

    // Opens "Chat" on the link (a channel already open stays); false when it did not open.
    bool Open(Link& link);
    void Close();
    bool IsOpen() const;
    int GetArrivedCount() const { return m_arrived.load(); }

    void ShowChatRequest(const Request_Chat& request) override;

private:
    std::unique_ptr<Deploy_Chat> m_task;
    std::atomic<int> m_arrived{0};
};
