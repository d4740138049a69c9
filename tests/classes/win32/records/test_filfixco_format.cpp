// The bytes of fixed-length record files: header, slots, the chain of free slots and rings.
#include <gtest/gtest.h>

#include "filfixco_test_support.h"

using kv_test::Fixed_Record;
using kv_test::SlotOf;

namespace {

class FilFixcoFormat : public kv_test::Fixed_Store_Test {};

// Inserts copies of records named by the letters, value 1, 2, ... in turn.
void InsertNames(Fil_Fixed_Len_Container& store, const char* names) {
    int value = 0;
    for (const char* name = names; *name; ++name) {
        const char text[2] = {*name, '\0'};
        Fixed_Record record(text, ++value);
        store.Insert(&record);
    }
}

}  // namespace

TEST_F(FilFixcoFormat, WorkedExampleByteForByte) {
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);

    // Asking does not make a file.
    EXPECT_EQ(0, store.GetCount());
    EXPECT_FALSE(kv_test::FileExists(FilePath()));

    Fixed_Record a("A", 1);
    store.Insert(&a);
    std::string bytes = Bytes();
    ASSERT_EQ(350u, bytes.size());
    EXPECT_EQ("(1 ,0 ,-1 ,300 ,0 ,50 ,1)", kv_test::HeaderOf(bytes));
    EXPECT_EQ("-2 ,(A ,1 ,(50))", SlotOf(bytes, 0, 300));
    EXPECT_EQ(std::string(300 - 16, '\0'), bytes.substr(50 + 16));
    EXPECT_EQ(50, prototype.GetPosition());

    Fixed_Record b("B", 2), c("C", 3);
    store.Insert(&b);
    store.Insert(&c);
    bytes = Bytes();
    ASSERT_EQ(950u, bytes.size());
    EXPECT_EQ("(3 ,2 ,-1 ,300 ,0 ,50 ,3)", kv_test::HeaderOf(bytes));
    EXPECT_EQ("-2 ,(B ,2 ,(350))", SlotOf(bytes, 1, 300));
    EXPECT_EQ("-2 ,(C ,3 ,(650))", SlotOf(bytes, 2, 300));

    // Removing frees slot 1: only its status changes, the old text stays behind it.
    Fixed_Record keyB("B");
    store.Remove(&keyB);
    bytes = Bytes();
    EXPECT_EQ("(2 ,2 ,1 ,300 ,0 ,50 ,3)", kv_test::HeaderOf(bytes));
    EXPECT_EQ("-1 ,(B ,2 ,(350))", SlotOf(bytes, 1, 300));
    EXPECT_EQ(950u, bytes.size());

    // The next record takes slot 1 again and the chain is empty.
    Fixed_Record d("D", 4);
    store.Insert(&d);
    bytes = Bytes();
    EXPECT_EQ("(3 ,2 ,-1 ,300 ,0 ,50 ,3)", kv_test::HeaderOf(bytes));
    EXPECT_EQ("-2 ,(D ,4 ,(350))", SlotOf(bytes, 1, 300));
    EXPECT_EQ(950u, bytes.size());
    EXPECT_EQ(3, store.GetCount());
}

TEST_F(FilFixcoFormat, RemovingTheOnlyRecordLeavesTheHeaderArea) {
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    Fixed_Record a("A", 1);
    store.Insert(&a);
    store.Remove(&a);
    const std::string bytes = Bytes();
    ASSERT_EQ(50u, bytes.size());
    EXPECT_EQ("(0 ,-1 ,-1 ,300 ,0 ,50 ,0)", kv_test::HeaderOf(bytes));
    EXPECT_EQ(0, store.GetCount());
    // The next record starts the file again at slot 0.
    store.Insert(&a);
    EXPECT_EQ("(1 ,0 ,-1 ,300 ,0 ,50 ,1)", kv_test::HeaderOf(Bytes()));
    EXPECT_EQ(350u, Bytes().size());
}

