/*
 * Checks how Fil_Registry writes, reads, lists and deletes the values of one key, above all where
 * the stored bytes don't form a proper C string. Raw helpers write the bytes exactly as given,
 * including data without a terminating zero or with one in the middle, and the class must return
 * text that ends at the first zero or at the end of the data. Failures are checked in both modes:
 * an object built with true throws Exc_Bad_System_Call, one built with false returns the code.
 * Output arguments are often filled with stale content first, to prove that a call replaces or
 * clears them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/win32/records/filregis.h"
#include "registry_scratch.h"

using kv_test::WriteRawValue;

namespace {

class FilRegistryValues : public kv_test::RegistryScratchTest {
protected:
    // The tests open the scratch key without asking for its creation, so it must exist by then.
    // The base fixture has to run first, and a failed assertion here keeps the test body from
    // running.
    void SetUp() override {
        RegistryScratchTest::SetUp();
        ASSERT_TRUE(kv_test::CreatePlainKey(Path()));
    }
};

// Since 7 and 256 have no common factor, each run of 256 bytes holds every byte value once, zero
// included: 0, 7, 14 and so on, with index 37 giving 259 % 256 = 3.
std::string AllByteValues(std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(i * 7 % 256);
    return bytes;
}

}  // namespace

TEST_F(FilRegistryValues, SetAndDeleteValueUpdateTheKeyInformationAtOnce) {
    Fil_Registry key(true);
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, Path()));
    EXPECT_EQ(0u, key.GetValueCount());

    const std::string data = "twelve bytes";
    // Name and data are both 12 characters long, and the size leaves out the literal's terminator,
    // so both maxima below must be 12.
    ASSERT_EQ(ERROR_SUCCESS, key.SetValue("a value name", REG_BINARY,
                                          reinterpret_cast<const BYTE*>(data.data()), 12));
    EXPECT_EQ(1u, key.GetValueCount());
    EXPECT_EQ(12u, key.GetMaxValueNameLength());
    EXPECT_EQ(12u, key.GetMaxValueDataLength());
    // The empty name is the key's default value, which counts like any other. The size 2 covers
    // the character 0 and its terminator.
    ASSERT_EQ(ERROR_SUCCESS, key.SetValue("", REG_SZ, reinterpret_cast<const BYTE*>("0"), 2));
    EXPECT_EQ(2u, key.GetValueCount());
    EXPECT_TRUE(kv_test::ValueIs(Path(), "a value name", REG_BINARY, data));
    EXPECT_TRUE(kv_test::ValueIs(Path(), "", REG_SZ, std::string("0\0", 2)));

    ASSERT_EQ(ERROR_SUCCESS, key.DeleteValue("a value name"));
    EXPECT_EQ(1u, key.GetValueCount());
    EXPECT_FALSE(kv_test::ReadRawValue(Path(), "a value name").exists);
}

TEST_F(FilRegistryValues, DeletingAMissingValueFails) {
    Fil_Registry returning(false);
    ASSERT_EQ(ERROR_SUCCESS, returning.Open(HKEY_CURRENT_USER, Path()));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, returning.DeleteValue("missing"));

    Fil_Registry throwing(true);
    ASSERT_EQ(ERROR_SUCCESS, throwing.Open(HKEY_CURRENT_USER, Path()));
    try {
        throwing.DeleteValue("missing");
        // Reached only when nothing was thrown; without it a silent success would pass the test.
        ADD_FAILURE() << "nothing thrown";
    } catch (Exc_Bad_System_Call* e) {
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, e->GetPrimaryError());
        e->Delete();
    }
}

// The expected text runs to the first zero, or to the end of the data if there is none: the 5
// bytes ab, zero, cd give "ab", and 2048 bytes without a terminator give all 2048 characters.
TEST_F(FilRegistryValues, GetStringReadsTheWholeValueUpToItsFirstNul) {
    const std::string long3000(3000, 'q');
    const struct {
        const char* name;
        DWORD type;
        std::string stored;
        std::string text;
    } cases[] = {
        {"short", REG_SZ, std::string("abc\0", 4), "abc"},
        {"over 2048", REG_SZ, long3000 + '\0', long3000},
        {"exactly 2048", REG_BINARY, std::string(2048, 'x'), std::string(2048, 'x')},
        {"no terminator", REG_BINARY, "xyz", "xyz"},
        {"inner nul", REG_BINARY, std::string("ab\0cd", 5), "ab"},
        {"empty", REG_BINARY, "", ""},
    };
    for (const auto& c : cases) ASSERT_TRUE(WriteRawValue(Path(), c.name, c.type, c.stored));

    Fil_Registry key(true);
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, Path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CString text = "stale";
        EXPECT_EQ(ERROR_SUCCESS, key.GetString(c.name, text));
        // Building the string from GetLength exposes a terminator counted as text: the 4 stored
        // bytes of "short" must give length 3.
        EXPECT_EQ(c.text, std::string(text, text.GetLength()));
    }
}

TEST_F(FilRegistryValues, GetStringOfAMissingValue) {
    Fil_Registry returning(false);
    ASSERT_EQ(ERROR_SUCCESS, returning.Open(HKEY_CURRENT_USER, Path()));
    CString text = "stale";
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, returning.GetString("missing", text));
    // A failed read empties the text instead of leaving the old one, so a caller that ignores the
    // code doesn't see stale data.
    EXPECT_EQ(CString(""), text);

    Fil_Registry throwing(true);
    ASSERT_EQ(ERROR_SUCCESS, throwing.Open(HKEY_CURRENT_USER, Path()));
    // Filled again because the first half left it empty; otherwise the last check would prove
    // nothing about the throwing mode.
    text = "stale";
    try {
        throwing.GetString("missing", text);
        ADD_FAILURE() << "nothing thrown";
    } catch (Exc_Bad_System_Call* e) {
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, e->GetPrimaryError());
        e->Delete();
    }
    EXPECT_EQ(CString(""), text);
}

TEST_F(FilRegistryValues, QueryWholeValueIsByteExactAndTerminated) {
    const std::string bytes = AllByteValues(3001);
    ASSERT_TRUE(WriteRawValue(Path(), "bytes", REG_BINARY, bytes));
    Fil_Registry key(false);
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, Path()));
    std::vector<BYTE> data;
    DWORD type = 0;
    ASSERT_EQ(ERROR_SUCCESS, key.QueryWholeValue("bytes", data, &type));
    EXPECT_EQ(DWORD(REG_BINARY), type);
    // The buffer holds one element more than the value, 3002 for 3001 bytes: an added zero that
    // lets the data be read as text. Callers must subtract it to get the stored size.
    ASSERT_EQ(bytes.size() + 1, data.size());
    EXPECT_EQ(bytes, std::string(data.begin(), data.end() - 1));
    EXPECT_EQ(0, data.back());

    // Old content is put in so that the missing value is seen to clear the buffer.
    data.assign(5, 1);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.QueryWholeValue("missing", data));
    EXPECT_TRUE(data.empty());
}

TEST_F(FilRegistryValues, EnumValueGivesEveryValueAndEndsItsDataSafely) {
    // The longest data has no terminating zero: a buffer of exactly the longest length
    // would leave the text without an end.
    const std::map<std::string, std::pair<std::string, std::string>> stored = {
        {"", {std::string("3\0", 2), "3"}},
        {"1", {std::string("(one)\0", 6), "(one)"}},
        {"Beta", {std::string("ab\0cd", 5), "ab"}},
        {"alpha", {std::string(300, 'w'), std::string(300, 'w')}},
    };
    for (const auto& v : stored) ASSERT_TRUE(WriteRawValue(Path(), v.first.c_str(), REG_BINARY, v.second.first));

    Fil_Registry key(true);
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, Path()));
    ASSERT_EQ(stored.size(), key.GetValueCount());
    // Exactly the longest data, with no room for a terminator, so EnumValue has to allow for one
    // more byte itself.
    EXPECT_EQ(300u, key.GetMaxValueDataLength());
    std::map<std::string, std::string> seen;
    CString name;
    CString data;
    DWORD index = 0;
    for (; index < key.GetValueCount(); ++index) {
        ASSERT_EQ(ERROR_SUCCESS, key.EnumValue(index, name, data));
        seen[static_cast<const char*>(name)] = std::string(data, data.GetLength());
    }
    for (const auto& v : stored) {
        SCOPED_TRACE(v.first);
        // Indexing adds an empty entry for a name that was never listed. No expected text is
        // empty, so such a name fails here, while an unexpected one shows in the size check that
        // follows.
        EXPECT_EQ(v.second.second, seen[v.first]);
    }
    EXPECT_EQ(stored.size(), seen.size());

    try {
        // The loop left index at 4, the first position past the end.
        key.EnumValue(index, name, data);
        ADD_FAILURE() << "nothing thrown";
    } catch (Exc_Bad_System_Call* e) {
        EXPECT_EQ(ERROR_NO_MORE_ITEMS, e->GetPrimaryError());
        e->Delete();
    }
    Fil_Registry returning(false);
    ASSERT_EQ(ERROR_SUCCESS, returning.Open(HKEY_CURRENT_USER, Path()));
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, returning.EnumValue(index, name, data));
}

TEST_F(FilRegistryValues, EnumValueCopesWithLongerDataWrittenByAnotherWriter) {
    ASSERT_TRUE(WriteRawValue(Path(), "v", REG_BINARY, "short"));
    Fil_Registry key(false);
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, Path()));
    const std::string longer(5000, 'n');
    const std::string longerName(100, 'N');
    // These writes must come after Open, which saw 5 bytes of data and a one-character name. The
    // data now has 5000 bytes and the second name 100 characters, so buffers for both must outgrow
    // what Open found.
    ASSERT_TRUE(WriteRawValue(Path(), "v", REG_BINARY, longer));
    ASSERT_TRUE(WriteRawValue(Path(), longerName.c_str(), REG_BINARY, "x"));

    std::map<std::string, std::string> seen;
    CString name;
    CString data;
    for (DWORD index = 0; index < 2; ++index) {
        ASSERT_EQ(ERROR_SUCCESS, key.EnumValue(index, name, data));
        seen[static_cast<const char*>(name)] = std::string(data, data.GetLength());
    }
    EXPECT_EQ(longer, seen["v"]);
    EXPECT_EQ("x", seen[longerName]);
}
