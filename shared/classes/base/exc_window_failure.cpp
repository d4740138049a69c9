/*
 * Sorts an exception by its MFC runtime class, shows it, and only then logs it under the line
 * number given for that class.
 */
#include "classes/base/exc_window_failure.h"

#include <afxwin.h>

#include "classes/base/exc_application.h"

namespace {

CString UnhandledExceptionHeading() {
    CString heading;
    if (!heading.LoadString(IDS_UNHANDLED_EXCEPTION)) heading = "\nUnhandled Exception Encountered\n\n";
    return heading;
}

}  // namespace

bool Exc_EndWindowProcFailure(CException* e, const char* catchFile, int applicationCatchLine, int otherCatchLine) {
    // Tested first, because an Exc_Application is an Exc_Exception too and would otherwise get the
    // heading and report text of the second branch.
    if (e->IsKindOf(RUNTIME_CLASS(Exc_Application))) {
        e->ReportError(0, 0);
        static_cast<Exc_Exception*>(e)->LogCatch(catchFile, applicationCatchLine);
        return true;
    }
    if (e->IsKindOf(RUNTIME_CLASS(Exc_Exception))) {
        Exc_Exception* failure = static_cast<Exc_Exception*>(e);
        AfxMessageBox(UnhandledExceptionHeading() + failure->GetReportText(0), MB_ICONSTOP, 0);
        failure->LogCatch(catchFile, otherCatchLine);
        return true;
    }
    return false;
}
