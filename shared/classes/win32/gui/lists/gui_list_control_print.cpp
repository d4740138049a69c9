// The list control as the body of a print job: the columns that fit the page, each under its
// heading, one row per line.
#include "classes/win32/gui/lists/gui_list_control.h"

#include <algorithm>

#include "classes/win32/gui/printing/gfc_print.h"

namespace {

// Room between two printed columns, in average characters.
constexpr int kColumnGap = 5;

// The average character width of the list's font on the screen, in pixels (at least 1).
int ScreenAverageCharWidth(CWnd& list) {
    HDC dc = ::GetDC(list.m_hWnd);
    if (!dc) return 1;
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(list.m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics = {};
    const bool measured = ::GetTextMetricsA(dc, &metrics) != FALSE;
    ::SelectObject(dc, old);
    ::ReleaseDC(list.m_hWnd, dc);
    return measured ? std::max(static_cast<int>(metrics.tmAveCharWidth), 1) : 1;
}

}  // namespace

CString Gui_List_Control::columnHeading(int column) const {
    char text[256] = "";
    LVCOLUMNA info = {};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    if (!::SendMessageA(m_hWnd, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)))
        return CString();
    return text;
}

bool Gui_List_Control::preparePrinting(Gfc_Print& job) {
    // The headings go on a line of their own once the page's width is known.
    m_printHeadingLine = job.headerLineCount() + 1;
    job.addHeader(m_printHeadingLine, Gfc_Print::Blank, CString());
    m_printPositions.assign(static_cast<size_t>(std::max(m_columnCount, 1)), 0);
    const UINT selected = GetSelectedCount();
    if (selected > 0) job.setSelectionOption(selected > 1);
    job.setMaxPage(job.pagesFor(GetItemCount()));
    return true;
}

void Gui_List_Control::beginPrinting(Gfc_Print& job) {
    // A column gets on paper as many of the print font's characters as the screen shows of
    // the list's own in its width (its width in pixels over the print font's width, a
    // printer's unit, would cut most texts to a few letters), and a gap.
    const int character = ScreenAverageCharWidth(*this);
    const int perLine = job.charactersPerLine();
    const int columns = std::max(m_columnCount, 1);
    m_printPositions.assign(static_cast<size_t>(columns), 0);
    m_printFirstColumn = 0;
    m_printColumnCount = 0;
    int total = 0;
    for (int column = m_printFirstColumn; column < columns; ++column) {
        const int width = (m_columnCount > 0 ? GetColumnWidth(column) : 0) / character + kColumnGap;
        // The first column is printed even when it is wider than the page (cut at the margin).
        if (m_printColumnCount > 0 && total + width > perLine) break;
        m_printPositions[static_cast<size_t>(column)] = total;
        if (m_columnCount > 0) job.addHeader(m_printHeadingLine, Gfc_Print::AtColumn, columnHeading(column), total);
        total += width;
        ++m_printColumnCount;
    }

    m_printRows.clear();
    if (job.isSelectionChosen()) {
        for (int row = GetNextItem(-1, LVNI_SELECTED); row != -1; row = GetNextItem(row, LVNI_SELECTED))
            m_printRows.push_back(row);
    } else {
        const int rows = GetItemCount();
        for (int row = 0; row < rows; ++row) m_printRows.push_back(row);
    }
    const int rows = static_cast<int>(m_printRows.size());
    job.setBodyLineCount(rows);
    job.setMaxPage(job.pagesFor(rows));
    // A preview of the whole list opens at the page of the row the user works on.
    CPrintInfo* info = job.getPrintInfo();
    if (info && info->m_bPreview && !job.isSelectionChosen()) {
        const int mark = GetSelectionMark();
        if (mark >= 0) job.setCurrentPage(mark / job.bodyLinesPerPage() + 1);
    }
}

void Gui_List_Control::printPage(Gfc_Print& job) {
    const int perPage = job.bodyLinesPerPage();
    const int page = std::max(job.getCurrentPage(), 1);
    const size_t first = static_cast<size_t>(page - 1) * static_cast<size_t>(perPage);
    const size_t end = std::min(m_printRows.size(), first + static_cast<size_t>(perPage));
    const int shown = std::max(m_printColumnCount, 1);
    for (size_t i = first; i < end; ++i) {
        CString line;
        for (int column = m_printFirstColumn; column < m_printFirstColumn + shown; ++column) {
            if (column > m_printFirstColumn) line += '\t';
            // A tab inside a row's text would start the next column early.
            CString text = GetItemText(m_printRows[i], column);
            for (int k = 0; k < text.GetLength(); ++k)
                if (text[k] == '\t') text.SetAt(k, ' ');
            line += text;
        }
        job.printColumns(line, shown - 1, m_printPositions.data() + m_printFirstColumn + 1, false);
    }
}

void Gui_List_Control::endPrinting(Gfc_Print&) {
    m_printPositions.clear();
    m_printRows.clear();
    m_printColumnCount = 0;
}

void Gui_List_Control::endPrintPreview(Gfc_Print& job, CDC*, CPrintInfo* pInfo, POINT) {
    if (!pInfo || !m_hWnd) return;
    const int page = std::max(static_cast<int>(pInfo->m_nCurPage), 1);
    const int row = (page - 1) * job.bodyLinesPerPage();
    if (row < GetItemCount()) EnsureVisible(row, FALSE);
}
