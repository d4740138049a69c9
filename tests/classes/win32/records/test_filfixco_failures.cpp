// The fixed-length store meets damaged slots, files it cannot open, a header area another
// process holds and writes the file refuses: each is the store's own failure with its code,
// and the file stays as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "filfixco_test_support.h"

using kv_test::Fixed_Record;
using kv_test::ThrowsFileDatabase;

namespace {

class FilFixcoFailures : public kv_test::Fixed_Store_Test {
protected:
    // A file with the records A, B and C in slots 0 to 2.
    void MakeThreeRecords() {
        Fixed_Record prototype;
        Fil_Fixed_Len_Container store(&prototype);
        for (const char* name : {"A", "B", "C"}) {
            Fixed_Record record(name, 1);
            store.Insert(&record);
        }
    }
    // Replaces bytes of the file at the offset.
    void Overwrite(std::size_t offset, const std::string& bytes) {
        std::string file = Bytes();
        file.replace(offset, bytes.size(), bytes);
        kv_test::WriteFileBytes(FilePath(), file);
    }
    // Writes bytes into a large file at the offset, and reads some back, without reading it
    // whole.
    void WriteAt(long offset, const std::string& bytes) {
        std::fstream file(static_cast<const char*>(FilePath()), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(offset);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string ReadAt(long offset, std::size_t count) {
        std::ifstream file(static_cast<const char*>(FilePath()), std::ios::binary);
        file.seekg(offset);
        std::string bytes(count, '\0');
        file.read(&bytes[0], static_cast<std::streamsize>(count));
        return bytes.substr(0, static_cast<std::size_t>(file.gcount()));
    }
};

// Another handle on the file that locks a range of it while it lives.
class Range_Lock {
public:
    Range_Lock(const CString& path, DWORD offset, DWORD length) : m_offset(offset), m_length(length) {
        m_file = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        OVERLAPPED where = {};
        where.Offset = offset;
        m_locked = m_file != INVALID_HANDLE_VALUE &&
                   ::LockFileEx(m_file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, length, 0, &where);
    }
    ~Range_Lock() {
        OVERLAPPED where = {};
        where.Offset = m_offset;
        if (m_locked) ::UnlockFileEx(m_file, 0, m_length, 0, &where);
        if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file);
    }
    Range_Lock(const Range_Lock&) = delete;
    Range_Lock& operator=(const Range_Lock&) = delete;
    bool Locked() const { return m_locked; }

private:
    HANDLE m_file;
    DWORD m_offset;
    DWORD m_length;
    bool m_locked = false;
};

}  // namespace

TEST_F(FilFixcoFailures, AMoveOverADamagedSlotFailsAndTheRestStaysReachable) {
    MakeThreeRecords();
    const struct {
        const char* what;
        std::string bytes;  // written at the start of slot 1
    } cases[] = {
        {"status that is no number", "xx ,"},
        {"live status, record text damaged", "-2 ,(B ,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kv_test::WriteFileBytes(FilePath(), std::string());
        DeleteFileA(FilePath());
        MakeThreeRecords();
        Overwrite(350, c.bytes + std::string(300 - c.bytes.size(), '\0'));
        const std::string before = Bytes();

        Fixed_Record prototype;
        Fil_Fixed_Len_Container store(&prototype);
        // A walk reports the damage and goes on past it to the end.
        EXPECT_EQ("A", std::string(static_cast<Fixed_Record*>(store.GetFirst())->name));
        EXPECT_TRUE(ThrowsFileDatabase([&] { store.GetNext(); }, Exc_Db_Invalid_Record));
        EXPECT_EQ("C", std::string(static_cast<Fixed_Record*>(store.GetNext())->name));
        EXPECT_TRUE(ThrowsFileDatabase([&] { store.GetNext(); }, Exc_Db_Past_End));
        EXPECT_EQ("C", std::string(static_cast<Fixed_Record*>(store.GetCurrent())->name));
        EXPECT_TRUE(ThrowsFileDatabase([&] { store.GetAt(1); }, Exc_Db_No_Entry));
        EXPECT_EQ("C", std::string(static_cast<Fixed_Record*>(store.GetAt(2))->name));
        EXPECT_EQ(before, Bytes());
    }
}

TEST_F(FilFixcoFailures, AFileThatCannotBeMadeOrOpenedIsCodeNine) {
    // A folder that is not there: nothing can be created in it.
    Fixed_Record::layout.directory = m_folder.Path() + "\\missing";
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    Fixed_Record a("A", 1);
    EXPECT_TRUE(ThrowsFileDatabase([&] { store.Insert(&a); }, Exc_Db_Open_Failed));
    EXPECT_FALSE(kv_test::FileExists(Fixed_Record::layout.directory));

    // A file another program holds without sharing: inserting fails, and the file is
    // untouched.
    Fixed_Record::layout.directory = m_folder.Path();
    MakeThreeRecords();
    const std::string before = Bytes();
    HANDLE exclusive =
        ::CreateFileA(FilePath(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, exclusive);
    Fil_Fixed_Len_Container held(&prototype);
    EXPECT_TRUE(ThrowsFileDatabase([&] { held.Insert(&a); }, Exc_Db_Open_Failed));
    // Reading it fails too: its records are not "none".
    EXPECT_TRUE(ThrowsFileDatabase([&] { held.GetCount(); }, Exc_Db_Open_Failed));
    Fixed_Record keyA("A");
    EXPECT_TRUE(ThrowsFileDatabase([&] { held.Contains(&keyA); }, Exc_Db_Open_Failed));
    ::CloseHandle(exclusive);
    EXPECT_EQ(before, Bytes());
    EXPECT_EQ(3, held.GetCount());
}

TEST_F(FilFixcoFailures, AHeaderAreaHeldTooLongIsCodeElevenAndChangesNothing) {
    MakeThreeRecords();
    const std::string before = Bytes();
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    store.SetHeaderLockWait(100);
    Fixed_Record d("D", 4);
    {
        Range_Lock other(FilePath(), 0, Fil_Fixed_Len_Header::kDataStart);
        ASSERT_TRUE(other.Locked());
        EXPECT_TRUE(ThrowsFileDatabase([&] { store.GetCount(); }, Exc_Db_Bad_Header));
        EXPECT_TRUE(ThrowsFileDatabase([&] { store.Insert(&d); }, Exc_Db_Bad_Header));
        EXPECT_EQ(before, Bytes());
    }
    // Let go, the same store goes on.
    store.Insert(&d);
    EXPECT_EQ(4, store.GetCount());
}

TEST_F(FilFixcoFailures, ARemovalThatCannotBeDoneIsCodeSevenAndRemovesNothing) {
    // The slot at the cursor was damaged by another program since the cursor was placed.
    MakeThreeRecords();
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    Fixed_Record keyB("B");
    ASSERT_TRUE(store.Contains(&keyB));
    Overwrite(350, "xx");
    const std::string damaged = Bytes();
    EXPECT_TRUE(ThrowsFileDatabase([&] { store.RemoveCurrent(); }, Exc_Db_Remove_Failed));
    EXPECT_EQ(damaged, Bytes());
    EXPECT_EQ(3, store.GetCount());

    // A header whose next form would not fit the header area: slots of 30 bytes from
    // offset 100000, the last two of 100001 live; freeing the last makes it the head of the
    // free chain, one number of six digits more than the header area holds.
    Fixed_Record::layout.recordLength = 30;
    const std::string header = "(2 ,100000 ,-1 ,30 ,2000000000 ,100000 ,100001)";
    kv_test::WriteFileBytes(FilePath(), header + std::string(50 - header.size(), ' '));
    ASSERT_TRUE(kv_test::SetFileLength(FilePath(), 100000 + 30LL * 100001));
    WriteAt(100000 + 30 * 99999, "-2 ,(Y ,1 ,(3099970))");
    WriteAt(100000 + 30 * 100000, "-2 ,(Z ,1 ,(3100000))");
    Fil_Fixed_Len_Container full(&prototype);
    Fixed_Record keyZ("Z");
    keyZ.SetPosition(3100000);
    ASSERT_TRUE(full.Contains(&keyZ));
    EXPECT_TRUE(ThrowsFileDatabase([&] { full.RemoveCurrent(); }, Exc_Db_Remove_Failed));
    full.Refresh();
    EXPECT_EQ(2, full.GetCount());
    EXPECT_TRUE(full.Contains(&keyZ));
    EXPECT_EQ(header, kv_test::HeaderOf(ReadAt(0, 50)));
}
