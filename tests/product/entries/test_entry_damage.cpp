// Damaged texts of the records this area reads from the registry, backups and files: the entry,
// the security settings, the delivery settings, the entry icon and the entry file. A seeded
// mutation fuzz of each: a mutant is refused and leaves the record as it was, or it is read and
// reads back the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classes/base/exc_base.h"
#include "entries/aps_entry_file.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_kestravon_entry.h"
#include "entry_test_support.h"
#include "icons/aps_entry_icon.h"
#include "settings/aps_instant_delivery_settings.h"
#include "settings/aps_security.h"
#include "support/mutation_fuzz.h"

namespace {

using kv_test::kLinedFlags;
using kv_test::kRegistryFlags;
using kv_test::ReadWith;
using kv_test::WrittenWith;

// What a record holds, as text: its written form. The security settings write their password
// protected afresh each time, so their password is compared as it is held.
template <class Record>
std::string Held(Stm_Flags flags, const Record& record) {
    return WrittenWith(flags, record);
}
template <>
std::string Held(Stm_Flags flags, const Aps_Security& record) {
    Aps_Security withoutPassword(record);
    withoutPassword.setPassword("");
    const CString& password = record.getPassword();
    return WrittenWith(flags, withoutPassword) + " password " + std::string(password, password.GetLength());
}

// Reads the mutant into a copy of the sample: refused (failed stream or one of our exceptions)
// leaves it as it was; read, it writes a text that reads back the same.
template <class Record>
::testing::AssertionResult RefusedOrStable(const Record& sample, Stm_Flags flags, const std::string& mutant) {
    Record record(sample);
    const std::string before = Held(flags, record);
    bool read = false;
    try {
        read = ReadWith(flags, mutant, record);
    } catch (CException* e) {
        e->Delete();
    }
    const std::string after = Held(flags, record);
    if (!read) {
        if (after == before) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "refused, but the record changed to " << after;
    }
    Record again;
    if (!ReadWith(flags, WrittenWith(flags, record), again)) return ::testing::AssertionFailure() << "does not read back: " << after;
    if (Held(flags, again) != after) return ::testing::AssertionFailure() << "reads back as " << Held(flags, again);
    return ::testing::AssertionSuccess();
}

template <class Record>
::testing::AssertionResult SurvivesMutationsOf(const std::vector<Record>& samples, Stm_Flags flags) {
    std::vector<std::string> corpus;
    for (const Record& sample : samples) corpus.push_back(WrittenWith(flags, sample));
    kv_test::Fuzz_Options options;
    options.rounds = 500;
    return kv_test::SurvivesMutations(
        corpus, [&](const std::string& mutant) { return RefusedOrStable(samples.front(), flags, mutant); }, options);
}

TEST(RecordsOfEntriesDamage, SecuritySettings) {
    Aps_Security filled;
    filled.setKeyString("Microsoft Enhanced Cryptographic Provider v1.0");
    filled.setKeyName("key");
    filled.setAuthenticationMethod(Aps_Security::PublicKey);
    filled.importTheirKeys(Gfc_Buffer("exchange"), Gfc_Buffer("signature"));
    EXPECT_TRUE(SurvivesMutationsOf<Aps_Security>({Aps_Security(), filled}, kLinedFlags));
}

TEST(RecordsOfEntriesDamage, DeliverySettings) {
    Aps_Instant_Delivery_Settings filled;
    filled.fields().deliveryMode = Aps_Instant_Delivery_Settings::QueueForPickup;
    filled.fields().successAddress = "ann@example.com";
    filled.fields().additionalTime = COleDateTimeSpan(0, 2, 15, 0);
    EXPECT_EQ("< 1 >(1 ,0 ,0 ,1 ,0 ,0 ,0 ,0 ,1 ,0 ,1 ,0 ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,< 1 >(0 ,0 ,30 ,0 ,0) ,)",
              WrittenWith(kRegistryFlags, Aps_Instant_Delivery_Settings()));
    EXPECT_TRUE(SurvivesMutationsOf<Aps_Instant_Delivery_Settings>({Aps_Instant_Delivery_Settings(), filled}, kLinedFlags));
}

TEST(RecordsOfEntriesDamage, EntryIcons) {
    EXPECT_TRUE(SurvivesMutationsOf<Aps_Entry_Icon>({Aps_Entry_Icon(5, 1619L), Aps_Entry_Icon(70, CString("C:\\Ann.ico"))},
                                                    kRegistryFlags));
}

class EntryDamage : public kv_test::EntryScratchTest {};

TEST_F(EntryDamage, Entries) {
    Aps_Kestravon_Entry filled("Bob Lee", "notes", 17);
    filled.setCurrentAddress("10.0.0.7");
    filled.setConnected(true);
    EXPECT_TRUE(SurvivesMutationsOf<Aps_Kestravon_Entry>({Aps_Kestravon_Entry("Ann", "", 2), filled}, kRegistryFlags));
}

// Entry files lie in folders anyone writes to: whatever one holds, the reader gives a name a path
// may be built from, or says it is damaged, and never changes its outputs then.
TEST_F(EntryDamage, EntryFiles) {
    const std::string path = Folder("\\Data\\mutant.kvl");
    kv_test::Fuzz_Options options;
    options.rounds = 500;
    EXPECT_TRUE(kv_test::SurvivesMutations(
        {std::string(Aps_Entry_File::Text("Ann", 2)), std::string(Aps_Entry_File::Text("Bob Lee", 17))},
        [&](const std::string& mutant) -> ::testing::AssertionResult {
            kv_test::WriteFileText(path, mutant);
            CString name = "kept";
            int iconId = -9;
            const Aps_Entry_File::Read_Result result = Aps_Entry_File::Read(path.c_str(), name, iconId);
            if (result != Aps_Entry_File::Read_Result::Read) {
                if (name == "kept" && iconId == -9) return ::testing::AssertionSuccess();
                return ::testing::AssertionFailure() << "refused, but the outputs changed";
            }
            if (!Aps_IsPathSafeEntryName(name)) return ::testing::AssertionFailure() << "an unsafe name: " << name;
            return ::testing::AssertionSuccess();
        },
        options));
}

}  // namespace
