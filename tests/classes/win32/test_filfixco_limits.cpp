// Records and headers that do not fit their place are refused before the file changes; the
// record type's side of the file.
#include <gtest/gtest.h>

#include <sstream>

#include "classes/scoped_stream_mode.h"
#include "filfixco_test_support.h"

using kv_test::Fixed_Record;
using kv_test::ThrowsFileDatabase;

namespace {

// Checks that a fixed-length record file refuses what does not fit, and how a record's own part of
// it behaves: position text, defaults and directory. For refused writes, the failing call runs
// through ThrowsFileDatabase, and the test then looks at the disk to see that nothing changed. The
// file is a 50-byte header area followed by 300-byte slots, so slot n begins at 50 + n * 300. The
// interface tests use no store and call the record's base directly.
class FilFixcoLimits : public kv_test::Fixed_Store_Test {};

// A name that makes the record's slot text exactly length bytes long at the given position
// ("-2 ,(" name " ,0 ,(" position "))").
CString NameForSlotText(int length, int position) {
    CString tail;
    tail.Format(" ,0 ,(%d))", position);
    // The 5 is the length of the text before the name. For 300 bytes at position 650 the tail has
    // 11 characters, which leaves 300 - 5 - 11 = 284 letters. The position must be that of the
    // slot the record will get, because its digits count: at 50 the tail is one character shorter.
    return CString('N', length - 5 - tail.GetLength());
}

}  // namespace

TEST_F(FilFixcoLimits, ARecordLongerThanItsSlotIsRefusedAndTheFileStaysAsItWas) {
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    Fixed_Record a("A", 1), b("B", 2);
    store.Insert(&a);
    store.Insert(&b);
    const std::string before = Bytes();

    // Exactly the slot size fits; one byte more does not. The next slot is 2, at 650.
    Fixed_Record tooLong(NameForSlotText(301, 650));
    EXPECT_TRUE(ThrowsFileDatabase([&] { store.Insert(&tooLong); }, Exc_Db_Insert_Failed));
    EXPECT_EQ(before, Bytes());
    EXPECT_EQ(2, store.GetCount());

    // The refused insert has not used up slot 2: this record still lands at 50 + 2 * 300 = 650,
    // and the file then ends at 950.
    Fixed_Record fits(NameForSlotText(300, 650));
    store.Insert(&fits);
    EXPECT_EQ(std::string("-2 ,(") + static_cast<const char*>(fits.name) + " ,0 ,(650))",
              kv_test::SlotOf(Bytes(), 2, 300));
    EXPECT_EQ(950u, Bytes().size());
    Fixed_Record keyC(fits.name);
    EXPECT_EQ(2, store.IndexOf(&keyC));
}

TEST_F(FilFixcoLimits, AnUpdateLongerThanTheSlotIsRefused) {
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    Fixed_Record a("A", 1), b("B", 2);
    store.Insert(&a);
    store.Insert(&b);
    // A is found first so that the update goes to its slot at 50, the position the long name is
    // computed for.
    store.Find(&a);
    const std::string before = Bytes();
    Fixed_Record tooLong(NameForSlotText(301, 50));
    EXPECT_TRUE(ThrowsFileDatabase([&] { store.Update(&tooLong); }, Exc_Db_Update_Failed));
    EXPECT_EQ(before, Bytes());
}

TEST_F(FilFixcoLimits, AFirstRecordThatDoesNotFitMakesNoFile) {
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    Fixed_Record tooLong(NameForSlotText(301, 50));
    EXPECT_TRUE(ThrowsFileDatabase([&] { store.Insert(&tooLong); }, Exc_Db_Insert_Failed));
    // An insert refused for its size must not leave a new file behind, not even one with only a
    // header.
    EXPECT_FALSE(kv_test::FileExists(FilePath()));
    EXPECT_EQ(0, store.GetCount());
}

// A header of exactly 50 bytes that would grow past the header area with the next record.
TEST_F(FilFixcoLimits, AHeaderLongerThanTheHeaderAreaIsRefused) {
    // The first field is the record count. One more record turns 999999999 into 1000000000, a
    // digit longer, and the text would need 51 bytes.
    const std::string header = "(999999999 ,99998 ,-1 ,300 ,2000000000 ,50 ,99999)";
    ASSERT_EQ(50u, header.size());
    kv_test::WriteFileBytes(FilePath(), header);

    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    EXPECT_EQ(999999999, store.GetCount());
    Fixed_Record a("A", 1);
    EXPECT_TRUE(ThrowsFileDatabase([&] { store.Insert(&a); }, Exc_Db_Insert_Failed));
    EXPECT_EQ(header, Bytes());
}

