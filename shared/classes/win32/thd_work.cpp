#include "classes/win32/thd_work.h"

#include "classes/exc_base.h"

Thd_Worker::Thd_Worker() : Thd_Base(&Thd_Worker::ThreadProc, this) {}

Thd_Worker::~Thd_Worker() = default;

UINT AFX_CDECL Thd_Worker::ThreadProc(LPVOID pThread) {
    Thd_Worker* self = static_cast<Thd_Worker*>(pThread);
    try {
        if (self->InitInstance()) self->Run();
    } catch (CException* e) {
        EXC_REPORT_AND_END(e, 0);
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
