// Records and headers that do not fit their place are refused before the file changes; the
// record type's side of the file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "classes/base/exc_database.h"
#include "classes/scoped_stream_mode.h"
#include "filfixco_test_support.h"

using kv_test::Fixed_Record;
using kv_test::ThrowsFileDatabase;

namespace {

class FilFixcoLimits : public kv_test::Fixed_Store_Test {};

// A name that makes the record's slot text exactly length bytes long at the given position
// ("-2 ,(" name " ,0 ,(" position "))").
CString NameForSlotText(int length, int position) {
    CString tail;
    tail.Format(" ,0 ,(%d))", position);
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
    EXPECT_FALSE(kv_test::FileExists(FilePath()));
    EXPECT_EQ(0, store.GetCount());
}

// A header of exactly 50 bytes that would grow past the header area with the next record:
// a ring of 100000 slots, every one live.
TEST_F(FilFixcoLimits, AHeaderLongerThanTheHeaderAreaIsRefused) {
    const std::string header = "(99999 ,99999 ,99997 ,300 ,2000000000 ,50 ,100000)";
    ASSERT_EQ(50u, header.size());
    kv_test::WriteFileBytes(FilePath(), header);
    const long long length = 50 + 300LL * 100000;
    ASSERT_TRUE(kv_test::SetFileLength(FilePath(), length));

    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    EXPECT_EQ(99999, store.GetCount());
    Fixed_Record a("A", 1);
    EXPECT_TRUE(ThrowsFileDatabase([&] { store.Insert(&a); }, Exc_Db_Insert_Failed));
    store.Refresh();
    std::ifstream in(static_cast<const char*>(FilePath()), std::ios::binary);
    std::string first(50, '\0');
    in.read(&first[0], 50);
    EXPECT_EQ(header, first);
    WIN32_FILE_ATTRIBUTE_DATA facts = {};
    ASSERT_TRUE(GetFileAttributesExA(FilePath(), GetFileExInfoStandard, &facts));
    EXPECT_EQ(length, (static_cast<long long>(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow);
}

TEST_F(FilFixcoLimits, HeadersThatCannotDescribeAFileAreUnreadable) {
    const char* const headers[] = {
        "(1 ,0 ,-1 ,0 ,0 ,50 ,1)",      // no slot size
        "(1 ,0 ,-1 ,300 ,0 ,-5 ,1)",    // slots before the file
        "(1 ,0 ,-1 ,300 ,0 ,50 ,1",     // not closed
        "1 ,0 ,-1 ,300 ,0 ,50 ,1)",     // not opened
        "(1 ,0 ,-1 ,300 ,0 ,50)",       // a field short
        "(1 ,0 , -1 ,300 ,0 ,50 ,1)",   // a blank the writer never puts
        "(+1 ,0 ,-1 ,300 ,0 ,50 ,1)",   // nor a plus sign
    };
    for (const char* header : headers) {
        kv_test::WriteFileBytes(FilePath(), std::string(header) + std::string(400, ' '));
        Fixed_Record prototype;
        Fil_Fixed_Len_Container store(&prototype);
        EXPECT_TRUE(ThrowsFileDatabase([&] { store.GetCount(); }, Exc_Db_Bad_Header)) << header;
    }
}

// Headers that read but do not fit the record type or the file (of three 300-byte slots, 950
// bytes): each is refused when the file is opened, by reading and by inserting, and the file
// stays as it was. The first two made the next insert grow the file to gigabytes.
TEST_F(FilFixcoLimits, DamagedHeadersAreRefusedAndTheFileIsLeftAsItIs) {
    const struct {
        const char* header;
        long code;
        const char* what;
    } cases[] = {
        {"(3 ,2 ,-1 ,300 ,0 ,2000000000 ,3)", Exc_Db_Bad_Header, "slot 0 two thousand million bytes in"},
        {"(3 ,2 ,-1 ,16777216 ,0 ,50 ,100)", Exc_Db_Unsupported_Schema, "slots of 16 MB"},
        {"(3 ,2 ,-1 ,200 ,0 ,50 ,3)", Exc_Db_Unsupported_Schema, "slots of another record type"},
        {"(3 ,2 ,-1 ,300 ,0 ,20 ,3)", Exc_Db_Bad_Header, "slot 0 inside the header area"},
        {"(3 ,2 ,-1 ,300 ,0 ,1000 ,0)", Exc_Db_Bad_Header, "slot 0 past the end of the file"},
        {"(3 ,3 ,-1 ,300 ,0 ,50 ,4)", Exc_Db_Bad_Header, "more slots than the file holds"},
        {"(4 ,2 ,-1 ,300 ,0 ,50 ,3)", Exc_Db_Bad_Header, "more records than slots"},
        {"(2 ,2 ,3 ,300 ,0 ,50 ,3)", Exc_Db_Bad_Header, "free chain head past the last slot"},
        {"(2 ,2 ,2147483647 ,300 ,0 ,50 ,3)", Exc_Db_Bad_Header, "free chain head far away"},
        {"(3 ,5000000 ,-1 ,300 ,0 ,50 ,3)", Exc_Db_Bad_Header, "last slot far past the slots"},
        {"(3 ,3 ,-1 ,300 ,3 ,50 ,3)", Exc_Db_Bad_Header, "a ring's last slot past its slots"},
    };
    Fixed_Record live("A", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = std::string(c.header) + std::string(950 - std::strlen(c.header), ' ');
        kv_test::WriteFileBytes(FilePath(), bytes);
        Fixed_Record prototype;
        Fil_Fixed_Len_Container store(&prototype);
        EXPECT_TRUE(ThrowsFileDatabase([&] { store.GetCount(); }, c.code));
        EXPECT_TRUE(ThrowsFileDatabase([&] { store.GetFirst(); }, c.code));
        EXPECT_TRUE(ThrowsFileDatabase([&] { store.Insert(&live); }, c.code));
        EXPECT_EQ(bytes, Bytes());
    }
}

TEST_F(FilFixcoLimits, HeadersOfFilesAsWritersLeaveThemOpen) {
    const struct {
        std::string bytes;
        int count;
    } cases[] = {
        {"(0 ,-1 ,-1 ,300 ,0 ,50 ,0)", 0},                                   // new: the header text only
        {"(0 ,-1 ,-1 ,300 ,0 ,50 ,0)" + std::string(24, ' '), 0},           // emptied: the header area
        {"(1 ,1 ,0 ,300 ,0 ,50 ,2)" + std::string(626, ' '), 1},            // slot 0 freed, slot 1 live
        {"(1 ,0 ,-1 ,300 ,0 ,50 ,1)" + std::string(2000, ' '), 1},          // grown ahead by 5 slots
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 30));
        kv_test::WriteFileBytes(FilePath(), c.bytes);
        Fixed_Record prototype;
        Fil_Fixed_Len_Container store(&prototype);
        EXPECT_EQ(c.count, store.GetCount());
    }
}

TEST_F(FilFixcoLimits, FailuresNameTheFile) {
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    Fixed_Record a("A", 1);
    store.Insert(&a);
    CString fileName;
    try {
        store.GetAt(5);
    } catch (Exc_File_Database* e) {
        fileName = e->GetFileName();
        EXPECT_STREQ("No entry for specified cursor position.", e->GetError());
        EXPECT_NE(-1, CString(e->GetThrowFile()).Find("filfixco"));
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
        record.Fil_Fixed_Len_Interface::Write(os);
        EXPECT_EQ(c.text, os.str());

        std::istringstream is(os.str());
        kv_test::ScopedStreamMode inMode(is, c.flags);
        kv_test::Fixed_Record read;
        read.Fil_Fixed_Len_Interface::Read(is);
        EXPECT_FALSE(is.fail()) << c.text;
        EXPECT_EQ(650, read.GetPosition()) << c.text;
    }
    std::istringstream damaged("(650]");
    kv_test::ScopedStreamMode mode(damaged, Stm_Flag_Delimiters);
    kv_test::Fixed_Record read;
    read.Fil_Fixed_Len_Interface::Read(damaged);
    EXPECT_TRUE(damaged.fail());
    EXPECT_EQ(-1, read.GetPosition());
}

namespace {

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
    folder = folder.Left(folder.ReverseFind('\\') + 1);
    EXPECT_STREQ(folder, plain.GetDirectory());

    Plain_Fixed configured;
    {
        Osc_Hook_Scope source(Fil_Fixed_Len_Interface::DefaultDirectorySourceHook(), &ConfiguredFolder);
        EXPECT_STREQ("D:\\Configured\\", configured.GetDirectory());
        EXPECT_STREQ(folder, plain.GetDirectory());  // kept once taken
    }

    Plain_Fixed copy(configured);
    EXPECT_STREQ("D:\\Configured\\", copy.GetDirectory());
}
