/*
 * Feeds a text stream through a channel filter: Open attaches the channel and resets the read
 * side, and Close flushes, then detaches, which the destructor relies on too.
 */
#include "classes/transport/link/stm_link_channel.h"

#include <afx.h>

#include "classes/base/stm_ios_list.h"

Stm_Link_Channel::Stm_Link_Channel(int openMode) : Stm_IOFilter(openMode) {
    SetFilter(&m_filter);
    Stm_Ios_List::Add(*this, Stm_Flag_Versioned | Stm_Flag_Delimiters);
}

Stm_Link_Channel::~Stm_Link_Channel() {
    Stm_Ios_List::Remove(*this);
    try {
        Close();
    } catch (CException* e) {
        // A stop request met while sending the rest: the thread is ending anyway.
        e->Delete();
        // The throw left Close before its own Detach, so the channel is let go here.
        m_filter.Detach();
    }
    // m_filter is destroyed before the base class, which must not keep a pointer to it.
    SetFilter(nullptr);
}

void Stm_Link_Channel::Open(LinkChannel* channel) {
    m_filter.Attach(channel);
    GetStreambuf().ResetBuffer();
    clear();
    if (GetStreambuf().InitBuffer() < 0) setstate(std::ios_base::badbit);
}

void Stm_Link_Channel::Close() {
    if (m_filter.GetChannel() == nullptr) return;
    if ((GetStreambuf().GetMode() & Stm_Filter_Streambuf::Writable) && GetStreambuf().pubsync() != 0)
        setstate(std::ios_base::badbit);
    GetStreambuf().ResetBuffer();
    m_filter.Detach();
}
