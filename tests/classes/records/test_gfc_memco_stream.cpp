// The whole-store text form on the memory store: "(" count " ," record " ," ... ")", the
// merge on reading, the stream flag handed to each record, and reads that stop at the first
// record that cannot be read whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "classes/records/gfcmemco.h"
#include "classes/scoped_stream_mode.h"
#include "classes/base/stm_flags.h"
#include "frm_test_records.h"

using kv_test::ScopedStreamMode;
using kv_test::Test_Record;

namespace {

class StoreText : public ::testing::Test {
protected:
    void Fill(std::initializer_list<Test_Record> records) {
        for (Test_Record record : records) store.Insert(&record);
    }
    std::string Written(Stm_Flags flags) {
        std::ostringstream os;
        ScopedStreamMode mode(os, flags);
        store.Write(os);
        return os.str();
    }
    // Reads the text into the store; true when the stream is not failed afterwards.
    bool ReadText(const std::string& text, Stm_Flags flags = Stm_Flag_Delimiters) {
        std::istringstream is(text);
        ScopedStreamMode mode(is, flags);
        store.Read(is);
        return !is.fail();
    }
    // "name=value" of every held record, in order.
    std::vector<std::string> Held() {
        std::vector<std::string> held;
        for (int i = 0; i < store.GetCount(); ++i) {
            Test_Record* record = static_cast<Test_Record*>(store.GetAt(i));
            held.push_back(std::string(record->name) + "=" + std::to_string(record->value));
        }
        return held;
    }

