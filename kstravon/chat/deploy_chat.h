// Deploy_Chat: the chat channel, "Chat", owned by an entry's chat bar. Lines the user types go
// out as Request_Chat through Post; lines from the peer arrive on the channel's receiver
// thread and are handed to the chat bar there, so the bar must take calls from that thread.
#pragma once

#include <functional>

#include "classes/win32/tasks/deploy_link_channel.h"

class Request_Chat;

// What the chat bar offers the chat channel.
class Chat_Window_Interface {
public:
    virtual ~Chat_Window_Interface() = default;
    // A line (kind 0) or the peer's opening of the chat (kind 1) arrived; called on the
    // channel's receiver thread.
    virtual void ShowChatRequest(const Request_Chat& request) = 0;
};

class Deploy_Chat : public Deploy_Link_Channel {
public:
    static constexpr const char* kChannelName = "Chat";

    // The chat bar (not owned; it outlives the task).
    explicit Deploy_Chat(Chat_Window_Interface* chatWindow);
    ~Deploy_Chat() override;

    Chat_Window_Interface* GetChatWindow() const { return m_chatWindow; }
    // What posting a chat line tells the entry's connection (that a chat runs on it); set by
    // the entry before the bar posts.
    void SetChatNotice(std::function<void()> notice) { m_chatNotice = std::move(notice); }
    void NoteChatPosted() {
        if (m_chatNotice) m_chatNotice();
    }

protected:
    // A chat task on a channel of another name (tests drive a second one beside "Chat").
    Deploy_Chat(Chat_Window_Interface* chatWindow, const CString& channelName);

private:
    Chat_Window_Interface* m_chatWindow;
    std::function<void()> m_chatNotice;
};
