// The entry lock: guards every read and write of an entry window's entry record in the
// phonebook table (the entry's thread as it starts, ends and marks the entry connected, its
// file collector reading the entry's icon, its commands reading and storing the entry), so that
// no reader sees a record another thread is writing.
#pragma once

class Osc_CriticalSection;

// The one entry lock of the process (never destroyed: entry threads may still run while the
// process ends).
Osc_CriticalSection& Entry_RecordLock();
