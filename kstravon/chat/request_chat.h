// Request_Chat (factory id 1000): one chat line, or the news that the peer opened the chat,
// on the "Chat" channel.
//
// Text form on a link channel (then the 13 marker bytes), for the line `say "hi"` and id 4660:
//     1000 ,< 1 >0 ,(8 ,0 ,say "hi") ,4660)
// The text is framed by its length, so any line survives whole: quotes, CR and LF, the bytes
// of the resync marker, 0xFF.
#pragma once

#include <afx.h>

#include "classes/transport/link/request_link_channel.h"

class Request_Chat : public Request_Link_Channel {
public:
    static constexpr int kVersion = 1;
    enum Kind { Line = 0, Opened = 1 };
    // The longest line a peer may send; a longer one is damaged data.
    static constexpr long kMaxTextLength = 64 * 1024;

    Request_Chat() = default;
    Request_Chat(int kind, const CString& text) : m_kind(kind), m_text(text) {}

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // On the sending side: tells the entry's connection that a chat runs. True.
    bool Prepare() override;
    factoryId GetFactoryId() const override;
    // On the receiving side: hands the request to the chat task's chat bar. A target other
    // than a Deploy_Chat: Exc_Bad_Cast.
    bool Run() override;

    int GetKind() const { return m_kind; }
    const CString& GetText() const { return m_text; }

private:
    int m_kind = Line;
    CString m_text;
};
