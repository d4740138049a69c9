// Thread framework base. So far only what every exception needs: the name of the thread
// that raises it.
#pragma once

#include <afx.h>

class Thd_Base {
public:
    // The calling thread's own name, or the process-wide "Main Thread" for threads that were
    // not started through the thread framework (the main thread among them).
    static const CString& GetCurrentThreadName();
    static const CString& GetMainThreadName();
};
