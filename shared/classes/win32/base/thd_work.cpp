#include "classes/win32/base/thd_work.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"

namespace {

// A stop request thrown from inside the job ends it quietly; anything else is shown and logged.
void EndEscapedException(CException* e, int line) {
    if (e && e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown))) {
        e->Delete();
        return;
    }
    Exc_ReportAndEndException(e, 0, __FILE__, line);
}

}  // namespace

Thd_Worker::Thd_Worker() : Thd_Base(&Thd_Worker::ThreadProc, this) {}

Thd_Worker::~Thd_Worker() = default;

UINT AFX_CDECL Thd_Worker::ThreadProc(LPVOID pThread) {
    Thd_Worker* self = static_cast<Thd_Worker*>(pThread);
    try {
        if (self->InitInstance()) self->Run();
    } catch (CException* e) {
        EndEscapedException(e, __LINE__);
    }

    try {
        return static_cast<UINT>(self->ExitInstance());
    } catch (CException* e) {
        EXC_REPORT_AND_END(e, 0);
    }
    // The override failed before it reached the base: signal and deregister all the same.
    try {
        self->Thd_Base::ExitInstance();
    } catch (CException* e) {
        EXC_REPORT_AND_END(e, 0);
    }
    return 0;
}