TEST_F(FilFixcoLimits, HeadersThatCannotDescribeAFileAreUnreadable) {
    const char* const headers[] = {
        "(1 ,0 ,-1 ,0 ,0 ,50 ,1)",      // no slot size
        "(1 ,0 ,-1 ,300 ,0 ,-5 ,1)",    // slots before the file
        "(1 ,0 ,-1 ,300 ,0 ,50 ,1",     // not closed
        "1 ,0 ,-1 ,300 ,0 ,50 ,1)",     // not opened
        "(1 ,0 ,-1 ,300 ,0 ,50)",       // a field short
    };
    for (const char* header : headers) {
        // The padding makes the file longer than a header area and one 300-byte slot together, so
        // it is the header text that is refused and not a short file.
        kv_test::WriteFileBytes(FilePath(), std::string(header) + std::string(400, ' '));
        Fixed_Record prototype;
        Fil_Fixed_Len_Container store(&prototype);
        EXPECT_TRUE(ThrowsFileDatabase([&] { store.GetCount(); }, Exc_Db_Bad_Header)) << header;
    }
}

TEST_F(FilFixcoLimits, FailuresNameTheFile) {
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    Fixed_Record a("A", 1);
    store.Insert(&a);
    CString fileName;
    try {
        // The store holds one record, at index 0, so 5 is past the end. If nothing were thrown,
        // fileName would stay empty and the last check would fail.
        store.GetAt(5);
    } catch (Exc_File_Database* e) {
        fileName = e->GetFileName();
        EXPECT_STREQ("No entry for specified cursor position.", e->GetError());
        EXPECT_NE(-1, CString(e->GetThrowFile()).Find("filfixco"));
        // The exception is thrown as a pointer and the handler has to delete it; fileName holds
        // its own copy of the text by then.
        e->Delete();
    }
    EXPECT_STREQ(FilePath(), fileName);
}

TEST(FilFixcoInterface, PositionTextFollowsTheStreamsFlags) {
    kv_test::Fixed_Record record;
    record.SetPosition(650);
    struct Case {
        unsigned long flags;
        const char* text;
    } cases[] = {
        {Stm_Flag_Delimiters, "(650)"},
        {Stm_Flag_Delimiters | Stm_Flag_Lines, "(650)\n"},
        {0, "650"},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        kv_test::ScopedStreamMode mode(os, c.flags);
        // The qualified call bypasses any override in Fixed_Record, so the text holds the position
        // alone, without the record's fields.
        record.Fil_Fixed_Len_Interface::Write(os);
        EXPECT_EQ(c.text, os.str());

        std::istringstream is(os.str());
        kv_test::ScopedStreamMode inMode(is, c.flags);
        kv_test::Fixed_Record read;
        read.Fil_Fixed_Len_Interface::Read(is);
        EXPECT_FALSE(is.fail()) << c.text;
        EXPECT_EQ(650, read.GetPosition()) << c.text;
    }
    // The digits are readable but the closing delimiter is wrong. The read must fail and leave the
    // position at -1 instead of keeping 650.
    std::istringstream damaged("(650]");
    kv_test::ScopedStreamMode mode(damaged, Stm_Flag_Delimiters);
    kv_test::Fixed_Record read;
    read.Fil_Fixed_Len_Interface::Read(damaged);
    EXPECT_TRUE(damaged.fail());
    EXPECT_EQ(-1, read.GetPosition());
}

namespace {

// Overrides only the length and the base name, so growth, extension, ring capacity and directory
// come from the interface's defaults.
struct Plain_Fixed : Fil_Fixed_Len_Interface {
    int GetRecordLength() const override { return 10; }
    CString GetBaseName() const override { return "Plain"; }
};

CString ConfiguredFolder() { return "D:\\Configured\\"; }

}  // namespace

TEST(FilFixcoInterface, DefaultsAndTheProgramDirectory) {
    Plain_Fixed plain;
    EXPECT_EQ(1, plain.GetGrowthRecords());
    EXPECT_STREQ(".Dat", plain.GetExtension());
    EXPECT_EQ(0, plain.GetRingCapacity());
    EXPECT_EQ(-1, plain.GetPosition());

    // Without a configured folder: the folder of the running program.
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    CString folder(program);
    // The + 1 keeps the trailing backslash, which the directory is expected to end with.
    folder = folder.Left(folder.ReverseFind('\\') + 1);
    EXPECT_STREQ(folder, plain.GetDirectory());

    // The source is static and so shared by all records. It is reset to nullptr below, or later
    // tests would get this folder too.
    Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&ConfiguredFolder);
    Plain_Fixed configured;
    EXPECT_STREQ("D:\\Configured\\", configured.GetDirectory());
    EXPECT_STREQ(folder, plain.GetDirectory());  // kept once taken
    Fil_Fixed_Len_Interface::SetDefaultDirectorySource(nullptr);

    // The source is already gone here, so the copy can only have its folder from the object it was
    // copied from.
    Plain_Fixed copy(configured);
    EXPECT_STREQ("D:\\Configured\\", copy.GetDirectory());
}
