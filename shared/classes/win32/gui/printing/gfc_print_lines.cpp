/*
 * Runs one print job from opening the printer to ending or aborting the document, and turns each
 * failure it catches into a text for the user. An empty result covers both a finished job and a
 * cancelled dialog, so a caller cannot tell these two apart.
 */
#include "classes/win32/gui/printing/gfc_print_lines.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/printing/gfc_print.h"

CString Gfc_PrintLines(const CString& title, CWnd* dialogParent,
                       const std::function<std::vector<CString>(Gfc_Print& job)>& prepare) {
    Gfc_Print job;
    if (!job.openPrinter(CString())) return "No printer is set up on this computer.";
    CString reason;
    try {
        job.setPageOptions(false, false);
        if (dialogParent) job.setDialogParent(dialogParent);
        if (job.doPrintDialog() != IDOK) return CString();
        const std::vector<CString> lines = prepare(job);
        job.startDocument(title);
        for (const CString& line : lines) {
            // A single space stands in for an empty line, so printLine gets a text of length 1 and
            // not 0.
            const CString printed = line.IsEmpty() ? CString(" ") : line;
            if (!job.printLine(printed, printed.GetLength())) {
                reason = "The printer did not take the text.";
                break;
            }
        }
        if (reason.IsEmpty()) {
            job.endDocument();
            return CString();
        }
    } catch (Exc_Bad_System_Call* e) {
        reason = e->GetMessage();
        EXC_END(e);
    } catch (CException* e) {
        reason = "The printer could not be used.";
        EXC_END(e);
    }
    // Reached only with a failure: a refused line or a caught exception. Success and cancel have
    // returned above.
    job.abortDocument();
    reason.TrimRight();
    return reason;
}
