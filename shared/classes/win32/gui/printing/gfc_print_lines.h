// A print job of plain lines, as the program's text windows print: the default printer, the
// print dialog, the caller's preparation of the job, then one line after another on the job's
// pages. What went wrong comes back as a reason for the user, in the caller's own words around it.
#pragma once

#include <functional>
#include <vector>

#include "afxwin.h"

class Gfc_Print;

// Opens the default printer and asks the print dialog (over dialogParent, when there is one);
// then `prepare` sets the job up and gives the lines, each printed on a line of its own (an
// empty one still takes its place). Returns the reason the job failed, or an empty text when it
// printed or the user cancelled; a failed job is aborted.
CString Gfc_PrintLines(const CString& title, CWnd* dialogParent,
                       const std::function<std::vector<CString>(Gfc_Print& job)>& prepare);
