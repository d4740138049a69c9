// Thd_GUI: a thread with a message loop and windows of its own (the answer-mode thread, one
// thread per open entry, the phonebook, the deliveries log). Such threads are top-level:
// each heads a family, and its end stops the workers it started.
#pragma once

#include "classes/base/exc_window_failure.h"
#include "classes/win32/base/thd_base.h"

class Thd_GUI : public Thd_Base {
public:
    Thd_GUI();
    ~Thd_GUI() override;

    // Starts OLE on the thread (FALSE when that fails), then the base. Subclasses create
    // their windows first and call this last.
    BOOL InitInstance() override;
    // An Exc_Application is shown through its own ReportError; any other Exc_Exception in a
    // stop box headed "Unhandled Exception Encountered" with its report text. Both are logged
    // and the message's result is 0. Other exceptions get the class library's handling. The
    // caller deletes the exception.
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override;
    // Closes the main window, which ends the message loop; nothing when there is none.
    void Stop() override;
};
