// Records: sameness by Compare alone, the stream operators, the stream flag, checked casts
// between record types, and the registry side of a record type.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/base/gfccast.h"
#include "classes/records/gfcregif.h"
#include "classes/scoped_stream_mode.h"
#include "frm_test_records.h"
#include "gfc_test_support.h"

using kv_test::ScopedStreamMode;
using kv_test::Test_Record;
using kv_test::ThrowsOwn;
using kv_test::Unrelated_Record;

namespace {

// A record whose Compare answers a fixed order, to see how the sameness test reads it.
class Ordered_Record : public Test_Record {
public:
    explicit Ordered_Record(int order) : order(order) {}
    // Ignores its argument, so the outcome of the operators depends on the given order alone.
    int Compare(const Gfc_Contained&) const override { return order; }
    int order;
};

// Both bases have a Read and a Write, so a plain call would be ambiguous. The using lines choose
// those of Test_Record, and the registry side is reached by a cast to Gfc_Registry_Interface.
class Settings_Record : public Test_Record, public Gfc_Registry_Interface {
public:
    using Test_Record::Read;
    using Test_Record::Write;
    const CString& GetTableKey() override {
        // Static because a reference is returned and must stay valid after the call. The key is
        // built on the first call and then shared by all objects of this class.
        static const CString key = BuildTableKey("\\Test Settings");
        return key;
    }
};

}  // namespace

TEST(Records, OnlyACompareOfZeroMakesTheSameRecord) {
    Test_Record other("X");
    // The 7 shows that a result other than -1, 0 and 1 also counts as different.
    for (int order : {-1, 0, 1, 7}) {
        Ordered_Record record(order);
        EXPECT_EQ(order == 0 ? 1 : 0, record == other) << order;
        EXPECT_EQ(order == 0 ? 0 : 1, record != other) << order;
    }
}

TEST(Records, StreamOperatorsCallReadAndWrite) {
    Test_Record record("Name", 12);
    std::ostringstream os;
    // The cast selects the operator for the untyped base, and the text still comes from the Write
    // of Test_Record.
    os << static_cast<const Gfc_Contained&>(record);
    EXPECT_EQ("Name=12", os.str());
    std::istringstream is("Other=3");
    Test_Record read;
    is >> static_cast<Gfc_Contained&>(read);
    EXPECT_EQ("Other", std::string(read.name));
    EXPECT_EQ(3, read.value);
}

TEST(Records, TheStreamFlagIsCopiedWithTheRecord) {
    Test_Record record("A");
    EXPECT_FALSE(record.GetStreamFlag());
    record.SetStreamFlag(true);
    // Copy construction and assignment are separate paths, so each is checked with a record of its
    // own.
    Test_Record copy(record);
    EXPECT_TRUE(copy.GetStreamFlag());
    Test_Record assigned;
    assigned = record;
    EXPECT_TRUE(assigned.GetStreamFlag());
}

TEST(Records, AssignFromAnotherRecordTypeThrowsTheSystemsBadCast) {
    Test_Record record("A", 1);
    Unrelated_Record unrelated;
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { record.Assign(unrelated); }, [](Exc_Bad_Cast& e) {
        std::string fields;
        Exc_Bad_Cast::Fields(e, [&](const char*, const CString& v) { fields += std::string(v) + "|"; });
        // The parts come in the order operation, source type, target type, with the type names
        // qualified by their namespace.
        EXPECT_EQ("dynamic_cast|kv_test::Unrelated_Record|kv_test::Test_Record|", fields);
    }));
    // The failed Assign left the target as it was, so the type is checked before anything is
    // copied.
    EXPECT_EQ(1, record.value);
}

TEST(Records, ExactCastRefusesNullAndDerivedRecords) {
    Test_Record record("A");
    kv_test::Other_Record derived("B");
    Gfc_Contained* plain = &record;
    // A dynamic_cast to Test_Record would accept this derived record. The exact cast wants the
    // very type and refuses it.
    Gfc_Contained* more = &derived;
    EXPECT_EQ(&record, Gfc_Exact_Cast<Test_Record>(plain));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { Gfc_Exact_Cast<Test_Record>(more); }));
    // Null gets an exception of its own, unlike a dynamic_cast of a null pointer, which just gives
    // null back.
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { Gfc_Exact_Cast<Test_Record>(static_cast<Gfc_Contained*>(nullptr)); }));
}

TEST(RegistrySide, LocationAndNamingDefaults) {
    Settings_Record record;
    EXPECT_EQ(HKEY_CURRENT_USER, record.GetRootKey());
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), record.GetValueType());
    EXPECT_EQ("Software\\Morvenhal\\Kestravon", std::string(record.GetBaseKey()));
    EXPECT_EQ("Software\\Morvenhal\\Kestravon\\Test Settings", std::string(record.GetTableKey()));
    // Starts with a text of its own to show that the refusal leaves the caller's string alone.
    CString name("unchanged");
    EXPECT_FALSE(record.GetKeyName(name));
    EXPECT_EQ("unchanged", std::string(name));
}

TEST(RegistrySide, ValueNameHintTextForm) {
    Settings_Record record;
    record.SetValueNameHint("17");
    // The hint belongs to the registry base, so this shows that copying the record copies that
    // side too.
    Settings_Record copy(record);
    EXPECT_EQ("17", std::string(copy.GetValueNameHint()));

    const Stm_Flags flags = Stm_Flag_Delimiters | Stm_Flag_Lines;
    std::ostringstream os;
    ScopedStreamMode outMode(os, flags);
    // Without the cast, the using line in Settings_Record would choose the record's own Write and
    // the hint would not appear in the text.
    static_cast<const Gfc_Registry_Interface&>(record).Write(os);
    EXPECT_EQ("((2 ,0 ,17))\n", os.str());

    std::istringstream is(os.str());
    ScopedStreamMode inMode(is, flags);
    // A fresh record that was given no hint, so the 17 found below can only come from the text.
    // The text is read under the same flags it was written with.
    Settings_Record read;
    static_cast<Gfc_Registry_Interface&>(read).Read(is);
    EXPECT_FALSE(is.fail());
    EXPECT_EQ("17", std::string(read.GetValueNameHint()));
}
