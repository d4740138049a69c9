// The receiving side's chain on its own threads behind the thread that hands it the blocks:
// many blocks of a compressed file arrive whole and in order, a stage that fails ends the file
// with the failure's status at the file's next request (not at its end), and a lost link or a
// failure ends the stages' threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/base/ftr_filter.h"
#include "classes/transport/datapath/ftr_compression_filter.h"
#include "support/throws_own.h"
#include "support/wait.h"
#include "xfr_receiver_fixture.h"
#include "xfr_test_files.h"

using namespace kv_test;

namespace {

// A stage in the virus stage's place: passes the data on, taking `delayMs` for each write,
// and fails with a file error at write number `failAt` (from 1; 0: never). It keeps a handle
// of the thread that runs it.
class Watched_Stage : public Ftr_PushFilter {
public:
    ~Watched_Stage() override {
        if (thread) ::CloseHandle(thread);
    }
    void Reset(const int&) override { writes = 0; }
    void Flush(const int& commit, const int& propagate) override {
        if (propagate && GetPushNext()) GetPushNext()->Flush(commit, propagate);
    }
    int Write(const void* data, int length) override {
        if (!thread)
            ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &thread, SYNCHRONIZE,
                              FALSE, 0);
        const int number = ++writes;
        if (delayMs) ::Sleep(delayMs);
        if (number == failAt) {
            EXC_THROW(new Exc_File_Error(CFileException::diskFull, "stage", 112));
        }
        return GetPushNext()->Write(data, length);
    }
    // The thread that ran it has ended.
    bool ThreadEnded() const { return thread && ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }

    HANDLE thread = nullptr;
    std::atomic<int> writes{0};
    int failAt = 0;
    DWORD delayMs = 0;
};

std::string CompressedForm(const std::string& bytes) {
    class Sink : public Ftr_PushFilter {
    public:
        int Write(const void* data, int length) override {
            bytes.append(static_cast<const char*>(data), static_cast<size_t>(length));
            return length;
        }
        void Reset(const int&) override {}
        void Flush(const int&, const int&) override {}
        std::string bytes;
    } sink;
    Ftr_Compression_Filter compress(Ftr_Compression_Filter::eCompress, &sink);
    compress.Write(bytes.data(), static_cast<int>(bytes.size()));
    compress.Flush(1, 1);
    return sink.bytes;
}

}  // namespace

TEST_F(XfrReceiverTest, ManyBlocksOfACompressedFileArriveWholeAndInOrder) {
    // Text that compresses and random bytes that grow, in turns: the decompressor's output
    // comes in pieces of every size.
    std::string bytes;
    for (unsigned seed = 1; bytes.size() < (3u << 20); ++seed)
        bytes += seed % 2 ? SeededText(seed, 100000 + seed * 977) : SeededBytes(seed, 50000 + seed * 331);
    const std::string travels = CompressedForm(bytes);
    Request_FileExchange_File announcement = Announcement("many.bin", bytes, kSent);
    announcement.SetCompression(1);
    Hand(announcement);
    EXPECT_EQ("reply 2", peer.Take());
    size_t blocks = 0;
    for (size_t at = 0; at < travels.size(); at += 4096, ++blocks) {
        Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
        block.SetData(travels.data() + at, static_cast<int>(std::min<size_t>(4096, travels.size() - at)));
        Hand(block);
    }
    EXPECT_GT(blocks, 400u);
    End(3);
    EXPECT_EQ("confirm 3", peer.Take());
    EXPECT_TRUE(HoldsAt(box + "\\many.bin", bytes, kSent));
}

// The stage fails at its fifth write while the sender goes on sending: the next block handed
// after it failed ends the file with 8 and tells the sender, with most of the file's blocks
// and its end block still to come; the stage's thread ends.
TEST_F(XfrReceiverTest, AFailedStageEndsTheFileWithItsStatusAtTheNextRequestAndItsThreadEnds) {
    const std::string bytes = SeededBytes(9, 400 * 4096);
    settings.m_virusFilter = true;
    settings.m_keepPartialFile = true;
    Watched_Stage stage;
    stage.failAt = 5;
    Receiver().SetVirusStage(&stage);
    Request_FileExchange_File announcement = Announcement("f", bytes, kSent);
    Hand(announcement);
    EXPECT_EQ("reply 2", peer.Take());
    size_t handed = 0;
    for (; handed < 5; ++handed) {
        Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
        block.SetData(bytes.data() + handed * 4096, 4096);
        Hand(block);
    }
    // The stage's thread ends at the failure by itself, with no request after it.
    ASSERT_TRUE(WaitUntil([&] { return stage.ThreadEnded(); })) << "the decompressing stage's thread ended";
    Request_FileExchange_Data next(Request_FileExchange_Data::DataBlock);
    next.SetData(bytes.data() + handed * 4096, 4096);
    EXPECT_TRUE(ThrowsOwn<Exc_File_Error>([&] { Hand(next); }));
    EXPECT_TRUE(Receiver().HasEnded());
    EXPECT_EQ(8, Receiver().GetFinalStatus());
    EXPECT_EQ("end 8", peer.Take());
    const auto results = Receiver().GetResults();
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(8, results[0].status);
    // What passed the stage before it failed is the partial file; nothing after the failure.
    EXPECT_TRUE(HoldsAt(box + "\\f.partial", bytes.substr(0, 4 * 4096), kSent));
}

// The link goes while the stages hold blocks (the stage in the middle is slow): the side ends
// with 7, the file kept holds every byte handed to it, and the stages' threads end.
TEST_F(XfrReceiverTest, ALostLinkEndsTheStagesKeepingWhatTheyHeld) {
    const std::string bytes = SeededBytes(10, 200 * 4096);
    settings.m_virusFilter = true;
    settings.m_keepPartialFile = true;
    Watched_Stage stage;
    stage.delayMs = 5;
    Receiver().SetVirusStage(&stage);
    Request_FileExchange_File announcement = Announcement("f", bytes, kSent);
    Hand(announcement);
    const size_t handed = 60;
    for (size_t i = 0; i < handed; ++i) {
        Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
        block.SetData(bytes.data() + i * 4096, 4096);
        Hand(block);
    }
    EXPECT_LT(stage.writes.load(), static_cast<int>(handed)) << "the stages hold blocks when the link goes";
    Receiver().ConnectionLost();
    EXPECT_TRUE(stage.ThreadEnded());
    EXPECT_EQ(7, Receiver().GetFinalStatus());
    EXPECT_EQ("reply 2", peer.Take());
    EXPECT_TRUE(HoldsAt(box + "\\f.partial", bytes.substr(0, handed * 4096), kSent));
}
