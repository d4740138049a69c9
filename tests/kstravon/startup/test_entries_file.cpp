// "entries.txt", the entries and icons an installation starts with: what is read from it, and
// that damaged files end the reading without harm.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "startup/kv_entries_import.h"
#include "support/mutation_fuzz.h"

namespace {

// The items read, one "kind:fields" text each.
std::vector<std::string> ItemsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> items;
    // The callback appends each item it is handed, so items delivered before a damaged place stay
    // in the list when the reading stops. That is why "1 Ann 0 a 1 Bob" still expects Ann.
    Kv_ReadEntriesFile(in, [&](const Kv_Entries_File_Item& item) {
        std::string s = std::to_string(item.kind) + ":";
        // Each kind prints only the fields it fills, with a bar between them. A kind outside these
        // three would leave a bare number and colon, which no case expects, so it would show up as
        // a mismatch.
        switch (item.kind) {
        case Kv_Entries_File_Item::Entry:
            s += std::string(item.name) + "|" + std::to_string(item.iconId) + "|" + std::string(item.text);
            break;
        case Kv_Entries_File_Item::BuiltInIcon:
            s += std::to_string(item.iconId) + "|" + std::to_string(item.iconNumber);
            break;
        case Kv_Entries_File_Item::FileIcon:
            s += std::to_string(item.iconId) + "|" + std::string(item.text);
            break;
        }
        items.push_back(s);
    });
    return items;
}

// Blanks and line ends both separate fields, so one item may span several lines. An unknown kind
// takes the rest of its line with it: if only the 7 were skipped in "7 1 Mallory 0 x", Mallory
// would be read as an entry. A damaged field is different, because the reading does not pick up
// again after it: "1 Ann zero a 1 Bob 0 b" gives no Bob.
TEST(EntriesFile, ItemsAsTheyAreRead) {
    // The longest text accepted has 1024 characters. With one x more the reading ends there, and
    // only the entry before it is kept.
    const std::string longText(1024, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> items;
    } cases[] = {
        {"empty", "", {}},
        {"an entry", "1 Ann 3 notes", {"1:Ann|3|notes"}},
        {"quoted texts", "1 \"Ann Smith\" 0 \"two words\"\r\n", {"1:Ann Smith|0|two words"}},
        {"items across lines", "1\nAnn\n0\nnotes 2 0 5", {"1:Ann|0|notes", "2:0|5"}},
        {"an icon file", "3 0 \"C:\\Icons\\ann.ico\"", {"3:0|C:\\Icons\\ann.ico"}},
        {"another kind is skipped with its line", "7 1 Mallory 0 x\n1 Bob 0 y", {"1:Bob|0|y"}},
        {"a hostile name is read (the table refuses it)", "1 CON 0 x", {"1:CON|0|x"}},
        {"the longest text", "1 " + longText + " 0 y", {"1:" + longText + "|0|y"}},
        {"a text too long ends the reading", "1 Ann 0 a 1 " + longText + "x 0 y", {"1:Ann|0|a"}},
        {"a missing field ends the reading", "1 Ann 0 a 1 Bob", {"1:Ann|0|a"}},
        {"a number that is no number ends it", "1 Ann zero a 1 Bob 0 b", {}},
        {"an unclosed quote ends it", "1 \"Ann 0 a", {}},
        {"a number beyond int ends it", "2 99999999999 5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.items, ItemsOf(c.text));
    }
}

TEST(EntriesFile, DamagedFilesEndTheReadingWithBoundedItems) {
    const std::vector<std::string> corpus = {
        "1 Ann 0 \"Ann's notes\"\r\n1 \"Bob Smith\" 2 notes\r\n",
        "2 0 5\n3 0 \"C:\\Program Files\\Kestravon Plus\\ann.ico\"\n7 skipped line\n1 Carol 0 c\n",
    };
    // A mutant's items cannot be predicted, so only limits are checked: how many items come out
    // and how long their texts are.
    EXPECT_TRUE(kv_test::SurvivesMutations(corpus, [](const std::string& mutant) -> ::testing::AssertionResult {
        std::istringstream in(mutant);
        int items = 0;
        bool bounded = true;
        Kv_ReadEntriesFile(in, [&](const Kv_Entries_File_Item& item) {
            ++items;
            // Once false, this stays false, so a later short item cannot hide an earlier text that
            // was too long.
            bounded = bounded && item.name.GetLength() <= Kv_Longest_Import_Text &&
                      item.text.GetLength() <= Kv_Longest_Import_Text;
        });
        // Every item takes at least two characters of the input.
        if (items > static_cast<int>(mutant.size()) / 2) return ::testing::AssertionFailure() << items << " items";
        if (!bounded) return ::testing::AssertionFailure() << "a text longer than the bound";
        return ::testing::AssertionSuccess();
    }));
}

}  // namespace
