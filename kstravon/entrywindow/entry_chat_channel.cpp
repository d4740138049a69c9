/*
 * Owns at most one chat task. Open drops it again when the link does not take it, and Close does
 * nothing without one.
 */
#include "entrywindow/entry_chat_channel.h"

Entry_Chat_Channel::Entry_Chat_Channel() = default;

Entry_Chat_Channel::~Entry_Chat_Channel() { Close(); }

bool Entry_Chat_Channel::Open(Link& link) {
    if (IsOpen()) return true;
    m_task.reset(new Deploy_Chat(this));
    if (m_task->Open(&link)) return true;
    m_task.reset();
    return false;
}

void Entry_Chat_Channel::Close() {
    if (!m_task) return;
    m_task->Close();
    m_task.reset();
}

// A task whose channel is null counts as closed.
bool Entry_Chat_Channel::IsOpen() const { return m_task && m_task->GetChannel() != nullptr; }

void Entry_Chat_Channel::ShowChatRequest(const Request_Chat&) { ++m_arrived; }
