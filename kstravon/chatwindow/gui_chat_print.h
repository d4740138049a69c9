// Printing the chat history: the print dialog on the application's printer (no page range to
// choose) belonging to the window that asked, then one document under the document's title.
// Every page carries the document's standard headers and footers; the history's lines follow
// one below the other, each wrapped at the width of the page (at a blank where there is one)
// so that nothing is cut off at the margin.
#pragma once

#include <afxwin.h>

#include <vector>

class Gfc_Print_Parent_Interface;

// The history's text as printed lines of at most width characters: every line break (CR LF,
// CR or LF) ends a line, an empty line stays as one blank, the breaks before the first line
// and after the last are dropped; a line longer than width breaks at its last blank within
// width (the blank is dropped), else at width.
std::vector<CString> Chat_PrintedLines(const CString& history, int width);

// Prints the history as document. A cancelled dialog prints nothing and says nothing. No
// printer, or a printer that fails at any step, is reported in a box owned by dialogParent
// that names the reason; a document the printer had started is abandoned.
void Chat_PrintHistory(Gfc_Print_Parent_Interface& document, const CString& history, CWnd* dialogParent);
