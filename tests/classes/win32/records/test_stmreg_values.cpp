/*
 * Checks what a registry stream stores in values and how it reads them back. Writing selects a
 * name, and optionally a type, collects text and stores it with one NUL on flush; reading selects
 * a value by name or index and extracts from its bytes until they end. The tests share a fixture
 * stream that is already open on the test's own key. Many values are written or checked through
 * raw registry helpers, so that a mistake made alike in reading and writing would still show.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "classes/base/stm_manip.h"
#include "classes/win32/records/stmreg.h"
#include "registry_scratch.h"

using kv_test::ValueIs;
using kv_test::WriteRawValue;

namespace {

const int kValueReadWrite = Stm_Filter_Streambuf::Readable | Stm_Filter_Streambuf::Writable;

class StmRegistryValues : public kv_test::RegistryScratchTest {
protected:
    // The base part runs first because it sets the path that Path() returns and clears old keys
    // below it. Opening the stream then creates the key.
    void SetUp() override {
        RegistryScratchTest::SetUp();
        stream.Open(HKEY_CURRENT_USER, Path());
        ASSERT_TRUE(stream.good());
    }

    // As a member it outlives TearDown, so its key may still be open when the tree is deleted; the
    // registry allows that.
    Stm_Registry stream{kValueReadWrite};
};

}  // namespace

TEST_F(StmRegistryValues, TheCounterGoesToTheDefaultValueAsTextWhateverTheType) {
    // The binary type is chosen on purpose: the default value must come out as REG_SZ all the
    // same.
    stream << Stm_RegValueType(REG_BINARY) << Stm_RegValueName("") << 5;
    stream.flush();
    EXPECT_TRUE(stream.good());
    // The length is given because a string made from the literal alone would stop before the NUL.
    EXPECT_TRUE(ValueIs(Path(), "", REG_SZ, std::string("5\0", 2)));

    int counter = 0;
    stream >> Stm_RegValueName("") >> counter;
    EXPECT_EQ(5, counter);
    EXPECT_FALSE(stream.fail());
}

TEST_F(StmRegistryValues, ARecordIsStoredAsItsFramedTextAndOneNul) {
    stream << Stm_RegValueType(REG_BINARY) << Stm_RegValueName("1") << Stm_OutVersion(1) << Stm_OutOpen
           << 42 << Stm_OutSeparator << "text" << Stm_OutClose;
    stream.flush();
    // Fifteen characters of text and the NUL make 16 bytes. The version stands in front of the
    // opening bracket.
    EXPECT_TRUE(ValueIs(Path(), "1", REG_BINARY, std::string("< 1 >(42 ,text)\0", 16)));

    int version = 0;
    int number = 0;
    char text[5] = {};
    stream >> Stm_RegValueName("1") >> Stm_InVersion(version) >> Stm_InOpen >> number >> Stm_InSeparator;
    // Read by length, because extracting a word would run on over the closing bracket.
    stream.read(text, 4);
    stream >> Stm_InClose;
    EXPECT_FALSE(stream.fail());
    EXPECT_EQ(1, version);
    EXPECT_EQ(42, number);
    EXPECT_EQ("text", std::string(text));

    // Flushing the value again replaces it.
    stream << Stm_RegValueName("1") << "(7)";
    stream.flush();
    // The new text is shorter than the old, and only its 4 bytes may be left, with no tail of the
    // 16 before.
    EXPECT_TRUE(ValueIs(Path(), "1", REG_BINARY, std::string("(7)\0", 4)));
}

TEST_F(StmRegistryValues, AReaderThatReadsPastAShortValueMeetsTheEnd) {
    ASSERT_TRUE(WriteRawValue(Path(), "text", REG_SZ, std::string("hello\0", 6)));
    // Stored without a NUL, so that a number read from it runs right up to the end of the data.
    ASSERT_TRUE(WriteRawValue(Path(), "digits", REG_BINARY, "123"));
    // Bounded reads first: a stream that repeated a short value would make an unbounded
    // reader (a number, a word) run forever.
    char buffer[100];
    stream >> Stm_RegValueName("text");
    stream.read(buffer, sizeof buffer);
    // 100 bytes are asked for and 6 exist. The short read sets eofbit and failbit, hence the clear
    // before the next value is selected.
    ASSERT_EQ(6, stream.gcount());
    EXPECT_EQ(std::string("hello\0", 6), std::string(buffer, 6));
    EXPECT_TRUE(stream.eof());
    stream.clear();
    stream >> Stm_RegValueName("digits");
    stream.read(buffer, sizeof buffer);
    ASSERT_EQ(3, stream.gcount());

    stream.clear();
    int number = 0;
    stream >> Stm_RegValueName("digits") >> number;
    EXPECT_EQ(123, number);
    // The digits were read successfully, but looking for a further one met the end. The next
    // extraction starts there, finds no digit and fails.
    EXPECT_TRUE(stream.eof());
    stream.clear();
    stream >> number;
    EXPECT_TRUE(stream.fail());
    EXPECT_TRUE(stream.eof());
}

TEST_F(StmRegistryValues, AMissingValueFailsTheExtraction) {
    int number = 9;
    // A value that does not exist acts like one without data: the end comes before the first
    // digit, which sets failbit and eofbit but not badbit.
    stream >> Stm_RegValueName("missing") >> number;
    EXPECT_TRUE(stream.fail());
    EXPECT_TRUE(stream.eof());
    EXPECT_FALSE(stream.bad());
}

TEST_F(StmRegistryValues, AValueOver1024BytesIsReadWhole) {
    std::string stored;
    // The pattern repeats every 26 bytes, which does not divide 1024: the byte at offset 1024 is
    // 'K', not 'A'. A block read twice or left out would therefore change the text.
    for (int i = 0; i < 3000; ++i) stored += static_cast<char>('A' + i % 26);
    stream << Stm_RegValueName("long") << stored;
    stream.flush();
    // No type was chosen for this stream, so the value is stored as REG_SZ.
    EXPECT_TRUE(ValueIs(Path(), "long", REG_SZ, stored + '\0'));

    // A word read runs to the end of the data, the stored NUL included.
    std::string read;
    stream >> Stm_RegValueName("long") >> read;
    EXPECT_TRUE(read == stored + '\0') << read.size() << " bytes read";
    EXPECT_TRUE(stream.eof());

    // Another value selected half-way through starts from its own beginning.
    ASSERT_TRUE(WriteRawValue(Path(), "other", REG_SZ, std::string("other\0", 6)));
    char first[100];
    stream.clear();
    stream >> Stm_RegValueName("long");
    stream.read(first, sizeof first);
    // Only 100 of 3001 bytes have been read, so bytes of the old value may still be buffered. They
    // must be dropped, or they would come out as the start of "other".
    stream >> Stm_RegValueName("other");
    stream.read(first, sizeof first);
    EXPECT_EQ(6, stream.gcount());
    EXPECT_EQ(std::string("other\0", 6), std::string(first, 6));
}

TEST_F(StmRegistryValues, SelectingByIndexVisitsEveryValue) {
    const std::map<std::string, std::string> stored = {
        {"", "2"}, {"1", "(one)"}, {"2", "(two)"}, {"Zeta", "(zeta)"}};
    for (const auto& v : stored) ASSERT_TRUE(WriteRawValue(Path(), v.first.c_str(), REG_BINARY, v.second + '\0'));
    // The values were written through another handle, so the stream is opened again before it
    // counts them.
    stream.Open(HKEY_CURRENT_USER, Path());
    ASSERT_EQ(stored.size(), stream.GetKey().GetValueCount());

    std::map<std::string, std::string> seen;
    for (int index = 0; index < static_cast<int>(stored.size()); ++index) {
        std::string text;
        stream >> Stm_RegValueIndex(index);
        // Reading up to the stored NUL also takes the NUL itself, so the stream does not reach the
        // end and stays good for the next index.
        std::getline(stream, text, '\0');
        EXPECT_FALSE(stream.fail()) << index;
        // Collected by name, because the order in which the registry lists values is not fixed;
        // comparing the maps finds a value that was missed or mixed up.
        seen[static_cast<const char*>(stream.GetValueName())] = text;
    }
    EXPECT_EQ(stored, seen);

    // Past the last value: badbit, and the value selected before stays selected.
    CString before = stream.GetValueName();
    // With four values the last index is 3, so 4 is the first one out of range.
    stream >> Stm_RegValueIndex(static_cast<int>(stored.size()));
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(-1, stream.GetErrorCode());
    EXPECT_EQ(before, stream.GetValueName());
    stream.clear();
    // A negative index is refused in the same way, here through the output operator.
    stream << Stm_RegValueIndex(-1);
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(before, stream.GetValueName());
}

TEST_F(StmRegistryValues, DeleteValueThroughTheManipulator) {
    ASSERT_TRUE(WriteRawValue(Path(), "gone", REG_BINARY, "x"));
    ASSERT_TRUE(WriteRawValue(Path(), "stays", REG_BINARY, "y"));
    stream.Open(HKEY_CURRENT_USER, Path());
    stream << Stm_RegDeleteValue("gone");
    EXPECT_TRUE(stream.good());
    EXPECT_FALSE(kv_test::ReadRawValue(Path(), "gone").exists);
    EXPECT_EQ(1u, stream.GetKey().GetValueCount());

    // The value is already gone, so deleting it again is an error, and the remaining value must
    // not be touched by it.
    stream << Stm_RegDeleteValue("gone");
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(-1, stream.GetErrorCode());
    EXPECT_TRUE(kv_test::ReadRawValue(Path(), "stays").exists);
}
