/*
 * Keeps one throughput for the whole process and refreshes it lazily under one lock. Naming
 * another entry, replacing the source or recording a rate for the current entry just marks the
 * value stale, and the next request for it does the reading. A recorded rate goes into the entry's
 * settings table first and reaches the shared value through that re-read.
 */
#include "queue/aps_send_queue_throughput.h"

#include "classes/base/gfc_uint64.h"
#include "classes/base/osc_hook.h"
#include "settings/aps_xfer_settings.h"

namespace {

// One value for the process: the threads of several entries' windows show and send queues.
struct Shared_Throughput {
    Osc_CriticalSection lock;
    Utl_Throughput value OSC_GUARDED_BY(lock){Gfc_uInt64(Aps_Xfer_Settings::kInitialRate), Aps_Xfer_Settings::kRateWindow};
    CString entry OSC_GUARDED_BY(lock);
    bool stale OSC_GUARDED_BY(lock) = true;
};

Shared_Throughput& Shared() { return Osc_Process_Wide<Shared_Throughput>(); }

Osc_Hook<Aps_SendQueue_Throughput_Source> g_throughputSource;

Utl_Throughput ReadFromSettings(const CString& entryName) {
    Aps_Xfer_Settings_Container table;
    table.SetQualifier(entryName);
    if (table.GetCount() == 0) return Aps_Xfer_Settings().getRateEstimate();
    return table.GetFirst()->getRateEstimate();
}

}  // namespace

void Aps_SendQueue_SetEntry(const CString& entryName) {
    Shared_Throughput& shared = Shared();
    Osc_Lock hold(shared.lock);
    if (shared.entry != entryName) shared.stale = true;
    shared.entry = entryName;
}

Utl_Throughput Aps_SendQueue_Throughput() {
    Shared_Throughput& shared = Shared();
    Osc_Lock hold(shared.lock);
    // Without an entry name nothing is read, the mark stays set and the initial value is returned.
    if (shared.stale && !shared.entry.IsEmpty()) {
        const Aps_SendQueue_Throughput_Source source = g_throughputSource.Get();
        // The read runs with the lock held, so other callers wait for it. If it throws, the mark
        // is still set and the next request tries again.
        shared.value = source ? source(shared.entry) : ReadFromSettings(shared.entry);
        shared.stale = false;
    }
    return shared.value;
}

Aps_SendQueue_Throughput_Source Aps_SendQueue_SetThroughputSource(Aps_SendQueue_Throughput_Source source) {
    // Swapped before the value is marked stale: a request in between reads from the new source and
    // is merely repeated, whereas the other order could leave the old source's value marked fresh.
    Aps_SendQueue_Throughput_Source previous = g_throughputSource.Set(std::move(source));
    Shared_Throughput& shared = Shared();
    Osc_Lock hold(shared.lock);
    shared.stale = true;
    return previous;
}

bool Aps_DeliveryRateSample(unsigned long long bytes, unsigned long long milliseconds, Gfc_uInt64& rate) {
    if (bytes < kLeastSampledBytes) return false;
    if (milliseconds == 0) milliseconds = 1;
    // bytes * 1000 overflows only beyond 16 EB; a larger count is divided first.
    const unsigned long long perSecond =
        bytes <= ~0ull / 1000 ? bytes * 1000 / milliseconds : bytes / milliseconds * 1000;
    rate = Gfc_uInt64(perSecond);
    // 65536 bytes in 500 ms give 131072 per second; over 70,000,000 ms they round down to 0, which
    // is refused although rate has been written.
    return perSecond > 0;
}

void Aps_RecordDeliveryRate(const CString& entryName, const Gfc_uInt64& rate) {
    Aps_Xfer_Settings_Container table;
    table.SetQualifier(entryName);
    Aps_Xfer_Settings settings(entryName);
    // Starting from the stored record keeps its other settings and earlier samples when it is
    // written back.
    if (table.GetCount() > 0)
        if (Aps_Xfer_Settings* first = table.GetFirst()) settings = *first;
    settings.addRateSample(rate);
    // Stored before the value is marked stale; otherwise a request in between could read the old
    // rate and clear the mark.
    Aps_StoreAsFirst(table, settings);
    Shared_Throughput& shared = Shared();
    Osc_Lock hold(shared.lock);
    if (shared.entry == entryName) shared.stale = true;
}
