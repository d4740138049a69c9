// The Window menu's items: numbered entries, nine at most, then "&More Windows...", and the
// entry's name read back from an item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entrywindow/entry_window_list.h"

namespace {

// Builds the entry names Person A, Person B and so on, which the first test passes to
// Kv_WindowMenuItems; a count of 0 gives an empty list. The second test goes the other way, from
// an item's text back to the name.
std::vector<CString> Names(int count) {
    std::vector<CString> names;
    for (int i = 0; i < count; ++i) {
        CString name;
        name.Format("Person %c", 'A' + i);
        names.push_back(name);
    }
    return names;
}

TEST(WindowMenu, NumbersNineEntriesAndThenOffersTheRest) {
    // The edge is between nine and ten windows: nine get nine numbered items, while ten or eleven
    // both give ten items, the last being the "more" item.
    const struct {
        int windows;
        size_t items;
        bool more;
    } cases[] = {{0, 0, false}, {1, 1, false}, {9, 9, false}, {10, 10, true}, {11, 10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        const auto items = Kv_WindowMenuItems(Names(c.windows), "Kestravon+ to ", "&More Windows...");
        ASSERT_EQ(c.items, items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            // Index 9 follows the nine numbered items, and its id continues their run: 32817 + 9 =
            // 32826.
            if (c.more && i == 9) {
                EXPECT_EQ(32826u, items[i].id);
                EXPECT_EQ("&More Windows...", std::string(items[i].text));
                continue;
            }
            EXPECT_EQ(32817u + i, items[i].id);
            const std::string expected = "&" + std::to_string(i + 1) + " Kestravon+ to Person " + char('A' + i);
            EXPECT_EQ(expected, std::string(items[i].text));
        }
    }
}

TEST(WindowMenu, AnItemGivesBackTheEntrysName) {
    // Text without the "Kestravon+ to " prefix after its number, even an empty text, must give an
    // empty name.
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"&1 Kestravon+ to Ann", "Ann"},
        {"&9 Kestravon+ to Bob Smith", "Bob Smith"},
        {"&More Windows...", ""},
        {"&1 Someone else", ""},
        {"&1", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(c.name), std::string(Kv_EntryNameOfWindowItem(c.text, "Kestravon+ to ")));
    }
}

}  // namespace
