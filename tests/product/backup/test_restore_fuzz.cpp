// Seeded mutations of real backups: a restore never crashes or hangs, takes no count or length
// on trust, and a file it refuses leaves the phonebook and every table exactly as they were.
#include <gtest/gtest.h>

#include <string>

#include "backup/backup_test_support.h"
#include "classes/gui/gui_explorer_bar_settings.h"
#include "entries/aps_kestravon_entry_container.h"
#include "icons/aps_entry_icon_container.h"
#include "program/aps_system_configuration.h"
#include "settings/aps_call_settings.h"
#include "support/mutation_fuzz.h"

namespace kv_test {
namespace {

// Feeds altered copies of two backups to the restore command and checks that a refusal leaves the
// registry as it was. A refusal is recognised by the message box: the exact text for a file of
// another kind, or any text with "is damaged". Other boxes, such as the one naming unreadable
// passwords, do not count. The first backup holds entries only; the second adds the program's
// options, an icon and the configuration, so its later tables are filled too.
bool Refused() {
    for (const Shown_Box& box : User().boxes)
        if (box.text == "Invalid Kestravon backup file." || box.text.find("is damaged") != std::string::npos) return true;
    return false;
}

using RestoreFuzz = BackupTest;

TEST_F(RestoreFuzz, MutatedBackupsAreRestoredOrRefusedWithNothingChanged) {
    std::vector<std::string> corpus;
    {
        // The block ends the containers' lives before the backup is made.
        Aps_Kestravon_Entry_Container phonebook;
        Aps_Kestravon_Entry ann("Ann", "notes", 2);
        ann.getXferSettings().m_receiveFolder = "C:\\In";
        phonebook.Insert(&ann);
        Aps_Kestravon_Entry bob("Bob", "", 17);
        bob.getXferSettings().m_receiveFolder = "C:\\Bob";
        bob.getSecurity().setKeyName("bob key");
        phonebook.Insert(&bob);
        Gui_Explorer_Bar_Settings_Container places;
        places.SetQualifier("Bob");
        Gui_Explorer_Bar_Settings place;
        place.setFolder("C:\\Files");
        places.Insert(&place);
    }
    Backup();
    corpus.push_back(FileText(BackupPath()));
    {
        Aps_Call_Settings_Container options;
        Aps_Call_Settings settings;
        // Left at the values of a new object: the content does not matter, only that the table has
        // a record to damage.
        options.Insert(&settings);
        Aps_Entry_Icon_Container icons;
        Aps_Entry_Icon icon(5, 1619L);
        icons.Insert(&icon);
        Aps_System_Configuration_Container configurations;
        Aps_KV_System_Configuration configuration;
        configuration.setProgramDir("C:\\Kv\\");
        configurations.Insert(&configuration);
    }
    Backup();
    corpus.push_back(FileText(BackupPath()));

    Fuzz_Options options;
    options.rounds = 300;
    options.maxLength = 16384;
    // Counted by the lambda through a reference; more than 150 are expected by the end.
    int refused = 0;
    EXPECT_TRUE(SurvivesMutations(
        corpus,
        [&refused](const std::string& mutant) -> ::testing::AssertionResult {
            // Taken anew for each mutant, because an accepted one may have changed the phonebook
            // that the next one meets.
            const std::string before = RegistrySnapshot();
            // Without this a refusal from an earlier round would be counted again.
            User().boxes.clear();
            WriteFileText(BackupPath(), mutant);
            Restore();
            // An accepted mutant may store whatever it holds, so its result is not compared.
            if (!Refused()) return ::testing::AssertionSuccess();
            ++refused;
            if (RegistrySnapshot() != before) return ::testing::AssertionFailure() << "refused, but the tables changed";
            return ::testing::AssertionSuccess();
        },
        options));
    // The mutations reach the reader's refusals, not only harmless bytes.
    EXPECT_GT(refused, options.rounds / 2);
}

}  // namespace
}  // namespace kv_test