TEST_F(FilFixcoFormat, FilesGrowByTheGrowthStep) {
    Fixed_Record::layout.recordLength = 100;
    Fixed_Record::layout.growthRecords = 10;
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    InsertNames(store, "AB");
    EXPECT_EQ(50u + 100 * 10, Bytes().size());
    EXPECT_EQ("(2 ,1 ,-1 ,100 ,0 ,50 ,2)", kv_test::HeaderOf(Bytes()));
}

TEST_F(FilFixcoFormat, RingOfThreeReusesItsOldestSlots) {
    Fixed_Record::layout.ringCapacity = 3;
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    InsertNames(store, "ABCDE");
    const std::string bytes = Bytes();
    EXPECT_EQ("(3 ,1 ,-1 ,300 ,3 ,50 ,3)", kv_test::HeaderOf(bytes));
    EXPECT_EQ(950u, bytes.size());
    EXPECT_EQ("-2 ,(D ,4 ,(50))", SlotOf(bytes, 0, 300));
    EXPECT_EQ("-2 ,(E ,5 ,(350))", SlotOf(bytes, 1, 300));
    EXPECT_EQ("-2 ,(C ,3 ,(650))", SlotOf(bytes, 2, 300));
    EXPECT_EQ(3, store.GetCount());
}

// After a removal the ring still overwrites its oldest slot; the count says how many records
// are live, which is not "one more, at most the capacity" once a live record is overwritten.
TEST_F(FilFixcoFormat, RingCountStaysTrueAfterRemovals) {
    Fixed_Record::layout.ringCapacity = 3;
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    InsertNames(store, "ABCDE");  // slots: D, E, C; the next goes to slot 2

    Fixed_Record keyD("D");
    store.Remove(&keyD);  // frees slot 0
    EXPECT_EQ("(2 ,1 ,0 ,300 ,3 ,50 ,3)", kv_test::HeaderOf(Bytes()));

    Fixed_Record f("F", 6);
    store.Insert(&f);  // over C in slot 2: still two live records
    std::string bytes = Bytes();
    EXPECT_EQ("(2 ,2 ,0 ,300 ,3 ,50 ,3)", kv_test::HeaderOf(bytes));
    EXPECT_EQ("-1 ,(D ,4 ,(50))", SlotOf(bytes, 0, 300));
    EXPECT_EQ(2, store.GetCount());
    EXPECT_EQ("E", Gfc_Reference_Cast<Fixed_Record>(*store.GetAt(0)).name);
    EXPECT_EQ("F", Gfc_Reference_Cast<Fixed_Record>(*store.GetAt(1)).name);

    Fixed_Record g("G", 7);
    store.Insert(&g);  // into the freed slot 0: three live records
    bytes = Bytes();
    EXPECT_EQ("(3 ,0 ,0 ,300 ,3 ,50 ,3)", kv_test::HeaderOf(bytes));
    EXPECT_EQ("-2 ,(G ,7 ,(50))", SlotOf(bytes, 0, 300));
    EXPECT_EQ(3, store.GetCount());
    const char* const expected[] = {"G", "E", "F"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(expected[i], Gfc_Reference_Cast<Fixed_Record>(*store.GetAt(i)).name);
}

TEST_F(FilFixcoFormat, ANextFreeIndexOfThreeDigitsIsWrittenWhole) {
    Fixed_Record::layout.recordLength = 40;
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    for (int i = 0; i < 120; ++i) {
        CString name;
        name.Format("R%d", i);
        Fixed_Record record(name, i);
        store.Insert(&record);
    }
    Fixed_Record r100("R100"), r5("R5"), r7("R7");
    store.Remove(&r100);
    store.Remove(&r5);
    store.Remove(&r7);
    const std::string bytes = Bytes();
    EXPECT_EQ("-1 ,(R100 ,100 ,(4050))", SlotOf(bytes, 100, 40));
    // The longer status runs over the start of the old text, which is never read again.
    EXPECT_EQ("100 ,R5 ,5 ,(250))", SlotOf(bytes, 5, 40));
    EXPECT_EQ(" 5 ,(R7 ,7 ,(330))", SlotOf(bytes, 7, 40));
    EXPECT_EQ("(117 ,119 ,7 ,40 ,0 ,50 ,120)", kv_test::HeaderOf(bytes));
}

// A header that names a live slot as the head of the free chain (another writer took it): the
// insert finds the free slots again, chains them from the highest down and takes the highest.
TEST_F(FilFixcoFormat, AFreeHeadFoundLiveRebuildsTheChain) {
    {
        Fixed_Record prototype;
        Fil_Fixed_Len_Container store(&prototype);
        InsertNames(store, "ABCDEFG");
        Fixed_Record c("C"), f("F");
        store.Remove(&c);
        store.Remove(&f);
    }
    std::string bytes = Bytes();
    ASSERT_EQ("(5 ,6 ,5 ,300 ,0 ,50 ,7)", kv_test::HeaderOf(bytes));
    const std::string staleHeader = "(5 ,6 ,3 ,300 ,0 ,50 ,7)";  // slot 3 holds D
    bytes.replace(0, staleHeader.size(), staleHeader);
    kv_test::WriteFileBytes(FilePath(), bytes);

    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    Fixed_Record h("H", 8);
    store.Insert(&h);
    bytes = Bytes();
    EXPECT_EQ("-1 ,(C ,3 ,(650))", SlotOf(bytes, 2, 300));
    EXPECT_EQ("-2 ,(H ,8 ,(1550))", SlotOf(bytes, 5, 300));
    EXPECT_EQ("-2 ,(D ,4 ,(950))", SlotOf(bytes, 3, 300));
    EXPECT_EQ("(6 ,6 ,2 ,300 ,0 ,50 ,7)", kv_test::HeaderOf(bytes));

    Fixed_Record i("I", 9);
    store.Insert(&i);
    EXPECT_EQ("-2 ,(I ,9 ,(650))", SlotOf(Bytes(), 2, 300));
    EXPECT_EQ("(7 ,6 ,-1 ,300 ,0 ,50 ,7)", kv_test::HeaderOf(Bytes()));
}

TEST(FilFixcoPath, DirectoryBaseQualifierAndExtension) {
    struct Case {
        const char* directory;
        const char* qualifier;
        const char* path;
    };
    const Case cases[] = {
        {"C:\\Kv", "", "C:\\Kv\\SndQ.Dat"},
        {"C:\\Kv\\", "", "C:\\Kv\\SndQ.Dat"},
        {"C:\\Kv", "Robin Hale", "C:\\Kv\\SndQ_Robin Hale.Dat"},
        {"\\\\server\\share\\", "x", "\\\\server\\share\\SndQ_x.Dat"},
    };
    Fixed_Record::layout = kv_test::Fixed_Record_Layout();
    Fixed_Record::layout.baseName = "SndQ";
    for (const Case& c : cases) {
        Fixed_Record::layout.directory = c.directory;
        Fixed_Record record;
        EXPECT_STREQ(c.path, Fil_Fixed_Len_Container::MakePath(record, c.qualifier)) << c.directory;
    }
}

TEST_F(FilFixcoFormat, EachQualifierHasItsOwnFile) {
    Fixed_Record::layout.baseName = "SndQ";
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    store.SetQualifier("Robin");
    Fixed_Record a("A", 1);
    store.Insert(&a);
    const CString robin = m_folder.Path() + "\\SndQ_Robin.Dat";
    EXPECT_STREQ(robin, store.GetPath());
    EXPECT_TRUE(kv_test::FileExists(robin));

    store.SetQualifier("Sam");
    EXPECT_EQ(0, store.GetCount());
    EXPECT_FALSE(kv_test::FileExists(m_folder.Path() + "\\SndQ_Sam.Dat"));
    store.Insert(&a);
    store.Insert(&a);  // no check for a key already held
    EXPECT_EQ(2, store.GetCount());
    store.SetQualifier("Robin");
    EXPECT_EQ(1, store.GetCount());
    EXPECT_STREQ("Robin", store.GetQualifier());
}
