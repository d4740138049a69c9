// The throughput at which the send queue's estimates are made: one value for the process,
// the measured rate of the entry whose queue was shown or sent last. It is read again from
// the entry's transfer settings when another entry's queue is used (SetQueueEntry); before
// any entry was read it is the default rate with a window of 10 samples.
//
// A delivery's measured rate joins the entry's transfer settings (Aps_RecordDeliveryRate), so
// that later estimates follow the rate deliveries to that person reach.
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

// The rate a delivery reached (bytes per second) from the bytes of the files it delivered and
// the milliseconds it took: false when it moved too few bytes (under kLeastSampledBytes) for
// its time to tell the line's rate rather than the exchange's round trips. A time of 0 counts
// as one millisecond.
constexpr unsigned long long kLeastSampledBytes = 64 * 1024;
bool Aps_DeliveryRateSample(unsigned long long bytes, unsigned long long milliseconds, Gfc_uInt64& rate);
// Adds the rate to the entry's transfer settings (stored at once; an entry without settings
// gets the defaults with it) and has the next estimate read it. A failure to store is
// passed on.
void Aps_RecordDeliveryRate(const CString& entryName, const Gfc_uInt64& rate);