    Test_Record prototype;
    Gfc_Memory_Container store{&prototype};
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(StoreText, WrittenWithTheStreamsFraming) {
    struct Case {
        Stm_Flags flags;
        int records;
        const char* text;
    };
    const Case cases[] = {
        {Stm_Flag_Delimiters, 2, "(2 ,R1 ,R2 ,)"},
        {Stm_Flag_Delimiters, 0, "(0 ,)"},
        {0, 2, "2R1R2"},
        {0, 0, "0"},
        {Stm_Flag_Delimiters | Stm_Flag_Raw, 2, "2R1R2"},  // the binary form has no framing
    };
    for (const Case& c : cases) {
        Gfc_Memory_Container fresh(&prototype);
        for (int i = 1; i <= c.records; ++i) {
            Test_Record record(("R" + std::to_string(i)).c_str());
            fresh.Insert(&record);
        }
        std::ostringstream os;
        ScopedStreamMode mode(os, c.flags);
        fresh.Write(os);
        EXPECT_EQ(c.text, os.str()) << "flags " << c.flags;
    }
}

TEST_F(StoreText, EachRecordCarriesTheStoresFlagOnlyWhileItIsWritten) {
    Fill({Test_Record("R1"), Test_Record("R2", 7)});
    store.SetStreamFlag(true);
    EXPECT_EQ("(2 ,R1* ,R2=7* ,)", Written(Stm_Flag_Delimiters));
    EXPECT_FALSE(prototype.GetStreamFlag());
    EXPECT_TRUE(store.GetStreamFlag());
    store.SetStreamFlag(false);
    EXPECT_EQ("(2 ,R1 ,R2=7 ,)", Written(Stm_Flag_Delimiters));
}

TEST_F(StoreText, ReadingMergesUpdatingHeldKeysAndAddingTheOthers) {
    Fill({Test_Record("A", 1), Test_Record("B", 2)});
    EXPECT_TRUE(ReadText("(2 ,B=5 ,C=3 ,)"));
    EXPECT_EQ((Strings{"A=1", "B=5", "C=3"}), Held());
    // Keys that are all held: updated, none added.
    EXPECT_TRUE(ReadText("(2 ,A=9 ,C=4 ,)"));
    EXPECT_EQ((Strings{"A=9", "B=5", "C=4"}), Held());
}

TEST_F(StoreText, EmptyOrNegativeCountsChangeNothing) {
    Fill({Test_Record("A", 1)});
    EXPECT_TRUE(ReadText("(0 ,)"));
    EXPECT_TRUE(ReadText("(-3 ,)"));
    EXPECT_EQ((Strings{"A=1"}), Held());
}

TEST_F(StoreText, RoundTripIntoAnEmptyStoreGivesEqualRecords) {
    Fill({Test_Record("A", 1), Test_Record("B"), Test_Record("C", -4)});
    const std::string text = Written(Stm_Flag_Delimiters);
    Test_Record otherPrototype;
    Gfc_Memory_Container copy(&otherPrototype);
    std::istringstream is(text);
    ScopedStreamMode mode(is, Stm_Flag_Delimiters);
    copy.Read(is);
    EXPECT_FALSE(is.fail());
    ASSERT_EQ(3, copy.GetCount());
    for (int i = 0; i < 3; ++i) {
        Test_Record original(*static_cast<Test_Record*>(store.GetAt(i)));
        Test_Record* read = static_cast<Test_Record*>(copy.GetAt(i));
        EXPECT_TRUE(*read == original);
        EXPECT_EQ(original.value, read->value);
    }
}

TEST_F(StoreText, RecordsAreReadWithTheStoresFlagSet) {
    store.SetStreamFlag(true);
    EXPECT_TRUE(ReadText("(1 ,A* ,)"));
    Test_Record* read = static_cast<Test_Record*>(store.GetAt(0));
    EXPECT_TRUE(read->flagWhileRead);
    EXPECT_TRUE(read->markRead);
    EXPECT_FALSE(read->GetStreamFlag());
}

TEST_F(StoreText, ReadingStopsAtTheFirstRecordThatCannotBeReadWhole) {
    struct Case {
        const char* text;
        Strings held;  // the store held "Z=1" before
    };
    const Case cases[] = {
        {"(3 ,A ,# ,C ,)", {"Z=1", "A=0"}},         // a damaged record: nothing after it
        {"(3 ,A ,B ,)", {"Z=1", "A=0", "B=0"}},     // fewer records than counted
        {"(2000000000 ,A ,)", {"Z=1", "A=0"}},      // a count that is not to be trusted
        {"(2 ,A B ,)", {"Z=1"}},                    // a record without its separator
        {"(x ,A ,)", {"Z=1"}},                      // no count
        {"(1 ,A ,", {"Z=1", "A=0"}},                // no closing parenthesis
        {"(2 ,Z=8 ,A=", {"Z=8"}},                   // ends inside a record
        {"[1 ,A ,)", {"Z=1"}},                      // not a store at all
    };
    for (const Case& c : cases) {
        Gfc_Memory_Container fresh(&prototype);
        Test_Record held("Z", 1);
        fresh.Insert(&held);
        const int live = Test_Record::live;
        std::istringstream is(c.text);
        ScopedStreamMode mode(is, Stm_Flag_Delimiters);
        fresh.Read(is);
        EXPECT_TRUE(is.fail()) << c.text;
        Strings got;
        for (int i = 0; i < fresh.GetCount(); ++i) {
            Test_Record* record = static_cast<Test_Record*>(fresh.GetAt(i));
            got.push_back(std::string(record->name) + "=" + std::to_string(record->value));
        }
        EXPECT_EQ(c.held, got) << c.text;
        // The scratch record is gone; only the merged copies are new.
        EXPECT_EQ(live + static_cast<int>(got.size()) - 1, Test_Record::live) << c.text;
    }
}

TEST_F(StoreText, AFailedStreamIsNotTouched) {
    std::istringstream is("(1 ,A ,)");
    ScopedStreamMode mode(is, Stm_Flag_Delimiters);
    is.setstate(std::ios_base::failbit);
    store.Read(is);
    is.clear();
    EXPECT_EQ('(', is.peek());
    EXPECT_EQ(0, store.GetCount());

    std::ostringstream os;
    ScopedStreamMode outMode(os, Stm_Flag_Delimiters);
    os.setstate(std::ios_base::badbit);
    store.Write(os);
    os.clear();
    EXPECT_EQ("", os.str());
}
