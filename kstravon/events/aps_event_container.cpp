#include "events/aps_event_container.h"

#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"

namespace {

// The process's one deliveries-log table, for the events its threads raise; never destroyed,
// as threads may still raise events while the process ends.
struct Process_Log {
    Osc_CriticalSection lock;
    Aps_Event_Container table OSC_GUARDED_BY(lock);
};

}  // namespace

Aps_Event* Aps_Event_Container::Insert(Aps_Event* event) {
    if (event) event->FitSlot();
    return Frm_Container<Aps_Event>::Insert(event);
}

void Aps_Event::AddToLog() {
    Process_Log& log = Osc_Process_Wide<Process_Log>();
    Osc_Lock hold(log.lock);
    Aps_Event copy(*this);
    log.table.Insert(&copy);
}

void Events_RegisterRecordMaker() {
    Req_Event::SetRecordMaker([](int type, const CString& text1, const CString& text2) -> Req_Event_Record* {
        return new Aps_Event(type, text1, text2);
    });
}
