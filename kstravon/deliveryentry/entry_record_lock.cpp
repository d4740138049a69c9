#include "deliveryentry/entry_record_lock.h"

#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"

Osc_CriticalSection& Entry_RecordLock() { return Osc_Process_Wide<Osc_CriticalSection>(); }
