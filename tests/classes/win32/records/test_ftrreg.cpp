/*
 * Exercises a pipeline stage that gathers written bytes and stores them as one registry value on a
 * flush, and hands a stored value back in pieces until a read returns 0. A test opens the stage on
 * a scratch key, selects a value by name, then writes and flushes or reads, and compares the
 * result with the raw registry content. The selected name, its type and the pending bytes live in
 * the stage, so the order of these calls decides what is stored and where. The last test links a
 * recording stage behind it to watch what passes through in bypass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/win32/records/ftrreg.h"
#include "registry_scratch.h"

using kv_test::ValueIs;
using kv_test::WriteRawValue;

namespace {

class FtrRegistry : public kv_test::RegistryScratchTest {
protected:
    void OpenScratch() {
        filter.Open(HKEY_CURRENT_USER, Path(), nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr);
    }
    // The length comes from the string, so no terminating NUL is handed over; a NUL found in the
    // registry afterwards was added by the flush.
    void Write(const std::string& text) { filter.Write(text.data(), static_cast<int>(text.size())); }
    // The sizes of successive reads of at most maximum bytes, up to and including the first 0.
    std::vector<int> ReadSizes(int maximum, std::string* data = nullptr) {
        std::vector<int> sizes;
        std::vector<char> buffer(maximum);
        // The cap keeps a stage that never reports its end from hanging the test; the list then
        // lacks its closing 0, which the callers' checks on the sizes catch.
        for (int guard = 0; guard < 100; ++guard) {
            int count = filter.Read(buffer.data(), maximum);
            sizes.push_back(count);
            if (data) data->append(buffer.data(), count);
            if (count == 0) break;
        }
        return sizes;
    }

    // GoogleTest builds a new fixture for each test, so no name, type or pending byte carries over
    // from another test.
    Ftr_Registry filter;
};

}  // namespace

TEST_F(FtrRegistry, AFlushStoresTheWrittenBytesAndOneNul) {
    OpenScratch();
    filter.SetValueType(REG_BINARY);
    filter.SetValueName("1");
    Write("< 1 >(42 ,");
    Write("text)");
    // Nothing reaches the registry before the flush.
    EXPECT_FALSE(kv_test::ReadRawValue(Path(), "1").exists);
    filter.Flush(0, 1);
    // The explicit length is needed because the literal holds a NUL: 10 bytes from the first
    // write, 5 from the second and the NUL make 16.
    EXPECT_TRUE(ValueIs(Path(), "1", REG_BINARY, std::string("< 1 >(42 ,text)\0", 16)));

    // A second flush of the same value replaces it whole.
    Write("short");
    filter.Flush(0, 1);
    EXPECT_TRUE(ValueIs(Path(), "1", REG_BINARY, std::string("short\0", 6)));
    EXPECT_EQ(1u, filter.GetKey().GetValueCount());
}

TEST_F(FtrRegistry, TheDefaultValueIsAlwaysText) {
    OpenScratch();
    filter.SetValueType(REG_BINARY);
    filter.SetValueName("");
    Write("5");
    // The binary type set above gives way to REG_SZ for the unnamed value, and the NUL is added
    // with a second argument of 0 as well as 1.
    filter.Flush(0, 0);
    EXPECT_TRUE(ValueIs(Path(), "", REG_SZ, std::string("5\0", 2)));
}

TEST_F(FtrRegistry, SelectingAValueDropsUnflushedWrites) {
    OpenScratch();
    filter.SetValueName("a");
    Write("lost");
    filter.SetValueName("b");
    Write("kept");
    filter.Flush(0, 1);
    EXPECT_FALSE(kv_test::ReadRawValue(Path(), "a").exists);
    // No type was set in this test, so the value is stored as REG_SZ.
    EXPECT_TRUE(ValueIs(Path(), "b", REG_SZ, std::string("kept\0", 5)));
}

TEST_F(FtrRegistry, AShortValueIsReadOnceThenTheDataEnds) {
    ASSERT_TRUE(WriteRawValue(Path(), "counter", REG_SZ, std::string("12\0", 3)));
    ASSERT_TRUE(WriteRawValue(Path(), "bare", REG_BINARY, "xyz"));
    OpenScratch();
    const struct {
        const char* name;
        std::string data;
    } cases[] = {{"counter", std::string("12\0", 3)}, {"bare", "xyz"}, {"missing", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        filter.SetValueName(c.name);
        // The size counts a stored NUL, so "counter" gives 3; a value that does not exist gives 0
        // instead of throwing.
        EXPECT_EQ(static_cast<int>(c.data.size()), filter.GetValueSize());
        std::string data;
        std::vector<int> sizes = ReadSizes(1024, &data);
        EXPECT_EQ(c.data, data);
        EXPECT_EQ(0, sizes.back());
        // "counter" and "bare" give the sizes 3 and 0, the missing value a single 0.
        EXPECT_LE(sizes.size(), 2u);
        // The end stays the end.
        char byte;
        EXPECT_EQ(0, filter.Read(&byte, 1));
    }
}

TEST_F(FtrRegistry, ALongValueIsHandedOutInPiecesOfTheAskedSize) {
    std::string stored;
    // A piece of 1024 letters is no multiple of 26 (the remainder is 10), so a piece repeated or
    // left out would shift the letters and fail the comparison.
    for (int i = 0; i < 3000; ++i) stored += static_cast<char>('a' + i % 26);
    ASSERT_TRUE(WriteRawValue(Path(), "long", REG_BINARY, stored));
    OpenScratch();
    filter.SetValueName("long");
    EXPECT_EQ(3000, filter.GetValueSize());
    std::string data;
    EXPECT_EQ((std::vector<int>{1024, 1024, 952, 0}), ReadSizes(1024, &data));
    EXPECT_EQ(stored, data);

    // Selecting a value empties the cache: the same value starts again, another one is read
    // from its own start.
    filter.SetValueName("long");
    char first[10];
    ASSERT_EQ(10, filter.Read(first, 10));
    EXPECT_EQ(stored.substr(0, 10), std::string(first, 10));
    ASSERT_TRUE(WriteRawValue(Path(), "other", REG_BINARY, "other data"));
    // Only 10 of the 3000 bytes have been read here, so leftovers of "long" would show up in the
    // next read if they were kept.
    filter.SetValueName("other");
    data.clear();
    ReadSizes(1024, &data);
    EXPECT_EQ("other data", data);
}

TEST_F(FtrRegistry, AReadAfterAFlushSeesTheStoredValue) {
    OpenScratch();
    filter.SetValueName("v");
    Write("first");
    filter.Flush(0, 1);
    std::string data;
    ReadSizes(1024, &data);
    EXPECT_EQ(std::string("first\0", 6), data);
    Write("second");
    // The reads before this reached the end of the value; the flush must undo that state too, as
    // the name is not selected again.
    filter.Flush(0, 1);
    data.clear();
    ReadSizes(1024, &data);
    EXPECT_EQ(std::string("second\0", 7), data);
}

TEST_F(FtrRegistry, OpenCreatesTheKeyWithItsParents) {
    filter.Open(HKEY_CURRENT_USER, Path("Table\\Qualifier"), nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr);
    EXPECT_TRUE(kv_test::HasNullAccessList(Path("Table")));
    EXPECT_TRUE(kv_test::HasNullAccessList(Path("Table\\Qualifier")));
    EXPECT_EQ(Path("Table\\Qualifier"), filter.GetKey().GetPath());
}

TEST_F(FtrRegistry, RegistryErrorsThrowTheirCode) {
    // The test needs a handle that is not an open key. The inner cast widens the number to pointer
    // size before it becomes a handle.
    const HKEY noRoot = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x12345678));
    try {
        filter.Open(noRoot, "x", nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr);
        ADD_FAILURE() << "nothing thrown";
    } catch (Exc_Bad_System_Call* e) {
        EXPECT_EQ(ERROR_INVALID_HANDLE, e->GetPrimaryError());
        // The exception is thrown as a pointer, so whoever catches it must release it.
        e->Delete();
    }

    // A failed flush keeps what was written, without the NUL, for the next attempt.
    filter.SetValueName("v");
    // Writing without an open key only gathers bytes; the error appears at the flush.
    Write("kept");
    try {
        filter.Flush(0, 1);
        ADD_FAILURE() << "nothing thrown";
    } catch (Exc_Bad_System_Call* e) {
        EXPECT_EQ(ERROR_INVALID_HANDLE, e->GetPrimaryError());
        e->Delete();
    }
    // Opening must leave the selected name and the pending bytes alone, since the flush below
    // stores "kept" under "v" without a new write.
    OpenScratch();
    filter.Flush(0, 1);
    EXPECT_TRUE(ValueIs(Path(), "v", REG_SZ, std::string("kept\0", 5)));

    filter.Close();
    // Closing a stage that is already closed must do no harm.
    filter.Close();
    EXPECT_FALSE(filter.GetKey().IsOpen());
}

// A stage that keeps what is written to it and hands out what it was given to read.
class Recording_Stage : public Ftr_Filter {
public:
    int Write(const void* data, int length) override {
        written.append(static_cast<const char*>(data), static_cast<std::size_t>(length));
        return length;
    }
    int Read(void* buffer, int maximum) override {
        // Once everything is handed out the count is 0, which readers take as the end of the data.
        const int count = std::min(maximum, static_cast<int>(toRead.size()));
        toRead.copy(static_cast<char*>(buffer), static_cast<std::size_t>(count));
        toRead.erase(0, static_cast<std::size_t>(count));
        return count;
    }
    std::string written;
    std::string toRead;
};

TEST_F(FtrRegistry, BypassedItPassesDataUntouchedAndStoresNothing) {
    OpenScratch();
    ASSERT_TRUE(WriteRawValue(Path(), "1", REG_BINARY, std::string("stored\0", 7)));
    Recording_Stage next;
    // The NUL and the 0xff byte would reveal a stage that treats the data as text or stops at a
    // NUL.
    next.toRead = std::string("from below\0\xff", 12);
    filter.SetPushNext(&next);
    filter.SetPullNext(&next);
    filter.SetValueType(REG_BINARY);
    filter.SetValueName("1");
    filter.SetBypass(1);

    const std::string bytes("a\0b\xfe ,(c)", 9);
    EXPECT_EQ(9, filter.Write(bytes.data(), 9));
    filter.Flush(1, 1);
    // Equality also shows that the flush passed no NUL of its own down the chain.
    EXPECT_EQ(bytes, next.written);
    char buffer[32];
    EXPECT_EQ(5, filter.Read(buffer, 5));
    EXPECT_EQ(7, filter.Read(buffer + 5, 32));
    EXPECT_EQ(std::string("from below\0\xff", 12), std::string(buffer, 12));
    EXPECT_EQ(0, filter.Read(buffer, 32));
    // The value is neither replaced nor read.
    EXPECT_TRUE(ValueIs(Path(), "1", REG_BINARY, std::string("stored\0", 7)));
    EXPECT_EQ(1u, kv_test::ValueCount(Path()));

    // Back in the chain, the stage stores again.
    filter.SetBypass(0);
    // The name and type selected before the bypass still hold, so this goes to "1" as REG_BINARY.
    Write("own");
    filter.Flush(0, 0);
    EXPECT_TRUE(ValueIs(Path(), "1", REG_BINARY, std::string("own\0", 4)));
    // Outside bypass the written bytes end in the registry, and the next stage receives nothing
    // more.
    EXPECT_EQ(bytes, next.written);
}
