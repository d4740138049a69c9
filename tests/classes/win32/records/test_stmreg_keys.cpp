/*
 * Checks how a registry stream opens, creates and deletes keys, and how it reports what goes
 * wrong. A stream is opened on a root and a sub-key path, then driven by manipulators or direct
 * calls, and the outcome is read back from the stream's state and, for most keys and values,
 * through separate registry helpers. Failures show as badbit plus an error code kept in the
 * stream, not as exceptions; the last test turns such a failed stream into an exception and checks
 * its texts. The manipulators act only on streams that carry the registry mark.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/exc_database.h"
#include "classes/base/exc_base.h"
#include "classes/scoped_stream_mode.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/records/stmreg.h"
#include "registry_scratch.h"
#include "support/system_error_text.h"

using kv_test::KeyExists;

namespace {

const int kKeyReadWrite = Stm_Filter_Streambuf::Readable | Stm_Filter_Streambuf::Writable;
// Not an open key, so registry calls on it fail with ERROR_INVALID_HANDLE. The step through
// ULONG_PTR widens the number to pointer size before it becomes a handle.
const HKEY kNoRoot = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x12345678));

class StmRegistryKeys : public kv_test::RegistryScratchTest {};

// The record an exception writes into the log, up to its base part.
std::string OwnLogPart(const Exc_Exception& e) {
    std::ostringstream os;
    kv_test::ScopedStreamMode mode(os, kv_test::kLogFlags);
    e.WriteTo(os);
    std::string text = os.str();
    // If the marker is absent, find returns npos and the whole text is kept.
    return text.substr(0, text.find("Process         : "));
}

}  // namespace

TEST_F(StmRegistryKeys, RegistersRecordFramingVersionsAndTheRegistryMark) {
    // The count is compared with its earlier value, not with zero, because the list is shared by
    // all streams. The inner block ends the stream's life, which must take it off the list again.
    std::size_t before = Stm_Ios_List::Count();
    {
        Stm_Registry stream(kKeyReadWrite);
        EXPECT_EQ(Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Registry, Stm_Ios_List::GetFlags(stream));
        EXPECT_EQ(before + 1, Stm_Ios_List::Count());
        // -1 means that no registry error has been kept.
        EXPECT_EQ(-1, stream.GetErrorCode());
        EXPECT_FALSE(stream.GetKey().ThrowsOnError());
    }
    EXPECT_EQ(before, Stm_Ios_List::Count());
}

TEST_F(StmRegistryKeys, OpenCreatesAQualifiedKeyWithItsParents) {
    Stm_Registry stream(kKeyReadWrite);
    EXPECT_FALSE(Stm_Registry::SubKeyExists(HKEY_CURRENT_USER, Path("Table")));
    // Neither "Table" nor "Qualifier" exists yet, so one Open has to create the whole path.
    stream.Open(HKEY_CURRENT_USER, Path("Table\\Qualifier"));
    EXPECT_TRUE(stream.good());
    EXPECT_EQ(Path("Table\\Qualifier"), stream.GetSubKeyName());
    EXPECT_TRUE(Stm_Registry::SubKeyExists(HKEY_CURRENT_USER, Path("Table\\Qualifier")));
    // The levels created on the way get the same open access as the last one.
    EXPECT_TRUE(kv_test::HasNullAccessList(Path()));
    EXPECT_TRUE(kv_test::HasNullAccessList(Path("Table")));
    EXPECT_TRUE(kv_test::HasNullAccessList(Path("Table\\Qualifier")));
    stream.Close();
    EXPECT_FALSE(stream.GetKey().IsOpen());
}

TEST_F(StmRegistryKeys, OpenClearsAFailedState) {
    Stm_Registry stream(kKeyReadWrite);
    // A standard stream ignores output while failbit is set, so a reused stream would write
    // nothing if Open left the old state in place.
    stream.setstate(std::ios::failbit | std::ios::eofbit);
    stream.Open(HKEY_CURRENT_USER, Path());
    EXPECT_TRUE(stream.good());
}

TEST_F(StmRegistryKeys, AFailedOpenSetsBadbitAndKeepsTheRegistryError) {
    Stm_Registry stream(kKeyReadWrite);
    stream.Open(kNoRoot, "Software\\Anything");
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(ERROR_INVALID_HANDLE, stream.GetErrorCode());
    EXPECT_FALSE(stream.GetKey().IsOpen());
}

TEST_F(StmRegistryKeys, AFailedFlushSetsBadbitAndKeepsTheRegistryError) {
    Stm_Registry stream(kKeyReadWrite);
    // The stream was never opened, so the flush has no key to write to.
    stream << Stm_RegValueName("v") << "never stored";
    stream.flush();
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(ERROR_INVALID_HANDLE, stream.GetErrorCode());

    // A flush through the plain stream interface fails the same way, without an exception.
    stream.clear();
    // Through the base class only the standard members are called, so here the failure has to come
    // up from the stream buffer.
    std::ostream& plain = stream;
    plain << "x" << std::flush;
    EXPECT_TRUE(plain.bad());
}

TEST_F(StmRegistryKeys, DeleteSubKeyLeavesTheStreamOnTheParent) {
    Stm_Registry stream(kKeyReadWrite);
    stream.Open(HKEY_CURRENT_USER, Path("Table"));
    stream << Stm_RegDeleteKey(Path("Table"));
    EXPECT_TRUE(stream.good());
    EXPECT_FALSE(KeyExists(Path("Table")));
    EXPECT_TRUE(KeyExists(Path()));
    EXPECT_EQ(Path(), stream.GetKey().GetPath());

    // A key that still has sub-keys stays.
    stream.Open(HKEY_CURRENT_USER, Path("Table\\Qualifier"));
    // The stream is open on the sub-key, and the key to delete is that key's parent.
    stream.DeleteSubKey(Path("Table"));
    EXPECT_TRUE(stream.bad());
    // A refused deletion sets badbit but keeps -1, unlike a failed open, which keeps the
    // registry's own error.
    EXPECT_EQ(-1, stream.GetErrorCode());
    EXPECT_TRUE(KeyExists(Path("Table\\Qualifier")));
}

TEST_F(StmRegistryKeys, ManipulatorsLeaveStreamsWithoutTheRegistryMarkAlone) {
    ASSERT_TRUE(kv_test::WriteRawValue(Path(), "keep", REG_BINARY, "x"));
    std::stringstream other;
    // All nine low mode bits except the registry mark are set, so it can only be the missing mark
    // that makes the manipulators do nothing.
    kv_test::ScopedStreamMode mode(other, 0x1FF & ~Stm_Flag_Registry);
    other << Stm_RegValueName("keep") << Stm_RegValueType(3) << Stm_RegDeleteValue("keep")
          << Stm_RegDeleteKey(Path()) << Stm_RegValueIndex(0);
    other >> Stm_RegValueName("keep") >> Stm_RegValueIndex(0);
    // They must not write their arguments as text either.
    EXPECT_EQ("", other.str());
    EXPECT_TRUE(other.good());

    // A registry stream whose mark was taken away is left alone as well.
    Stm_Registry stream(kKeyReadWrite);
    stream.Open(HKEY_CURRENT_USER, Path());
    // This replaces the whole mode, and the registry mark is not in the new one.
    stream << Stm_Set_Stream_Mode(Stm_Flag_Delimiters | Stm_Flag_Versioned);
    stream << Stm_RegValueName("keep") << Stm_RegDeleteValue("keep") << Stm_RegDeleteKey(Path());
    // An empty name shows that the selection was ignored as well, not just the deletions.
    EXPECT_EQ(CString(""), stream.GetValueName());
    EXPECT_TRUE(stream.good());
    EXPECT_TRUE(kv_test::ReadRawValue(Path(), "keep").exists);
}

TEST_F(StmRegistryKeys, DatabaseErrorNamesTheStreamsKeyValueAndError) {
    Stm_Registry stream(kKeyReadWrite);
    stream.Open(HKEY_CURRENT_USER, Path("Chat Settings"));
    stream << Stm_RegValueName("3");
    // There is no value "3", so the deletion fails and leaves the state the exception is built
    // from: an open key, a selected name and error -1.
    stream.DeleteValue("3");
    ASSERT_TRUE(stream.bad());
    // The 7 becomes the exception's own error code, while the native text is made from the code
    // kept in the stream.
    Exc_Registry_Database e(7, stream);
    EXPECT_EQ(7, e.GetErrorCode());
    EXPECT_EQ(CString("Error removing record."), e.GetError());
    EXPECT_TRUE(kv_test::IsSystemTextOf(
        kv_test::SystemTextInNative(static_cast<LPCTSTR>(e.GetNativeError()), "Registry DB"), static_cast<DWORD>(-1)));
    std::string expected = "Key       : HKEY_CURRENT_USER\nSub Key   : " + std::string(Path("Chat Settings")) +
                           "\nKey Name  : 3\nError Code     : 7\n";
    // Position 0 means that the log text must begin with these lines; what follows them is not
    // compared.
    EXPECT_EQ(0u, OwnLogPart(e).find(expected)) << OwnLogPart(e);

    Stm_Registry unopened(kKeyReadWrite);
    unopened.Open(kNoRoot, "Somewhere");
    Exc_Registry_Database failedOpen(9, unopened);
    EXPECT_TRUE(kv_test::IsSystemTextOf(
        kv_test::SystemTextInNative(static_cast<LPCTSTR>(failedOpen.GetNativeError()), "Registry DB"),
        ERROR_INVALID_HANDLE));
    // The root has no known name and no value was selected, but the sub-key is still reported
    // although its open failed.
    EXPECT_EQ(0u, OwnLogPart(failedOpen).find("Key       : *** UNKNOWN *** \nSub Key   : Somewhere\nKey Name  : \n"))
        << OwnLogPart(failedOpen);
}
