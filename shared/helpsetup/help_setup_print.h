// Printing the instructions a user wrote for somebody else, as Finish does when asked: the
// print dialog on the application's printer (no page range to choose), then one document
// under the title. Every page carries the standard header of a printed document (the title,
// the time of printing, a rule and an empty line) and its standard footer (an empty line and
// the page number), within half-inch margins; the lines follow one below the other.
#pragma once

#include <afxwin.h>

#include <vector>

// Prints the lines under the title. A cancelled dialog prints nothing and says nothing. No
// printer, or a printer that fails at any step, is reported in a box owned by owner that
// names the reason; a document the printer had started is abandoned.
void Help_PrintInstructions(const CString& title, const std::vector<CString>& lines, HWND owner);
