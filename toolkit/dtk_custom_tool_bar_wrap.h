// How the customisable toolbar's buttons go into rows: a greedy wrap at a width, the search
// for the width that fits a height, and the balancing of rows, each over plain button sizes
// so that the rules can be checked apart from any window.
//
// Rules (cell = a plain button's width, row height = a plain button's height):
// - Wrap at a width: buttons go into the current row while it stays within the width; the
//   first button that would pass it starts the next row (a row always holds at least one).
// - A row's width is the sum of its buttons' widths; its height is its tallest button's, plus
//   the separator drop when the row is wrapped at a separator (the last row never is).
// - For a height: rows = height / row height; at least one row: trial width = max(widest
//   button, cell x buttons / rows) (every button counts, separators too), else 32767. While
//   the wrap is taller than the height, the width grows by a cell (until one row holds all);
//   while it is lower, the width narrows by a cell (never below the widest button) as long as
//   the wrap stays within the height.
// - For a width: the wrap at max(width, widest button).
// - Balancing (more than one row): the widest row that has a row below gives that row its
//   trailing group (the buttons after its last separator, when the row has one before its
//   last button) or else its last button, while the row below stays within the wrap width,
//   the row keeps a button and the wider of the two rows becomes narrower than the widest
//   was; otherwise balancing stops.
#pragma once

#include <afxwin.h>

#include <vector>

namespace dtk_custom_wrap {

struct Button {
    int cx;
    int cy;
    bool bSeparator;
};

struct Metrics {
    int nCell;          // a plain button's width
    int nRowHeight;     // a plain button's height
    int nSeparatorDrop; // added to a row wrapped at a separator
};

// The rows as counts of buttons, in order.
using Rows = std::vector<int>;

Rows WrapAt(const std::vector<Button>& buttons, int nWidth);
void Balance(const std::vector<Button>& buttons, Rows& rows, int nWidth);
CSize Measure(const std::vector<Button>& buttons, const Rows& rows, const Metrics& metrics);
int Widest(const std::vector<Button>& buttons);

// The rows for a requested length (a height when bHeight), balanced; size gets their extent.
Rows Arrange(const std::vector<Button>& buttons, int nLength, bool bHeight, const Metrics& metrics, CSize& size);

}  // namespace dtk_custom_wrap
