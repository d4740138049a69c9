// The resume check of a file on disk, and the announcement a sender makes of a file.
#include <gtest/gtest.h>

#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/transport/link/request_channel.h"
#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/transport/transfer/request_fileexchange_status.h"
#include "classes/win32/files/fil_file.h"
#include "classes/win32/transport/transfer/xfr_file_check.h"
#include "classes/win32/transport/transfer/xfr_file_sender.h"
#include "fil_test_folder.h"
#include "gfc_test_support.h"
#include "xfr_test_files.h"

using namespace kv_test;

namespace {

// A file that records the size of every read.
class Recording_File : public Fil_File {
public:
    // Notes the count asked for, not the count returned, and does so before forwarding, so a read
    // that comes up short or throws is still on record.
    UINT Read(void* buffer, UINT count) override {
        reads.push_back(count);
        return Fil_File::Read(buffer, count);
    }
    std::vector<UINT> reads;
};

// Deny-write sharing lets others read the file but keeps its bytes from changing while a check
// runs over it.
const UINT kReading = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;

}  // namespace

TEST(XfrFileCheck, TheCheckOfAFilesFirstBytesReadsThemIn4096BytePiecesAndLeavesThePositionAlone) {
    TestFolder folder;
    // Fixed values rather than results of ReferenceCheck, so they pin the algorithm itself:
    // CRC-16/MCRF4XX gives 0x6F91 for "123456789", and with no bytes its start value 0xFFFF comes
    // back unchanged.
    struct Case {
        std::string bytes;
        WORD check;
    } vectors[] = {{"", 0xFFFF}, {"abc", 0x61DA}, {"123456789", 0x6F91}};
    for (const Case& c : vectors) {
        SCOPED_TRACE(c.bytes);
        folder.WriteFile("v", c.bytes);
        // Lives inside the loop body so that it is closed before the next pass rewrites "v"; a
        // handle still open with kReading would deny that write.
        Fil_File file;
        ASSERT_TRUE(file.Open(folder / "v", kReading));
        EXPECT_EQ(c.check, Xfr_FileCheck(file, c.bytes.size()));
    }

    // 10000 is no multiple of 4096, so the last read must ask for the remainder only: 10000 - 2 *
    // 4096 = 1808.
    const std::string bytes = SeededBytes(10, 10000);
    folder.WriteFile("f", bytes);
    Recording_File file;
    ASSERT_TRUE(file.Open(folder / "f", kReading));
    // Starting away from 0 shows that the check seeks to the beginning by itself and afterwards
    // returns to where the caller stood.
    file.Seek64(123, CFile::begin);
    EXPECT_EQ(ReferenceCheck(bytes), Xfr_FileCheck(file, 10000));
    EXPECT_EQ((std::vector<UINT>{4096, 4096, 1808}), file.reads);
    EXPECT_EQ(123ull, file.GetPosition64().GetValue());

    // A file shorter than the length asked for: a file error, the position still kept.
    EXPECT_TRUE(ThrowsOwn<Exc_File_Error>([&] { Xfr_FileCheck(file, 10001); }));
    EXPECT_EQ(123ull, file.GetPosition64().GetValue());
}

TEST(XfrFileCheck, AResumeHoldsOnlyForAFileAtLeastAsLongWithTheSameFirstBytesAndAShorterOneIsNotRead) {
    TestFolder folder;
    const std::string bytes = SeededBytes(11, 5000);
    folder.WriteFile("f", bytes);
    Request_FileExchange_File offer;
    // The offer covers 3000 of the file's 5000 bytes; the 2000 behind them must not matter.
    offer.SetResumeFields(ReferenceCheck(bytes.substr(0, 3000)), 3000);
    Recording_File file;
    ASSERT_TRUE(file.Open(folder / "f", kReading));
    EXPECT_TRUE(offer.VerifyResume(file));

    // One flipped bit in the check, with an offset that still fits, leaves the comparison of
    // checks as the only ground for refusal.
    offer.SetResumeFields(ReferenceCheck(bytes.substr(0, 3000)) ^ 1, 3000);
    EXPECT_FALSE(offer.VerifyResume(file));

    // Drops the reads of the two verifications above, so that an empty list below speaks for the
    // next call alone.
    file.reads.clear();
    // One byte more than the file holds: the length alone has to decide, before any check is
    // computed.
    offer.SetResumeFields(ReferenceCheck(bytes), 5001);
    EXPECT_FALSE(offer.VerifyResume(file));
    EXPECT_TRUE(file.reads.empty());

    Request_FileExchange_File made;
    // SetResume works the check out from the file itself, where SetResumeFields takes it
    // ready-made.
    made.SetResume(file, 4096);
    EXPECT_EQ(ReferenceCheck(bytes.substr(0, 4096)), made.GetResumeCheck());
    EXPECT_EQ(4096ull, made.GetResumeOffset().GetValue());
}

