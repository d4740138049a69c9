// The customisable toolbar's rows: for a width or a height, which buttons go into which row
// after balancing, and the size the rows take, each worked out by hand from the rules in
// dtk_custom_tool_bar_wrap.h with 16 x 15 images (buttons 23 x 22, separators 8 wide, a row
// wrapped at a separator 5 pixels taller).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dtk_custom_tool_bar_wrap.h"

namespace {

const dtk_custom_wrap::Metrics kMetrics = {23, 22, 5};

// 'B' a button, 'S' a separator.
std::vector<dtk_custom_wrap::Button> Items(const std::string& items) {
    std::vector<dtk_custom_wrap::Button> buttons;
    for (char c : items) buttons.push_back(c == 'S' ? dtk_custom_wrap::Button{8, 22, true} : dtk_custom_wrap::Button{23, 22, false});
    return buttons;
}

// The items with '|' between rows.
std::string RowsText(const std::string& items, const dtk_custom_wrap::Rows& rows) {
    std::string text;
    size_t i = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r) text += '|';
        for (int k = 0; k < rows[r]; ++k) text += items.at(i++);
    }
    return text;
}

}  // namespace

TEST(ToolkitCustomToolBarWrap, RowsAndSizesForWidthsAndHeights) {
    struct Case {
        const char* items;
        int nLength;
        bool bHeight;
        const char* rows;
        CSize size;
    };
    const Case cases[] = {
        // Width 100: 4 + 1 greedily (92 | 23), balanced to 3 + 2 (69 | 46); one more move
        // would leave the wider row as wide (46 | 69): it stops.
        {"BBBBB", 100, false, "BBB|BB", CSize(69, 44)},
        // Narrower than a button: a button per row; balancing never empties a row.
        {"BBBBB", 10, false, "B|B|B|B|B", CSize(23, 110)},
        // Room for all: one row of 5 x 23 + 8.
        {"BBSBBB", 32767, false, "BBSBBB", CSize(123, 22)},
        // Width 80: BBSB (77) | BB; the row has a separator before its last button, so it
        // gives the group after it (B, 23): BBS (54) | BBB (69); the first row now wraps at
        // its separator: 22 + 5 + 22 high.
        {"BBSBBB", 80, false, "BBS|BBB", CSize(69, 49)},
        // Width 120: BBSBBS (108) | BB; the group after the row's last separator before its
        // end is B B S (54): BBS (54) | BBSBB (100).
        {"BBSBBSBB", 120, false, "BBS|BBSBB", CSize(100, 49)},
        // Height 44: 2 rows; trial width max(23, 23 x 6 / 2) = 69: 3 | 3, exactly 44; a move
        // would make the second row 92, wider than 69.
        {"BBBBBB", 44, true, "BBB|BBB", CSize(69, 44)},
        // Height 50: the same trial; 46 would need 66: 69 stays.
        {"BBBBBB", 50, true, "BBB|BBB", CSize(69, 44)},
        // Height 70: 3 rows; trial 46: 2 | 2 | 2 (66); 23 would need 132.
        {"BBBBBB", 70, true, "BB|BB|BB", CSize(46, 66)},
        // Height 10: no row fits: width 32767, one row.
        {"BBBBBB", 10, true, "BBBBBB", CSize(138, 22)},
        // Height 44 with separators: trial max(23, 23 x 7 / 2) = 80 gives BSBS | BSB (27 + 22
        // = 49, too high); 103 gives BSBSBS | B (49); 126 gives one row (22): lower, but 103
        // would not fit again: one row, 4 x 23 + 3 x 8.
        {"BSBSBSB", 44, true, "BSBSBSB", CSize(116, 22)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.items) + (c.bHeight ? " height " : " width ") + std::to_string(c.nLength));
        CSize size;
        const dtk_custom_wrap::Rows rows = dtk_custom_wrap::Arrange(Items(c.items), c.nLength, c.bHeight, kMetrics, size);
        EXPECT_EQ(c.rows, RowsText(c.items, rows));
        EXPECT_EQ(c.size.cx, size.cx);
        EXPECT_EQ(c.size.cy, size.cy);
    }
}

TEST(ToolkitCustomToolBarWrap, BalancingNeverPassesTheWrapWidth) {
    // 3 | 1 at width 69: moving one button down would make the second row 46 (fits) and the
    // first 46: the widest becomes narrower, so it moves; at width 40 nothing may move.
    std::vector<dtk_custom_wrap::Button> buttons = Items("BBBB");
    dtk_custom_wrap::Rows rows = {3, 1};
    dtk_custom_wrap::Balance(buttons, rows, 69);
    EXPECT_EQ("BB|BB", RowsText("BBBB", rows));
    rows = {3, 1};
    dtk_custom_wrap::Balance(buttons, rows, 40);
    EXPECT_EQ("BBB|B", RowsText("BBBB", rows));
}
