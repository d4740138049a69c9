/*
 * Both lookups return one shared string, built on the first call.
 */
#include "classes/win32/thd_base.h"

const CString& Thd_Base::GetMainThreadName() {
    static const CString mainThread("Main Thread");
    return mainThread;
}

const CString& Thd_Base::GetCurrentThreadName() { return GetMainThreadName(); }
