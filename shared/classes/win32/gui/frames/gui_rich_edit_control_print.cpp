// The rich-edit control as the body of a print job: its lines as the control breaks them,
// all or those of the selection, each character in its own format.
#include "classes/win32/gui/frames/gui_rich_edit_control.h"

#include <algorithm>

#include "classes/win32/gui/printing/gfc_print.h"

// The page count covers the whole text because the user has not chosen between all and the
// selection yet; beginPrinting counts again once that choice is known.
bool Gui_Rich_Edit_Control::preparePrinting(Gfc_Print& job) {
    CHARRANGE selection;
    GetSel(selection);
    if (selection.cpMax - selection.cpMin > 1) job.setSelectionOption(false);
    job.setMaxPage(job.pagesFor(GetLineCount()));
    return true;
}

void Gui_Rich_Edit_Control::beginPrinting(Gfc_Print& job) {
    const long end = textEnd();
    m_printFrom = 0;
    m_printTo = end;
    m_printFirstLine = 0;
    int lastLine = GetLineCount() - 1;
    if (job.isSelectionChosen()) {
        CHARRANGE selection;
        GetSel(selection);
        // The selection is cut to the text, and its end can never fall before its start.
        m_printFrom = std::clamp(selection.cpMin, 0L, end);
        // A negative cpMax means the selection runs to the end of the text, as after selecting all
        // with 0 and -1.
        m_printTo = selection.cpMax < 0 ? end : std::clamp(selection.cpMax, m_printFrom, end);
        m_printFirstLine = static_cast<int>(LineFromChar(m_printFrom));
        // A selection that ends where a line starts does not take that line.
        lastLine = static_cast<int>(LineFromChar(m_printTo > m_printFrom ? m_printTo - 1 : m_printTo));
    }
    m_printLineCount = std::max(lastLine - m_printFirstLine + 1, 1);
    job.setBodyLineCount(m_printLineCount);
    job.setMaxPage(job.pagesFor(m_printLineCount));
    CPrintInfo* info = job.getPrintInfo();
    if (info && info->m_bPreview) {
        const int visible = GetFirstVisibleLine() - m_printFirstLine;
        job.setCurrentPage(visible > 0 ? visible / job.bodyLinesPerPage() + 1 : 1);
    }
}

void Gui_Rich_Edit_Control::printPage(Gfc_Print& job) {
    const int perPage = job.bodyLinesPerPage();
    const int page = std::max(job.getCurrentPage(), 1);
    // Offsets count from m_printFirstLine: with 50 lines a page and 70 to print, page 2 takes
    // offsets 50 to 69, and page 3 returns without printing.
    const int first = (page - 1) * perPage;
    const int end = std::min(m_printLineCount, first + perPage);
    if (first >= end) return;
    // Reading the formats moves the selection: it is put back, unseen, afterwards.
    CHARRANGE selection;
    GetSel(selection);
    HideSelection(TRUE, FALSE);
    for (int i = first; i < end; ++i) printControlLine(job, m_printFirstLine + i, m_printFrom, m_printTo);
    SetSel(selection);
    HideSelection(FALSE, FALSE);
}

void Gui_Rich_Edit_Control::printControlLine(Gfc_Print& job, int line, long from, long to) {
    const long start = LineIndex(line);
    // LineIndex gives -1 for a line the control does not have; it is then treated as empty.
    const int length = start < 0 ? 0 : LineLength(start);
    CString text;
    if (length > 0) {
        // The extra character in the buffer holds the terminating null that EM_GETTEXTRANGE
        // writes.
        TEXTRANGEA range = {{start, start + length}, text.GetBuffer(length + 1)};
        const int got = static_cast<int>(::SendMessageA(m_hWnd, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
        text.ReleaseBuffer(std::clamp(got, 0, length));
    }
    // What lies outside the printed part becomes blanks, so the rest keeps its column.
    for (int k = 0; k < text.GetLength(); ++k)
        if (start + k < from || start + k >= to || text[k] == '\t' || text[k] == '\r' || text[k] == '\n') text.SetAt(k, ' ');
    // One blank gives the loop below a character to print, so the empty line keeps its height in a
    // format.
    if (text.IsEmpty()) text = " ";
    // Runs of characters of one format.
    int runStart = 0;
    CHARFORMATA runFormat = {};
    // The loop goes one step past the last character to close the last run. For "abCD" with CD
    // bold, k = 2 prints two characters from 0 and k = 4 prints two from 2.
    for (int k = 0; k <= text.GetLength(); ++k) {
        CHARFORMATA format = {};
        format.cbSize = sizeof format;
        if (k < text.GetLength()) {
            SetSel(start + k, start + k + 1);
            GetSelectionCharFormat(format);
        }
        // The mask says which attributes are valid, so a difference there also ends the run.
        const bool same = k > 0 && k < text.GetLength() && format.dwEffects == runFormat.dwEffects &&
                          format.crTextColor == runFormat.crTextColor && format.dwMask == runFormat.dwMask;
        if (k > 0 && !same) {
            job.printFormattedText(static_cast<const char*>(text) + runStart, k - runStart, runFormat);
            runStart = k;
        }
        runFormat = format;
    }
    // The runs carry no line end of their own; this one ends the line after the last run.
    job.printText("\n", 1);
}

void Gui_Rich_Edit_Control::endPrinting(Gfc_Print&) {
    m_printFirstLine = m_printLineCount = 0;
    m_printFrom = m_printTo = 0;
}

void Gui_Rich_Edit_Control::endPrintPreview(Gfc_Print& job, CDC*, CPrintInfo* pInfo, POINT) {
    if (!pInfo || !m_hWnd) return;
    const int page = std::max(static_cast<int>(pInfo->m_nCurPage), 1);
    const int line = std::min(m_printFirstLine + (page - 1) * job.bodyLinesPerPage(), std::max(GetLineCount() - 1, 0));
    // LineScroll takes a distance, not a line number, and a negative one scrolls back.
    LineScroll(line - GetFirstVisibleLine());
}
