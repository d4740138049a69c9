/*
 * Exercises the byte buffer through its public calls: filling, growing, cutting, comparing, moving
 * and emptying it. Contents turns a buffer into a std::string, so length and zero bytes take part
 * in every comparison made with it. Length, capacity and data pointer are checked separately,
 * because a shorter length keeps the storage while a move or Empty(true) gives it up.
 * ThrowsOutOfRange takes the failing call, then the lowest allowed value, the highest allowed
 * value and the value attempted.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "classes/base/exc_logic.h"
#include "classes/base/gfcbuffr.h"
#include "classes/gfc_test_support.h"

using kv_test::ThrowsOutOfRange;

namespace {

// The explicit length carries embedded zero bytes into the string; building it from the pointer
// alone would stop at the first one.
std::string Contents(const Gfc_Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), static_cast<size_t>(buffer.GetLength()));
}

}  // namespace

TEST(GfcBuffer, ConstructionFromEachSource) {
    // Nothing is allocated until there are bytes to hold, so the data pointer is null and not just
    // a pointer to zero bytes.
    EXPECT_EQ(0, Gfc_Buffer().GetLength());
    EXPECT_EQ(0, Gfc_Buffer().GetCapacity());
    EXPECT_EQ(nullptr, Gfc_Buffer().GetData());
    EXPECT_EQ("abc", Contents(Gfc_Buffer("abc")));
    EXPECT_EQ("ab", Contents(Gfc_Buffer(CString("ab"))));
    // The count decides, not a terminator: 3 takes a, the zero byte and b, and leaves c out. The
    // expected string needs its own count for the same reason.
    EXPECT_EQ(std::string("a\0b", 3), Contents(Gfc_Buffer("a\0bc", 3)));
    EXPECT_EQ("xxxx", Contents(Gfc_Buffer('x', 4)));
    // Two wide characters: four bytes, low byte first, no terminator.
    EXPECT_EQ(std::string("h\0\x01\x20", 4), Contents(Gfc_Buffer(L"h\x2001")));
    Gfc_Buffer copy(Gfc_Buffer("copy"));
    EXPECT_EQ("copy", Contents(copy));
}

TEST(GfcBuffer, AssignmentAndAppending) {
    Gfc_Buffer buffer("first");
    // Self-assignment must not release or overwrite the bytes before they are read.
    buffer = buffer;
    EXPECT_EQ("first", Contents(buffer));
    buffer = "x";
    EXPECT_EQ("x", Contents(buffer));
    buffer += 'y';
    // A wide character goes in as two bytes, 0x7A and 0x00, so x, y and z make a length of 4.
    buffer += L"z";
    EXPECT_EQ(std::string("xyz\0", 4), Contents(buffer));
    buffer = L"w";
    EXPECT_EQ(std::string("w\0", 2), Contents(buffer));
    buffer.Append("12", 2);
    // The literal is split because "\012" in one piece would be read as a single octal escape.
    EXPECT_EQ(std::string("w\0" "12", 4), Contents(buffer));
}

TEST(GfcBuffer, CopiesFromItsOwnStorage) {
    // Eight bytes fill whole blocks of 4, so adding eight more cannot fit in the old storage.
    Gfc_Buffer buffer("abcdefgh");
    // Appending its own bytes grows (and moves) the storage the source lies in.
    buffer.Append(buffer.GetData(), buffer.GetLength());
    EXPECT_EQ("abcdefghabcdefgh", Contents(buffer));
    // Source bytes 2 to 5 overlap target bytes 0 to 3, so the copy has to cope with overlapping
    // ranges.
    buffer.Assign(buffer.GetData() + 2, 4);
    EXPECT_EQ("cdef", Contents(buffer));
}

TEST(GfcBuffer, MovingHandsTheStorageOverAndLeavesTheSourceEmpty) {
    Gfc_Buffer source("moved bytes");
    // The 11 bytes would fit in 12, so a capacity of 64 after the move shows that the storage
    // itself changed hands.
    source.Reserve(64);
    const unsigned char* storage = source.GetData();

    Gfc_Buffer constructed(std::move(source));
    EXPECT_EQ(storage, constructed.GetData());  // taken over, not copied
    EXPECT_EQ("moved bytes", Contents(constructed));
    EXPECT_EQ(64, constructed.GetCapacity());
    EXPECT_EQ(0, source.GetLength());
    EXPECT_EQ(0, source.GetCapacity());
    EXPECT_EQ(nullptr, source.GetData());
    // The emptied source is an ordinary buffer again.
    source.Append("again", 5);
    EXPECT_EQ("again", Contents(source));

    Gfc_Buffer assigned("old contents");
    assigned = std::move(constructed);
    EXPECT_EQ(storage, assigned.GetData());
    EXPECT_EQ("moved bytes", Contents(assigned));
    EXPECT_EQ(nullptr, constructed.GetData());
    EXPECT_EQ(0, constructed.GetLength());

    // Moving through a reference makes source and target the same object; emptying the source
    // after the move would lose the bytes here.
    Gfc_Buffer& self = assigned;
    assigned = std::move(self);
    EXPECT_EQ("moved bytes", Contents(assigned));

    Gfc_Buffer other("xy");
    // Swap exchanges the storage pointers, so the block first reserved for source now belongs to
    // other.
    assigned.Swap(other);
    EXPECT_EQ("xy", Contents(assigned));
    EXPECT_EQ(storage, other.GetData());
    EXPECT_EQ("moved bytes", Contents(other));
}

TEST(GfcBuffer, ReserveRoundsUpToFourAndNeverShrinks) {
    Gfc_Buffer buffer;
    buffer.Reserve(5);
    EXPECT_EQ(8, buffer.GetCapacity());
    const unsigned char* storage = buffer.GetData();
    // A request within the capacity must not reallocate, so pointers taken earlier stay valid.
    buffer.Reserve(8);
    EXPECT_EQ(8, buffer.GetCapacity());
    EXPECT_EQ(storage, buffer.GetData());
    buffer.Reserve(2);
    EXPECT_EQ(8, buffer.GetCapacity());
    buffer = "abc";
    buffer.Reserve(13);
    EXPECT_EQ(16, buffer.GetCapacity());
    EXPECT_EQ("abc", Contents(buffer));
    // Growth is exact: one more byte past a full buffer gives the next multiple of 4.
    Gfc_Buffer full('a', 8);
    EXPECT_EQ(8, full.GetCapacity());
    full += 'b';
    EXPECT_EQ(12, full.GetCapacity());
}

TEST(GfcBuffer, GetAtChecksTheIndex) {
    const Gfc_Buffer buffer("abc");
    EXPECT_EQ('a', buffer.GetAt(0));
    EXPECT_EQ('c', buffer.GetAt(2));
    // The upper limit is the last valid index, length - 1. For an empty buffer that gives 0 to -1,
    // a range no index can meet.
    EXPECT_TRUE(ThrowsOutOfRange([&] { buffer.GetAt(3); }, 0, 2, 3));
    EXPECT_TRUE(ThrowsOutOfRange([&] { buffer.GetAt(-1); }, 0, 2, -1));
    EXPECT_TRUE(ThrowsOutOfRange([] { Gfc_Buffer().GetAt(0); }, 0, -1, 0));
}

TEST(GfcBuffer, IndexPastTheEndLengthens) {
    Gfc_Buffer buffer;
    // Writing at index 10 makes the length 11, and the capacity rounds up to 12.
    buffer[10] = 'z';
    EXPECT_EQ(11, buffer.GetLength());
    EXPECT_EQ(12, buffer.GetCapacity());
    EXPECT_EQ('z', buffer.GetAt(10));
    buffer[0] = 'a';
    EXPECT_EQ(11, buffer.GetLength());
    // The non-const operator grows instead of refusing a high index, so its reported upper limit
    // is INT_MAX and not the length.
    EXPECT_TRUE(ThrowsOutOfRange([&] { buffer[-1]; }, 0, INT_MAX, -1));
    EXPECT_EQ(11, buffer.GetLength());
}

TEST(GfcBuffer, RemoveClosesTheGap) {
    Gfc_Buffer buffer("abcdef");
    // The arguments are a start and a count: from index 1, two bytes go, b and c.
    buffer.Remove(1, 2);
    EXPECT_EQ("adef", Contents(buffer));
    buffer.Remove(buffer.GetLength() - 1, 1);
    EXPECT_EQ("ade", Contents(buffer));
    buffer.Remove(1, 0);
    EXPECT_EQ("ade", Contents(buffer));
    // The limits describe whichever argument failed. With 3 bytes, a count from index 0 may be at
    // most 3 and from index 1 at most 2, while a start must lie in 0 to 2 even when the count is
    // 0.
    EXPECT_TRUE(ThrowsOutOfRange([&] { buffer.Remove(0, 4); }, 0, 3, 4));
    EXPECT_TRUE(ThrowsOutOfRange([&] { buffer.Remove(1, -1); }, 0, 2, -1));
    EXPECT_TRUE(ThrowsOutOfRange([&] { buffer.Remove(3, 0); }, 0, 2, 3));
    EXPECT_TRUE(ThrowsOutOfRange([&] { buffer.Remove(-1, 1); }, 0, 2, -1));
    EXPECT_EQ("ade", Contents(buffer));
    buffer.Remove(0, buffer.GetLength());
    EXPECT_EQ(0, buffer.GetLength());
}

TEST(GfcBuffer, CompareOrdersByLengthThenUnsignedBytes) {
    const struct {
        std::string mine, other;
        int order;
    } cases[] = {
        {"zz", "aaa", -1},              // the shorter is less, whatever the bytes
        {"aaa", "zz", 1},
        {"ab", "ac", -1},               // 0x62 against 0x63
        {"ac", "ab", 1},
        {"a\x80", "a\x7f", 1},          // bytes are unsigned
        {"ab", "ab", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mine + " / " + c.other);
        // Sizes are passed explicitly, so the empty case gives a length of 0 and no byte relies on
        // a terminator.
        Gfc_Buffer buffer(c.mine.data(), static_cast<int>(c.mine.size()));
        EXPECT_EQ(c.order, buffer.Compare(c.other.data(), static_cast<int>(c.other.size())));
    }
}

TEST(GfcBuffer, DirectFillThroughGetBufferAndSetLength) {
    Gfc_Buffer buffer("ab");
    // GetBuffer only makes room: 6 rounds to a capacity of 8 while the length stays 2. The caller
    // writes the new bytes and then has to call SetLength for them to count.
    unsigned char* storage = buffer.GetBuffer(6);
    EXPECT_EQ(8, buffer.GetCapacity());
    EXPECT_EQ(2, buffer.GetLength());
    std::memcpy(storage + 2, "cdef", 4);
    buffer.SetLength(6);
    EXPECT_EQ("abcdef", Contents(buffer));
    buffer.SetLength(buffer.GetCapacity());
    EXPECT_EQ(8, buffer.GetLength());
    // SetLength never allocates here, so its limit is the capacity of 8; a larger length needs
    // GetBuffer or Reserve first.
    EXPECT_TRUE(ThrowsOutOfRange([&] { buffer.SetLength(9); }, 0, 8, 9));
    EXPECT_TRUE(ThrowsOutOfRange([&] { buffer.SetLength(-1); }, 0, 8, -1));
    EXPECT_EQ(8, buffer.GetLength());
    // A minimum within the length leaves the storage alone.
    EXPECT_EQ(storage, buffer.GetBuffer(3));
}

TEST(GfcBuffer, EmptyKeepsOrFreesTheStorage) {
    Gfc_Buffer buffer("abcdef");
    buffer.Empty();
    EXPECT_EQ(0, buffer.GetLength());
    EXPECT_EQ(8, buffer.GetCapacity());
    EXPECT_NE(nullptr, buffer.GetData());
    buffer.Empty(true);
    EXPECT_EQ(0, buffer.GetCapacity());
    EXPECT_EQ(nullptr, buffer.GetData());
    // Freeing twice must do no harm, and the next assignment allocates afresh.
    buffer.Empty(true);
    buffer = "again";
    EXPECT_EQ("again", Contents(buffer));
}
