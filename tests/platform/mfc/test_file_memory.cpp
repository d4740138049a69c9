/*
 * Exercises CMemFile, a CFile that keeps its bytes in a memory block: how the block grows, what
 * seeks and length changes do to the contents, and who owns the block after it is attached or
 * detached. Two helpers serve the tests, one turning a thrown CFileException into its cause, the
 * other reading the whole file back. Reading back moves the position to the end, so checks on the
 * position come before it.
 */
#include <gtest/gtest.h>
#include <afx.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Shows how far the block has grown.
class InspectedMemFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    // The capacity of the block, as opposed to GetLength, which counts the bytes in use; the base
    // class keeps it protected.
    DWORD BlockSize() const { return m_nBufferSize; }
};

// Gives the cause of a refused seek, or -1 when the seek went through; no cause has that value.
int SeekFailure(CFile& file, LONG offset, UINT from) {
    try {
        file.Seek(offset, from);
    } catch (CFileException* e) {
        const int cause = e->m_cause;
        // MFC exceptions are thrown by pointer and must be released with Delete, so the cause is
        // copied out first.
        e->Delete();
        return cause;
    }
    return -1;
}

std::string ReadAll(CFile& file) {
    file.SeekToBegin();
    std::string bytes(file.GetLength(), '\0');
    // Cut to the count Read returned, so a short read shows up as a shorter string instead of
    // trailing zeros.
    bytes.resize(file.Read(&bytes[0], static_cast<UINT>(bytes.size())));
    return bytes;
}

}  // namespace

TEST(MemFile, GrowsInSteps) {
    // With a step of 16 the capacity is the length rounded up: 10 bytes take 16, 20 take 32 and 41
    // take 48.
    InspectedMemFile file(16);
    EXPECT_EQ(0u, file.GetLength());
    EXPECT_EQ(0u, file.BlockSize());
    file.Write("0123456789", 10);
    EXPECT_EQ(16u, file.BlockSize());
    file.Write("abcdefghij", 10);
    EXPECT_EQ(32u, file.BlockSize());
    file.Write("ABCDEFGHIJKLMNOPQRSTU", 21);
    EXPECT_EQ(48u, file.BlockSize());
    EXPECT_EQ(41u, file.GetLength());
    EXPECT_EQ(41u, file.GetPosition());
    EXPECT_EQ("0123456789abcdefghijABCDEFGHIJKLMNOPQRSTU", ReadAll(file));
    EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CFile)));
    EXPECT_EQ(CFile::hFileNull, file.m_hFile);
}

TEST(MemFile, SeeksReadsAndSetsTheLength) {
    CMemFile file;
    file.Write("hello world", 11);
    EXPECT_EQ(6, file.Seek(-5, CFile::end));
    char buffer[16];
    EXPECT_EQ(5u, file.Read(buffer, sizeof buffer));
    EXPECT_EQ("world", std::string(buffer, 5));
    EXPECT_EQ(0u, file.Read(buffer, sizeof buffer));

    // Both targets lie one byte before the start: -1 directly, and 11 - 12 = -1 from the end.
    EXPECT_EQ(CFileException::badSeek, SeekFailure(file, -1, CFile::begin));
    EXPECT_EQ(CFileException::badSeek, SeekFailure(file, -12, CFile::end));
    EXPECT_EQ(11u, file.GetPosition());  // a refused seek leaves the position alone

    // Writing past the end fills the gap with zeros.
    EXPECT_EQ(13, file.Seek(2, CFile::current));
    file.Write("!", 1);
    EXPECT_EQ(std::string("hello world\0\0!", 14), ReadAll(file));

    // The position stood at 14 after the read, so the cut has to pull it back to the new end.
    file.SetLength(5);
    EXPECT_EQ(5u, file.GetPosition());
    EXPECT_EQ("hello", ReadAll(file));
    // Bytes 5 and 6 held a space and a 'w' before the cut; growing again must give zeros, not the
    // old text.
    file.SetLength(7);
    EXPECT_EQ(std::string("hello\0\0", 7), ReadAll(file));

    CFileStatus status;
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(7, status.m_size);
}

