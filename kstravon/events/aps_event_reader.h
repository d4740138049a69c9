// The reading end of the deliveries log's mailslot: what an open deliveries-log window reads
// the events of the PC's other threads and processes from. One message is one record's text
// form. Any local process can write to the slot, so nothing is trusted: a message longer than
// a record can be is taken and dropped, a message that is no record is dropped, and the
// reader goes on with the next one; each is noted in the exception log.
#pragma once

#include <afx.h>

#include <atomic>

#include "classes/win32/base/oscmbxsv.h"
#include "events/aps_event.h"

class Aps_Event_Reader {
public:
    // The longest message a record's text form makes (a record fills at most its slot).
    static constexpr DWORD kLargestMessage = 1024;

    Aps_Event_Reader();
    // Creates the slot (Aps_Event::GetMailslotName). Exc_Communication_Error when it cannot.
    void Open();
    void Close();
    // The next record that arrives within the time-out (Osc_Mail_Box_Server::kNoTimeout:
    // none), skipping what is no record; false when none came or the read was aborted.
    bool ReadNext(Aps_Event& event, DWORD timeoutMs);
    // Ends a ReadNext waiting in another thread.
    void Abort();
    // Messages dropped so far (too long or no record).
    int GetSkippedCount() const { return m_skipped.load(); }

private:
    Osc_Mail_Box_Server m_slot;
    std::atomic<int> m_skipped;
};
