// Thd_Worker: a thread without windows that does one job (a conversation, a link loop, a
// delivery task, a command, a folder watcher). Each worker class supplies its own Run, and
// Stop, which asks the job to end soon.
#pragma once

#include "classes/win32/base/thd_base.h"

class Thd_Worker : public Thd_Base {
public:
    Thd_Worker();
    ~Thd_Worker() override;

    // The job; its result is not the exit code (ExitInstance's is).
    int Run() override = 0;

    // The thread's procedure: InitInstance, Run when that succeeded, then ExitInstance, whose
    // result is the exit code. A CException escaping any of them is shown, logged and
    // deleted, except ExcThreadShutdown out of InitInstance or Run, which ends the job
    // quietly; the thread leaves the registry in every case (exit code 0 when ExitInstance
    // failed).
    static UINT AFX_CDECL ThreadProc(LPVOID pThread);
};
