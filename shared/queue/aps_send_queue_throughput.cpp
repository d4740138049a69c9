#include "queue/aps_send_queue_throughput.h"

#include "classes/base/gfc_uint64.h"
#include "settings/aps_xfer_settings.h"

namespace {

struct Shared_Throughput {
    Utl_Throughput value{Gfc_uInt64(Aps_Xfer_Settings::kInitialRate), Aps_Xfer_Settings::kRateWindow};
    CString entry;
    bool stale = true;
    Aps_SendQueue_Throughput_Source source;
};

Shared_Throughput& Shared() {
    static Shared_Throughput shared;
    return shared;
}

Utl_Throughput ReadFromSettings(const CString& entryName) {
    Aps_Xfer_Settings_Container table;
    table.SetQualifier(entryName);
    if (table.GetCount() == 0) return Aps_Xfer_Settings().getRateEstimate();
    return table.GetFirst()->getRateEstimate();
}

}  // namespace

void Aps_SendQueue_SetEntry(const CString& entryName) {
    Shared_Throughput& shared = Shared();
    if (shared.entry != entryName) shared.stale = true;
    shared.entry = entryName;
}

const Utl_Throughput& Aps_SendQueue_Throughput() {
    Shared_Throughput& shared = Shared();
    if (shared.stale && !shared.entry.IsEmpty()) {
        shared.value = shared.source ? shared.source(shared.entry) : ReadFromSettings(shared.entry);
        shared.stale = false;
    }
    return shared.value;
}

void Aps_SendQueue_SetThroughputSource(Aps_SendQueue_Throughput_Source source) {
    Shared().source = std::move(source);
    Shared().stale = true;
}
