// Rows of toolbar buttons: where rows break, what the rows measure, and the narrowest shape
// for a width or a height, worked out by hand from the toolbar's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dtk_tool_bar_wrap.h"
#include "support/geometry_print.h"

namespace {

const CSize kButton(23, 22);

// Items as letters: 'B' a button, 'S' a plain separator 8 wide, 'W' a separator 40 wide
// holding a control (command id 55), 'h' a hidden button.
std::vector<TBBUTTON> Items(const std::string& items) {
    std::vector<TBBUTTON> buttons;
    int id = 100;
    for (char c : items) {
        TBBUTTON b = {};
        b.fsState = TBSTATE_ENABLED;
        switch (c) {
        case 'B': b.idCommand = id++; break;
        case 'h': b.idCommand = id++; b.fsState |= TBSTATE_HIDDEN; break;
        case 'S': b.fsStyle = TBSTYLE_SEP; b.iBitmap = 8; break;
        case 'W': b.fsStyle = TBSTYLE_SEP; b.iBitmap = 40; b.idCommand = 55; break;
        default: ADD_FAILURE() << c;
        }
        buttons.push_back(b);
    }
    return buttons;
}

// The items with a '|' after each one that ends a row.
std::string Rows(const std::vector<TBBUTTON>& buttons) {
    std::string text;
    for (const TBBUTTON& b : buttons) {
        if (b.fsState & TBSTATE_HIDDEN)
            text += 'h';
        else if (b.fsStyle & TBSTYLE_SEP)
            text += b.idCommand ? 'W' : 'S';
        else
            text += 'B';
        if (b.fsState & TBSTATE_WRAP) text += '|';
    }
    return text;
}

}  // namespace

TEST(ToolkitToolBarWrap, RowsBreakAtSeparatorsFirstAndNeverAfterAControl) {
    struct Case {
        const char* items;
        int nWidth;
        const char* rows;
        int nRows;
    };
    const Case cases[] = {
        // Everything fits.
        {"BBSBB", 200, "BBSBB", 1},
        // The separator before the button that does not fit ends the row.
        {"BBSBB", 60, "BBS|BB", 2},
        // The separator itself does not fit: it ends its own row.
        {"BBSBB", 50, "BBS|BB", 2},
        // No separator back to the row's start: the row breaks before the button.
        {"BBBB", 50, "BB|BB", 2},
        // Nowhere to break: each button on a row of its own.
        {"BBB", 0, "B|B|B", 3},
        // A separator holding a control never ends a row; the button after it stays on the
        // control's row, past the width, when nothing before the control may break.
        {"BWB", 60, "B|WB", 2},
        // Hidden buttons take no room and never end a row.
        {"BhhBB", 50, "BhhB|B", 2},
        // The long toolbar at its narrowest.
        {"BBSBBBSBBB", 0, "B|BS|B|B|BS|B|B|B", 8},
        {"BBSBBBSBBB", 88, "BBS|BBBS|BBB", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.items) + " at " + std::to_string(c.nWidth));
        std::vector<TBBUTTON> buttons = Items(c.items);
        EXPECT_EQ(c.nRows, dtk_toolbar::Wrap(buttons, c.nWidth, kButton));
        EXPECT_EQ(c.rows, Rows(buttons));
    }
}

TEST(ToolkitToolBarWrap, RowsMeasureTheirButtonsAndTwoThirdsOfARowEndingSeparator) {
    struct Case {
        const char* items;
        int nWidth;
        CSize size;
    };
    const Case cases[] = {
        {"BBSBB", 200, CSize(4 * 23 + 8, 22)},
        // Row one: B B S (the separator ending it adds 8 * 2 / 3 = 5 below it, and nothing
        // to the width); row two: B B.
        {"BBSBB", 60, CSize(2 * 23, 22 + 5 + 22)},
        // A control's separator never ends a row: the control and the button share one.
        {"WB", 0, CSize(40 + 23, 22)},
        {"BBBB", 50, CSize(46, 44)},
        {"BhhBB", 50, CSize(46, 44)},
        {"", 100, CSize(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.items) + " at " + std::to_string(c.nWidth));
        std::vector<TBBUTTON> buttons = Items(c.items);
        dtk_toolbar::Wrap(buttons, c.nWidth, kButton);
        EXPECT_EQ(c.size, dtk_toolbar::Measure(buttons, kButton));
    }
}

TEST(ToolkitToolBarWrap, SizingToAWidthFindsTheNarrowestWidthWithTheSameRows) {
    struct Case {
        const char* items;
        int nLength;
        const char* rows;
        CSize size;
    };
    const Case cases[] = {
        // Three rows at 88; 69 is the narrowest width that still gives three.
        {"BBSBBBSBBB", 88, "BBS|BBBS|BBB", CSize(69, 22 + 5 + 22 + 5 + 22)},
        // One row at any width from its own: it keeps its natural width.
        {"BBSBB", 32767, "BBSBB", CSize(100, 22)},
        // At 0 every item that may end a row does.
        {"BBSBB", 0, "B|BS|B|B", CSize(23, 4 * 22 + 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.items) + " at " + std::to_string(c.nLength));
        std::vector<TBBUTTON> buttons = Items(c.items);
        dtk_toolbar::SizeToWidth(buttons, c.nLength, kButton);
        EXPECT_EQ(c.rows, Rows(buttons));
        EXPECT_EQ(c.size, dtk_toolbar::Measure(buttons, kButton));
    }
}

TEST(ToolkitToolBarWrap, SizingToAHeightFindsAWrapOfThatHeight) {
    // Eight buttons: one row is 22 tall, two rows 44, eight rows 176.
    std::vector<TBBUTTON> buttons = Items("BBBBBBBB");
    dtk_toolbar::SizeToHeight(buttons, 44, kButton);
    EXPECT_EQ(44, dtk_toolbar::Measure(buttons, kButton).cy);
    dtk_toolbar::SizeToHeight(buttons, 22, kButton);
    EXPECT_EQ(CSize(8 * 23, 22), dtk_toolbar::Measure(buttons, kButton));
    // No wrap is exactly 50 tall: the search ends at a wrap no taller than asked.
    dtk_toolbar::SizeToHeight(buttons, 50, kButton);
    EXPECT_LE(dtk_toolbar::Measure(buttons, kButton).cy, 50);
    // Taller than every wrap: it ends, one item a row at most.
    dtk_toolbar::SizeToHeight(buttons, 1000, kButton);
    EXPECT_LE(dtk_toolbar::Measure(buttons, kButton).cy, 8 * 22);
}
