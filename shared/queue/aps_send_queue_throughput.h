// The throughput at which the send queue's estimates are made: one value for the process,
// the measured rate of the entry whose queue was shown or sent last. It is read again from
// the entry's transfer settings when another entry's queue is used (SetQueueEntry); before
// any entry was read it is the default rate with a window of 10 samples.
//
// Any thread that shows or sends a queue may use it: it is kept under a lock.
#pragma once

#include <afx.h>

#include <functional>

#include "classes/win32/files/utl_throughput.h"

// The entry whose queue is used now; the throughput is read again before the next estimate
// when it differs from the last one.
void Aps_SendQueue_SetEntry(const CString& entryName);
// The throughput of the current entry (read from its transfer settings when stale).
Utl_Throughput Aps_SendQueue_Throughput();
// Where the entry's throughput comes from (the entry's transfer settings when null); for
// tests. Marks the value stale; returns the source it replaces.
using Aps_SendQueue_Throughput_Source = std::function<Utl_Throughput(const CString& entryName)>;
Aps_SendQueue_Throughput_Source Aps_SendQueue_SetThroughputSource(Aps_SendQueue_Throughput_Source source);