// Without a growth step the attached block counts as full content at once, and since it lives on
// the stack the file must not free it.
TEST(MemFile, AFixedAttachedBlockNeitherGrowsNorIsFreed) {
    BYTE block[8];
    memcpy(block, "abcdefgh", 8);
    CMemFile file(block, sizeof block);
    EXPECT_EQ(8u, file.GetLength());
    char buffer[4];
    EXPECT_EQ(4u, file.Read(buffer, 4));
    EXPECT_EQ("abcd", std::string(buffer, 4));
    file.Write("XY", 2);
    EXPECT_EQ(0, memcmp(block, "abcdXYgh", 8));  // written in place

    // The position is 6, so three bytes would end at 9 in a block of 8. The write is refused as a
    // whole: not even the two bytes that would fit are stored.
    try {
        file.Write("123", 3);
        ADD_FAILURE() << "a write past a fixed block must be refused";
    } catch (CFileException* e) {
        EXPECT_EQ(CFileException::diskFull, e->m_cause);
        e->Delete();
    }
    EXPECT_EQ(0, memcmp(block, "abcdXYgh", 8));
    EXPECT_EQ(block, file.Detach());
    EXPECT_EQ(0u, file.GetLength());
}

// A growth step turns the attached block into mere capacity: the length starts at 0 and writes
// overwrite the caller's bytes from the front.
TEST(MemFile, AGrowingAttachedBlockStartsEmptyAndKeepsTheCallersBlock) {
    BYTE block[4] = {'w', 'x', 'y', 'z'};
    InspectedMemFile file(block, sizeof block, 8);
    EXPECT_EQ(0u, file.GetLength());
    file.Write("12", 2);
    EXPECT_EQ(0, memcmp(block, "12yz", 4));
    // 2 + 4 = 6 bytes no longer fit in 4, so the contents move to a new block of one step, 8
    // bytes.
    file.Write("3456", 4);
    EXPECT_EQ(8u, file.BlockSize());
    EXPECT_EQ("123456", ReadAll(file));
    BYTE* grown = file.Detach();
    ASSERT_NE(nullptr, grown);
    EXPECT_NE(block, grown);
    EXPECT_EQ(0, memcmp(grown, "123456", 6));
    // The grown block came from the file's own allocation, and after Detach the caller has to free
    // it.
    free(grown);
}

TEST(MemFile, DetachHandsTheBlockOver) {
    CMemFile file;
    file.Write("data", 4);
    BYTE* block = file.Detach();
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0, memcmp(block, "data", 4));
    EXPECT_EQ(0u, file.GetLength());
    EXPECT_EQ(0u, file.GetPosition());
    free(block);
    file.Write("again", 5);  // the file starts over with a block of its own
    EXPECT_EQ("again", ReadAll(file));
    file.Close();
    EXPECT_EQ(0u, file.GetLength());
}

TEST(MemFile, GivesDirectAccessToItsBlock) {
    CMemFile file;
    EXPECT_EQ(UINT(CFile::bufferDirect), file.GetBufferPtr(CFile::bufferCheck));
    void* start = nullptr;
    void* limit = nullptr;
    ASSERT_EQ(6u, file.GetBufferPtr(CFile::bufferWrite, 6, &start, &limit));
    memcpy(start, "direct", 6);
    // Bytes copied through the pointer count only once committed; the commit advances the position
    // and the length. The read below needs no such step, as it moves the position itself.
    file.GetBufferPtr(CFile::bufferCommit, 6);
    EXPECT_EQ(6u, file.GetLength());
    file.SeekToBegin();
    EXPECT_EQ(3u, file.GetBufferPtr(CFile::bufferRead, 3, &start, &limit));
    EXPECT_EQ("dir", std::string(static_cast<char*>(start), 3));
    EXPECT_EQ(3u, file.GetPosition());
}

TEST(MemFile, HasNoHandleToLockOrDuplicate) {
    CMemFile file;
    file.Write("x", 1);
    // True only for CNotSupportedException; another MFC exception, or none, gives false.
    const auto notSupported = [](auto operation) {
        try {
            operation();
        } catch (CException* e) {
            const bool kind = e->IsKindOf(RUNTIME_CLASS(CNotSupportedException));
            e->Delete();
            return kind;
        }
        return false;
    };
    EXPECT_TRUE(notSupported([&] { file.LockRange(0, 1); }));
    EXPECT_TRUE(notSupported([&] { file.UnlockRange(0, 1); }));
    EXPECT_TRUE(notSupported([&] { delete file.Duplicate(); }));
}
