// The remembered entry of a container combo box: stored as the only record of "\Desktop
// Configuration\<settings name>" byte for byte, read back by another table, and a damaged or
// older text that leaves the record alone; mutated texts are refused whole or read back the
// same.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "classes/base/stm_flags.h"
#include "classes/gui/gui_combobox_settings.h"
#include "classes/scoped_stream_mode.h"
#include "list_test_support.h"
#include "registry_scratch.h"
#include "support/mutation_fuzz.h"

namespace {

// Checks how the remembered text of a combo box is kept, both in the registry and as a stream
// text. The fixture clears a settings key named after the running process before and after its
// test, so runs do not see each other's values. The plain tests need no registry: they read and
// write records through string streams set to the registry's flags. What they share is the rule
// that a refused text must leave the record as it was.
class ComboBoxSettings : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    void Clear() {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kv_test::SettingsPath(name));
        ::RegDeleteKeyA(HKEY_CURRENT_USER, kv_test::SettingsPath(name));
    }
    CString name = kv_test::OwnName("Gui_Shell_Folder ComboBox Settings");
};

}  // namespace

TEST_F(ComboBoxSettings, TheRememberedTextIsStoredByteForByteAndReadBack) {
    Gui_ComboBox_Settings settings;
    settings.setText("My Computer");
    Gui_ComboBox_Settings_Container table;
    table.SetQualifier(name);
    table.Insert(&settings);
    // The 11 is the length of "My Computer", and the closing zero byte belongs to the stored
    // value.
    EXPECT_TRUE(kv_test::ValueIs(kv_test::SettingsPath(name), "1", REG_BINARY,
                                 std::string("< 1 >((11 ,0 ,My Computer) ,)") + '\0'));

    settings.setText("C:\\");
    table.GetFirst();
    // The second write must replace the first: the table opened next has to count one record, not
    // two.
    table.Update(&settings);
    Gui_ComboBox_Settings_Container reread;
    reread.SetQualifier(name);
    ASSERT_EQ(1, reread.GetCount());
    EXPECT_STREQ("C:\\", reread.GetFirst()->getText());
}

TEST(ComboBoxSettingsText, ADamagedOrOlderTextLeavesTheRecord) {
    const Stm_Flags flags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Registry;
    struct Case {
        const char* text;
        bool fails;
    } cases[] = {
        {"< 1 >((4 ,0 ,Work) ,", true},
        {"< 1 >((9 ,0 ,Work) ,)", true},
        {"((4 ,0 ,Work) ,)", true},
        {"< 0 >()", false},  // an older record holds no text
    };
    // The first text lacks its last parenthesis, the second claims 9 characters for the four of
    // "Work", and the third lacks the leading "< 1 >".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Gui_ComboBox_Settings kept;
        // A text set beforehand shows up a read that clears or half fills the record before it
        // fails.
        kept.setText("Kept");
        std::istringstream is(c.text);
        kv_test::ScopedStreamMode mode(is, flags);
        kept.Read(is);
        EXPECT_EQ(c.fails, is.fail());
        EXPECT_STREQ("Kept", kept.getText());
    }
}

TEST(ComboBoxSettingsText, MutatedTextsAreRefusedWholeOrReadBackTheSame) {
    const Stm_Flags flags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Registry;
    // Writer and reader set the same flags on their streams; otherwise a difference could come
    // from the mode and not from the record.
    const auto written = [flags](const Gui_ComboBox_Settings& settings) {
        std::ostringstream os;
        kv_test::ScopedStreamMode mode(os, flags);
        settings.Write(os);
        return os.str();
    };
    const auto readInto = [flags](const std::string& text, Gui_ComboBox_Settings& settings) {
        std::istringstream is(text);
        kv_test::ScopedStreamMode mode(is, flags);
        settings.Read(is);
        return !is.fail();
    };
    Gui_ComboBox_Settings place;
    // The text holds commas, parentheses, quotes and a backslash, some of which the format itself
    // uses as delimiters.
    place.setText("C:\\Work, (old) \"plans\"");
    const std::vector<std::string> corpus = {written(Gui_ComboBox_Settings()), written(place)};
    EXPECT_TRUE(kv_test::SurvivesMutations(corpus, [&](const std::string& mutant) -> ::testing::AssertionResult {
        Gui_ComboBox_Settings read;
        read.setText("Kept");
        if (!readInto(mutant, read)) {
            if (CString(read.getText()) != "Kept") return ::testing::AssertionFailure() << "a refused text changed the record";
            return ::testing::AssertionSuccess();
        }
        // A mutated length may still be accepted, but never beyond the record's own limit.
        if (CString(read.getText()).GetLength() > Gui_ComboBox_Settings::kMaxText)
            return ::testing::AssertionFailure() << "a text of " << CString(read.getText()).GetLength() << " characters";
        // An accepted mutant is written out and read once more. The two texts are compared, not
        // the bytes of the mutant, so a different spelling of the same record passes.
        Gui_ComboBox_Settings again;
        if (!readInto(written(read), again) || CString(again.getText()) != read.getText())
            return ::testing::AssertionFailure() << "does not read back the same";
        return ::testing::AssertionSuccess();
    }));
}
