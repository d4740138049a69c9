// Request_Task_Chat (factory id 5): a chat asked for from outside the chat window (a menu, the
// shell extension, the command line). It needs the connection and connects now; once the
// link is ready it keeps the connection up, tells the peer the chat opened, sends the bar's
// current line when it has a name, shows and focuses the entry's chat window, and removes
// itself. Its name is not stored: its text form is the task request's.
#pragma once

#include <afx.h>

#include "classes/transport/link/request_task.h"

class Deploy_Task_Interface;

// What the task asks of the entry's chat bar (the entry's window registers its bar for its
// task with Chat_SetBarForTask).
class Chat_Bar_Interface {
public:
    virtual ~Chat_Bar_Interface() = default;
    // Posts a kind-1 Request_Chat on the bar's chat channel.
    virtual void SendOpened() = 0;
    // Sends the bar's current text as a line.
    virtual void SendCurrentLine() = 0;
    virtual bool IsChatVisible() = 0;
    // Posts a command to the entry's frame window.
    virtual void PostFrameCommand(UINT command) = 0;
};

// The chat bar of the entry whose task this is (null: none, forgotten).
void Chat_SetBarForTask(Deploy_Task_Interface* task, Chat_Bar_Interface* bar);
Chat_Bar_Interface* Chat_GetBarForTask(Deploy_Task_Interface* task);

class Request_Task_Chat : public Request_Task {
public:
    // "Show or hide the Chat window", "Set focus to Chat Window".
    static constexpr UINT kShowChatCommand = 32781;
    static constexpr UINT kFocusChatCommand = 32814;

    Request_Task_Chat() : Request_Task(true, true, false, false) {}
    explicit Request_Task_Chat(const CString& name) : Request_Task(true, true, false, false), m_name(name) {}

    Request_Base* Clone(bool copy) const override;
    // Keeps the connection up (StayConnected on the task). True.
    bool Prepare() override;
    factoryId GetFactoryId() const override;
    bool Run() override;

    const CString& GetName() const { return m_name; }

private:
    CString m_name;
};
