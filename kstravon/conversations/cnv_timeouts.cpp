/*
 * Keeps the process's one set of waits, built at the first call. The reference is writable, so a
 * change reaches whoever reads the waits afterwards.
 */
#include "conversations/cnv_timeouts.h"

Cnv_Timeouts& Cnv_CurrentTimeouts() {
    static Cnv_Timeouts timeouts;
    return timeouts;
}
