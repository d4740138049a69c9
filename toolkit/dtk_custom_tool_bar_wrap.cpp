// The customisable toolbar's rows: wrap, height search and balancing.
#include "dtk_custom_tool_bar_wrap.h"

#include <algorithm>
#include <numeric>

namespace dtk_custom_wrap {

namespace {

// Splits a run of button sizes into rows and measures the result, without touching a window.
// Arrange drives it: it settles on a wrap width, directly or by searching for one that suits a
// height, then evens out the rows and measures them again. Rows are held only as counts, so each
// function finds a row's buttons by counting on from the first one, and the counts must add up to
// the number of buttons.
const int kWidestLength = 32767;

std::vector<int> RowWidths(const std::vector<Button>& buttons, const Rows& rows) {
    std::vector<int> widths;
    size_t i = 0;
    for (int n : rows) {
        int w = 0;
        for (int k = 0; k < n; ++k) w += buttons[i++].cx;
        widths.push_back(w);
    }
    return widths;
}

int TotalWidth(const std::vector<Button>& buttons) {
    int w = 0;
    for (const Button& b : buttons) w += b.cx;
    return w;
}

}  // namespace

int Widest(const std::vector<Button>& buttons) {
    int w = 0;
    for (const Button& b : buttons) w = std::max(w, b.cx);
    return w;
}

// Buttons 23, 23, 8 and 23 wide at width 60 reach 54 with the third; the fourth would make 77, so
// the rows are 3 and 1.
Rows WrapAt(const std::vector<Button>& buttons, int nWidth) {
    Rows rows;
    int x = 0;
    for (const Button& b : buttons) {
        // The x > 0 test lets a button wider than the limit into a row of its own instead of
        // leaving an empty row before it.
        if (rows.empty() || (x > 0 && x + b.cx > nWidth)) {
            rows.push_back(0);
            x = 0;
        }
        ++rows.back();
        x += b.cx;
    }
    return rows;
}

CSize Measure(const std::vector<Button>& buttons, const Rows& rows, const Metrics& metrics) {
    CSize size(0, 0);
    size_t i = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        int w = 0, h = 0;
        for (int k = 0; k < rows[r]; ++k, ++i) {
            w += buttons[i].cx;
            h = std::max(h, buttons[i].cy);
        }
        // i already points past the row, so i - 1 is its last button; this relies on no row being
        // empty.
        if (r + 1 < rows.size() && buttons[i - 1].bSeparator) h += metrics.nSeparatorDrop;
        size.cx = std::max(size.cx, static_cast<LONG>(w));
        size.cy += h;
    }
    return size;
}

// Three buttons of 20 above one of 20 at width 60 give rows of 60 and 20. One button moves down
// for 40 and 40; another move would make the lower row 60, so it stops.
void Balance(const std::vector<Button>& buttons, Rows& rows, int nWidth) {
    // Each move makes the widest row narrower, so the moves are bounded; the bound is kept
    // explicit all the same.
    for (size_t nMoves = 0; rows.size() > 1 && nMoves < buttons.size() * buttons.size(); ++nMoves) {
        const std::vector<int> widths = RowWidths(buttons, rows);
        const size_t r = static_cast<size_t>(std::max_element(widths.begin(), widths.end()) - widths.begin());
        if (r + 1 >= rows.size()) return;
        const size_t nFirst = static_cast<size_t>(std::accumulate(rows.begin(), rows.begin() + static_cast<long>(r), 0));
        const size_t nEnd = nFirst + static_cast<size_t>(rows[r]);
        // The trailing group after the row's last separator, else the last button.
        size_t nMoveFrom = nEnd - 1;
        // Searches backwards for a separator that is neither the row's first nor its last button.
        // The separator itself stays in the upper row.
        for (size_t k = nEnd - 1; k > nFirst; --k) {
            if (buttons[k - 1].bSeparator && k - 1 > nFirst) {
                nMoveFrom = k;
                break;
            }
        }
        if (nMoveFrom <= nFirst) return;  // the row would be emptied
        int nMoved = 0;
        for (size_t k = nMoveFrom; k < nEnd; ++k) nMoved += buttons[k].cx;
        const int nRowAfter = widths[r] - nMoved;
        const int nBelowAfter = widths[r + 1] + nMoved;
        if (nBelowAfter > nWidth || std::max(nRowAfter, nBelowAfter) >= widths[r]) return;
        const int nCount = static_cast<int>(nEnd - nMoveFrom);
        rows[r] -= nCount;
        rows[r + 1] += nCount;
    }
}

Rows Arrange(const std::vector<Button>& buttons, int nLength, bool bHeight, const Metrics& metrics, CSize& size) {
    const int nWidest = Widest(buttons);
    int nWidth;
    Rows rows;
    if (!bHeight) {
        nWidth = std::max(nLength, nWidest);
        rows = WrapAt(buttons, nWidth);
    } else {
        const int nRows = metrics.nRowHeight > 0 ? nLength / metrics.nRowHeight : 0;
        // With a cell of 23, ten buttons and room for three rows, the trial width is 230 / 3 = 76.
        nWidth = nRows >= 1 ? std::max(nWidest, metrics.nCell * static_cast<int>(buttons.size()) / nRows) : kWidestLength;
        rows = WrapAt(buttons, nWidth);
        int nHeight = Measure(buttons, rows, metrics).cy;
        const int nAll = TotalWidth(buttons);
        // A cell of zero would never widen the wrap, so it must not enter the loop; the total
        // width ends it because one row then holds everything.
        while (nHeight > nLength && nWidth < nAll && metrics.nCell > 0) {
            nWidth += metrics.nCell;
            rows = WrapAt(buttons, nWidth);
            nHeight = Measure(buttons, rows, metrics).cy;
        }
        if (nHeight < nLength) {
            while (metrics.nCell > 0 && nWidth - metrics.nCell >= nWidest) {
                const Rows narrower = WrapAt(buttons, nWidth - metrics.nCell);
                // The narrower wrap is tried first and adopted only if it still fits, so rows and
                // nWidth stay in step.
                if (Measure(buttons, narrower, metrics).cy > nLength) break;
                nWidth -= metrics.nCell;
                rows = narrower;
            }
        }
    }
    if (rows.size() > 1) Balance(buttons, rows, nWidth);
    // Balancing can change both the widest row and the row heights, so the size is taken after it.
    size = Measure(buttons, rows, metrics);
    return rows;
}

}  // namespace dtk_custom_wrap
