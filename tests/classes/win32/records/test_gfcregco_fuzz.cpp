// Seeded mutation fuzzing of the registry store's record values and counter: what another
// program, or damage, leaves in a table key. The store may refuse a record, but only with its
// own failures; an insert never overwrites another value, and the records it cannot read stay
// as they were.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "registry_scratch.h"
#include "registry_table_test.h"
#include "support/mutation_fuzz.h"
#include "support/throws_own.h"

#include "classes/base/exc_database.h"
#include "classes/base/exc_runtime.h"

using kv_test::Reg_Record;
using kv_test::Reg_Table;
using kv_test::StoredText;
using kv_test::ValueIs;
using kv_test::WriteRawValue;

namespace {

class RegistryTableFuzz : public kv_test::RegistryTableTest {
protected:
    // A table of three records under "1" to "3", a damaged record under "2" or a damaged
    // counter, met by a count, a walk, a look-up and an insert.
    ::testing::AssertionResult Exercise(const std::string& record, const std::string& counter) {
        RegDeleteTreeA(HKEY_CURRENT_USER, TablePath());
        const std::map<std::string, std::string> kept = {{"1", StoredText("Alpha", 1)}, {"3", StoredText("Gamma", 3)}};
        for (const auto& value : kept) {
            ::testing::AssertionResult written =
                WriteRawValue(TablePath(), value.first.c_str(), REG_BINARY, value.second);
            if (!written) return written;
        }
        ::testing::AssertionResult written = WriteRawValue(TablePath(), "2", REG_BINARY, record);
        if (written) written = WriteRawValue(TablePath(), "", REG_SZ, counter);
        if (!written) return written;
        int step = 0;
        std::string newName;
        try {
            Reg_Table table(Frm_Storage_Registry);
            step = 1;
            if (table.GetCount() != 3) return ::testing::AssertionFailure() << "count " << table.GetCount();
            step = 2;
            kv_test::IgnoringOwn<Exc_Registry_Database, Exc_Object_Not_Found>([&] {
                table.GetFirst();
                while (!table.IsLast()) table.GetNext();
            });
            step = 3;
            kv_test::IgnoringOwn<Exc_Registry_Database, Exc_Object_Not_Found>([&] {
                Reg_Record key("Gamma");
                table.Find(&key);
            });
            step = 4;
            Reg_Record added("Delta", 4);
            newName = static_cast<const char*>(table.Insert(&added)->GetValueNameHint());
        } catch (CException* e) {
            const std::string name = e->GetRuntimeClass()->m_lpszClassName;
            e->Delete();
            return ::testing::AssertionFailure() << "step " << step << " threw " << name;
        }
        if (newName == "1" || newName == "2" || newName == "3")
            return ::testing::AssertionFailure() << "the insert took the name " << newName;
        for (const auto& value : kept) {
            ::testing::AssertionResult same = ValueIs(TablePath(), value.first.c_str(), REG_BINARY, value.second);
            if (!same) return same;
        }
        return ValueIs(TablePath(), "2", REG_BINARY, record);
    }

};

const std::string kCounter = std::string("3") + std::string(1, '\0');

}  // namespace

TEST_F(RegistryTableFuzz, DamagedRecordValuesAreRefusedAndNeverOverwritten) {
    kv_test::Fuzz_Options options;
    options.rounds = 300;
    EXPECT_TRUE(kv_test::SurvivesMutations(
        {StoredText("Beta", 2), StoredText("", -2147483647)},
        [&](const std::string& record) { return Exercise(record, kCounter); }, options));
}

TEST_F(RegistryTableFuzz, DamagedCountersNeverLetAnInsertOverwriteARecord) {
    kv_test::Fuzz_Options options;
    options.rounds = 300;
    EXPECT_TRUE(kv_test::SurvivesMutations(
        {kCounter, std::string("2147483647") + std::string(1, '\0')},
        [&](const std::string& counter) { return Exercise(StoredText("Beta", 2), counter); }, options));
}
