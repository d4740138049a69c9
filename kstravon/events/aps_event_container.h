// The deliveries log: the ring file "Deliveries.Dat" of Aps_Event records (each new record
// over the oldest once 1000 are held), shared by the program's threads through the
// fixed-length store's own locks.
#pragma once

#include "classes/records/frmstore.h"
#include "events/aps_event.h"
#include "settings/aps_table.h"

class Aps_Event_Container : public Aps_Table<Aps_Event_Container, Aps_Event, Frm_Storage_Fixed_Len_File> {
public:
    // Made to fit its slot first (Aps_Event::FitSlot), so no ordinary event is refused.
    Aps_Event* Insert(Aps_Event* event) override;
    using Frm_Container<Aps_Event>::Insert;
};

// Installs the deliveries log's record as the record of the class library's event requests.
void Events_RegisterRecordMaker();
