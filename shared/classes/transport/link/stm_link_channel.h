// Stm_Link_Channel: a text stream over one channel of the multiplexed link, the stream that
// requests travel on. Registered in Stm_Ios_List with Stm_Flag_Versioned + Stm_Flag_Delimiters
// while it lives, so records on it carry version marks and framing.
//
// Written text gathers in the channel stage and goes to the channel in blocks of 2048 bytes
// or when the stream is flushed; reads wait for the channel's data. Nothing is thrown out of
// the stream (except a request to stop the thread): a closed or aborted channel ends the
// data, and the stream's state shows it.
#pragma once

#include "classes/transport/link/ftr_link_channel.h"
#include "classes/base/stm_iofilter.h"

class LinkChannel;

class Stm_Link_Channel : public Stm_IOFilter {
public:
    // openMode: Stm_Filter_Streambuf::Readable and/or Writable.
    explicit Stm_Link_Channel(int openMode = Stm_Filter_Streambuf::Readable | Stm_Filter_Streambuf::Writable);
    // Sends what is pending and releases the channel.
    ~Stm_Link_Channel() override;

    // Holds a reference on the channel (releasing one held before), empties the read area
    // and clears the state (badbit when the read buffer cannot be made).
    void Open(LinkChannel* channel);
    // Sends what is pending (a failure sets badbit) and releases the channel.
    void Close();
    LinkChannel* GetChannel() const { return m_filter.GetChannel(); }

    // Make a blocked read or write on the channel return at once; true when no channel is
    // attached.
    bool AbortRead() { return m_filter.AbortRead(); }
    bool AbortWrite() { return m_filter.AbortWrite(); }

private:
    // Owned by the thread that uses the stream.
    Ftr_Link_Channel m_filter;
};
