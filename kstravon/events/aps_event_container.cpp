#include "events/aps_event_container.h"

#include "classes/base/osc_sync.h"

namespace {

// The process's one deliveries-log table, for the events its threads raise.
Osc_CriticalSection g_logLock;
Aps_Event_Container& ProcessLog() {
    static Aps_Event_Container log;
    return log;
}

}  // namespace

Aps_Event* Aps_Event_Container::Insert(Aps_Event* event) {
    if (event) event->FitSlot();
    return Frm_Container<Aps_Event>::Insert(event);
}

void Aps_Event::AddToLog() {
    Osc_Lock hold(g_logLock);
    Aps_Event copy(*this);
    ProcessLog().Insert(&copy);
}

void Events_RegisterRecordMaker() {
    Req_Event::SetRecordMaker([](int type, const CString& text1, const CString& text2) -> Req_Event_Record* {
        return new Aps_Event(type, text1, text2);
    });
}
