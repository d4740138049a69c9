#include "deliveryentry/entry_record_lock.h"

#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"

namespace {
// A type of its own: Osc_Process_Wide gives one object per type.
struct Entry_Record_Lock {
    Osc_CriticalSection lock;
};
}  // namespace

Osc_CriticalSection& Entry_RecordLock() { return Osc_Process_Wide<Entry_Record_Lock>().lock; }
