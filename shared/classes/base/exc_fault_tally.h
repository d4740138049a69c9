// Exc_Fault_Tally: the faults a peer causes on one connection, counted by kind, so that a peer
// repeating a fault cannot make the exception log grow at its pace. The first fault of each
// kind is logged at once (Count says so); the ones after it are only counted, and Flush (at
// the connection's end) logs one record per kind that came again, with how many more came.
//
// A kind is a fixed text of ours, never words from the peer. At most kMostKinds kinds are
// told apart; faults of further kinds are counted together under the last one.
//
// Threads: any, one at a time or together.
#pragma once

#include <afx.h>

#include <map>

#include "classes/base/osc_sync.h"

class Exc_Fault_Tally {
public:
    static constexpr int kMostKinds = 32;

    // Counts one fault; true when it is the first of its kind since the last Flush (the
    // caller logs it then).
    bool Count(const char* kind);
    // How many faults of the kind were counted since the last Flush.
    long long GetCount(const char* kind);
    // Logs (as Exc_Bad_Data of the object) one record per kind counted more than once,
    // "<kind>: N more after the first", and forgets every count.
    void Flush(const char* object, const char* file, int line);

private:
    Osc_CriticalSection m_lock;
    std::map<CString, long long> m_counts OSC_GUARDED_BY(m_lock);
};
