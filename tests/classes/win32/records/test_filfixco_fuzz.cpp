// Seeded mutation fuzzing of fixed-length record files: a damaged header, or damaged slots,
// met by every kind of operation. The store may refuse the file or a record, but only with its
// own failures, never grows the file by more than one insert needs, and leaves a file whose
// header it refused as it was.
#include <gtest/gtest.h>

#include <string>

#include "filfixco_test_support.h"
#include "support/mutation_fuzz.h"
#include "support/throws_own.h"

#include "classes/base/exc_database.h"
#include "classes/base/exc_runtime.h"

using kv_test::Fixed_Record;

namespace {

class FilFixcoFuzz : public kv_test::Fixed_Store_Test {
protected:
    // A file of five slots: records in slots 0, 2 and 4, and slots 3 and 1 on the free chain
    // unless they were taken again (then the next insert appends).
    std::string MakeFile(bool refill) {
        Fixed_Record prototype;
        Fil_Fixed_Len_Container store(&prototype);
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            Fixed_Record record(name, static_cast<int>(name[0]));
            store.Insert(&record);
        }
        for (const char* name : {"B", "D"}) {
            Fixed_Record key(name);
            store.Remove(&key);
        }
        for (const char* name : {"G", "H"}) {
            Fixed_Record record(name, 1);
            if (refill) store.Insert(&record);
        }
        store.Refresh();
        const std::string bytes = Bytes();
        DeleteFileA(FilePath());
        return bytes;
    }

    // Runs the operations of a program on the file: count, a walk, a look-up, an insert and a
    // removal. Fails on anything but the store's own failures.
    ::testing::AssertionResult Exercise(const std::string& bytes) {
        kv_test::WriteFileBytes(FilePath(), bytes);
        bool headerRefused = false;
        int step = 0;
        try {
            Fixed_Record prototype;
            Fil_Fixed_Len_Container store(&prototype);
            step = 1;
            try {
                store.GetCount();
            } catch (Exc_File_Database* e) {
                const long code = e->GetErrorCode();
                e->Delete();
                if (code != Exc_Db_Bad_Header && code != Exc_Db_Unsupported_Schema)
                    return ::testing::AssertionFailure() << "opening failed with code " << code;
                headerRefused = true;
            }
            step = 2;
            kv_test::IgnoringOwn<Exc_File_Database, Exc_Object_Not_Found>([&] {
                store.GetFirst();
                for (int moves = 0; moves < 8; ++moves) store.GetNext();
            });
            step = 3;
            kv_test::IgnoringOwn<Exc_File_Database, Exc_Object_Not_Found>([&] {
                Fixed_Record key("C");
                store.Find(&key);
            });
            step = 4;
            kv_test::IgnoringOwn<Exc_File_Database, Exc_Object_Not_Found>([&] {
                Fixed_Record record("F", 6);
                store.Insert(&record);
            });
            step = 5;
            kv_test::IgnoringOwn<Exc_File_Database, Exc_Object_Not_Found>([&] {
                Fixed_Record key("A");
                store.Remove(&key);
            });
        } catch (CException* e) {
            const std::string name = e->GetRuntimeClass()->m_lpszClassName;
            e->Delete();
            return ::testing::AssertionFailure() << "step " << step << " threw " << name;
        }
        const std::string after = Bytes();
        if (headerRefused && after != bytes)
            return ::testing::AssertionFailure() << "a refused file was changed";
        if (after.size() > bytes.size() + 300)
            return ::testing::AssertionFailure() << "the file grew from " << bytes.size() << " to " << after.size();
        return ::testing::AssertionSuccess();
    }

};

}  // namespace

TEST_F(FilFixcoFuzz, DamagedHeadersAreRefusedOrServedWithinTheFile) {
    const std::string withFreeSlots = MakeFile(false);
    const std::string full = MakeFile(true);
    ASSERT_EQ(50u + 5 * 300, full.size());
    const std::string rest = withFreeSlots.substr(50);
    kv_test::Fuzz_Options options;
    options.rounds = 400;
    // The header area alone is mutated; the slots stay where they are.
    EXPECT_TRUE(kv_test::SurvivesMutations(
        {withFreeSlots.substr(0, 50), full.substr(0, 50)},
        [&](const std::string& header) {
            std::string area = header.substr(0, 50);
            area.resize(50, ' ');
            return Exercise(area + rest);
        },
        options));
}

TEST_F(FilFixcoFuzz, DamagedSlotsAreRefusedRecordByRecord) {
    const std::string file = MakeFile(false);
    kv_test::Fuzz_Options options;
    options.rounds = 300;
    // Mutations anywhere after the header area, cut or lengthened files included.
    EXPECT_TRUE(kv_test::SurvivesMutations(
        {file.substr(50)}, [&](const std::string& slots) { return Exercise(file.substr(0, 50) + slots); }, options));
}