TEST(XfrFileCheck, AFileOf4000BytesIsAnnouncedWithoutAReplyAndItsWholeCheckAndOneOf4001WithAReplyAnd1024) {
    TestFolder folder;
    const std::string bytes = SeededBytes(12, 4001);
    struct Case {
        size_t size;
        bool replyWanted;
        // How many leading bytes the announced check covers; the resume offset must give the same
        // number.
        size_t checked;
    } cases[] = {{0, false, 0}, {4000, false, 4000}, {4001, true, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        folder.WriteFile("f", bytes.substr(0, c.size));
        Fil_File file;
        ASSERT_TRUE(file.Open(folder / "f", kReading));
        Fil_File_Status status;
        ASSERT_TRUE(file.GetStatus(status));
        // Differs from the path the file was opened under, so the announcement must take its name
        // from the status and not from the file.
        status.m_fullName = "docs\\f";
        // One flag feeds both of the last arguments: folders and compression are off together,
        // then on together, and neither may alter the check or the wish for a reply.
        for (bool compress : {false, true}) {
            const Request_FileExchange_File announcement =
                Xfr_File_Sender::MakeAnnouncement(file, status, compress, compress);
            EXPECT_EQ(1, announcement.GetKind());
            EXPECT_EQ(c.replyWanted, announcement.IsReplyWanted());
            EXPECT_EQ(compress, announcement.IsWithFolders());
            EXPECT_EQ(compress ? 1 : 0, announcement.GetCompression());
            EXPECT_EQ(c.checked, announcement.GetResumeOffset().GetValue());
            EXPECT_EQ(ReferenceCheck(bytes.substr(0, c.checked)), announcement.GetResumeCheck());
            EXPECT_EQ(CString("docs\\f"), announcement.GetFileStatus().m_fullName);
            EXPECT_EQ(c.size, announcement.GetFileStatus().m_size.GetValue());
        }
    }
}

TEST(XfrFileCheck, ASenderTakesNoDataAndOnlyTheEndOfATransferAsStatus) {
    Request_Channel channel;
    Xfr_File_Sender sender(Xfr_GeneralParameters(), channel);
    // Builds the callback that looks at the caught exception. The lambda keeps only the pointer,
    // so the text must outlive it, as string literals do.
    auto described = [](const char* text) {
        return [text](Exc_Bad_Data& e) { EXPECT_NE(std::string::npos, RecordText(e).find(text)) << RecordText(e); };
    };
    // Phases 1 and 2 are refused, while phase 3 is taken below by the same sender, so a refusal
    // must leave it usable.
    for (int phase : {1, 2}) {
        Request_FileExchange_Status status(phase, 0, 1, 1);
        EXPECT_TRUE(ThrowsOwn<Exc_Bad_Data>([&] { sender.OnStatus(status); },
                                            described("Request_FX_Status received with status != eSTOP")));
    }
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Data>([&] { sender.OnData(Request_FileExchange_Data(1)); },
                                        described("Request_FX_Data received by Sender")));
    // The second argument, 5, is what the sender keeps as the receiver's state.
    sender.OnStatus(Request_FileExchange_Status(3, 5, 0, 0));
    EXPECT_EQ(5, sender.GetReceiverState());
}
