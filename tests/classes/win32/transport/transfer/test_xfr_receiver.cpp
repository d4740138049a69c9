// The receiving side fed by hand: where a file is written while it arrives and where it ends
// up, what it decides for a file it holds already, how it closes an interrupted file, and how
// it ends on what it cannot take.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/ftr_filter.h"
#include "gfc_test_support.h"
#include "link_mux_test_support.h"
#include "xfr_receiver_fixture.h"
#include "xfr_test_files.h"

using namespace kv_test;

namespace {

// The receive folder's names other than the temporary files being written.
std::vector<std::string> Kept(const std::vector<std::string>& names) {
    std::vector<std::string> kept;
    for (const std::string& name : names)
        if (name.compare(0, 3, "kvr") != 0) kept.push_back(name);
    return kept;
}

// A virus stage that finds a virus in the third block it is given.
class Third_Block_Virus : public Ftr_PushFilter {
public:
    void Reset(const int&) override { m_blocks = 0; }
    void Flush(const int& commit, const int& propagate) override {
        if (propagate && GetPushNext()) GetPushNext()->Flush(commit, propagate);
    }
    int Write(const void* data, int length) override {
        if (++m_blocks == 3) EXC_THROW(new Exc_Virus_Found("Cascia"));
        return GetPushNext()->Write(data, length);
    }

private:
    int m_blocks = 0;
};

}  // namespace

TEST_F(XfrReceiverTest, AFileIsWrittenUnderATemporaryNameAndTakesItsNameWhenItEndsComplete) {
    const std::string bytes = SeededBytes(1, 10000);
    Request_FileExchange_File announcement = Announcement("report.bin", bytes, kSent);
    Hand(announcement);
    EXPECT_EQ("reply 2", peer.Take());
    Request_FileExchange_Data first(Request_FileExchange_Data::DataBlock);
    first.SetData(bytes.data(), 4096);
    Hand(first);
    // While it arrives, nothing bears the file's name.
    const std::vector<std::string> arriving = Tree(box);
    ASSERT_EQ(1u, arriving.size());
    EXPECT_EQ("kvr", arriving[0].substr(0, 3));
    EXPECT_FALSE(FileExists(box + "\\report.bin"));

    Blocks(bytes, 4096);
    EXPECT_EQ("confirm 3", peer.Take());
    EXPECT_EQ((std::vector<std::string>{"report.bin"}), Tree(box));
    EXPECT_TRUE(HoldsAt(box + "\\report.bin", bytes, kSent)) << "the sender's time, by default";
    const auto results = Receiver().GetResults();
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(3, results[0].status);
    EXPECT_TRUE(results[0].written);
    EXPECT_EQ(box + "\\report.bin", results[0].localPath);
}

TEST_F(XfrReceiverTest, WithoutTheSendersTimeACompleteFileGetsTheTimeItWasCompleted) {
    settings.m_useReceivedFileTime = false;
    Deliver("small.txt", "hello", kSent);
    EXPECT_EQ("confirm 3", peer.Take());
    const unsigned long long modified = ModifiedSeconds(box + "\\small.txt");
    ASSERT_NE(0u, modified);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_LE(Seconds(now) - modified, 60u);
}

TEST_F(XfrReceiverTest, FoldersAreReproducedOnlyWhenTheAnnouncementCarriesThemAndTheSettingsAgree) {
    Deliver("docs\\2001\\a.txt", "a", kSent, true);
    settings.m_duplicateFolders = false;
    receiver.reset();
    Deliver("docs\\2001\\b.txt", "b", kSent, true);
    Deliver("docs\\2001\\c.txt", "c", kSent, false);
    EXPECT_EQ((std::vector<std::string>{"b.txt", "c.txt", "docs", "docs\\2001", "docs\\2001\\a.txt"}), Tree(box));
}

TEST_F(XfrReceiverTest, AnAnnouncedFileIsTakenResumedOrRefusedByTheCopyHeldAndTheExistingFileRule) {
    const std::string whole = SeededBytes(2, 100000);
    const std::string small = SeededBytes(3, 3000);
    struct Case {
        const char* what;
        int rule;
        std::string held;  // empty: no file of the name
        SYSTEMTIME heldTime;
        std::string sent;
        const char* replies;  // what the receiver sends for the announcement and the data
        std::vector<std::string> folder;
        std::string named;  // what the file of the announced name holds afterwards
    } cases[] = {
        {"nothing held", 4, "", kOther, whole, "reply 2 | confirm 3", {"f"}, whole},
        {"the first part held", 4, whole.substr(0, 30000), kSent, whole, "reply 4 @30000", {"f"}, whole.substr(0, 30000)},
        {"all of it held", 4, whole, kSent, whole, "reply 4 @100000", {"f"}, whole},
        {"a small file held whole", 1, small, kSent, small, "confirm 3", {"f"}, small},
        {"the first part held with another time", 0, whole.substr(0, 30000), kOther, whole, "reply 2 | confirm 3",
         {"f"}, whole},
        {"more held than sent", 0, whole + "x", kSent, whole, "reply 2 | confirm 3", {"f"}, whole},
        {"overwrite", 0, "old", kOther, small, "confirm 3", {"f"}, small},
        {"2 is overwrite", 2, "old", kOther, small, "confirm 3", {"f"}, small},
        {"refuse a small file", 1, "old", kOther, small, "confirm 11", {"f"}, "old"},
        {"refuse a large file", 1, "old", kOther, whole, "reply 11", {"f"}, "old"},
        {"refuse unless newer: held older", 3, "old", kOther, small, "confirm 3", {"f"}, small},
        {"refuse unless newer: held as new", 3, "old", kSent, small, "confirm 12", {"f"}, "old"},
        {"refuse unless newer: held newer", 3, "old", LocalTime(2005, 1, 1, 0, 0, 0), whole, "reply 12", {"f"}, "old"},
        {"rename the existing file", 4, "old", kOther, small, "confirm 3", {"f", "f0"}, small},
        {"rename the existing file by date", 5, "old", kOther, small, "confirm 3", {"f", kv_test::DatedName("f", "")}, small},
        {"rename the received file", 6, "old", kOther, small, "confirm 3", {"f", "f0"}, "old"},
        {"rename the received file by date", 7, "old", kOther, small, "confirm 3", {"f", kv_test::DatedName("f", "")}, "old"},
        {"an unknown rule renames the existing file", 99, "old", kOther, small, "confirm 3", {"f", "f0"}, small},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(box);
        ASSERT_TRUE(CreateDirectoryA(box, nullptr));
        if (!c.held.empty()) {
            ASSERT_TRUE(WriteFileAt(box + "\\f", c.held, c.heldTime));
        }
        const unsigned long long heldIdentity = FileIdentity(box + "\\f");
        settings.m_existingFile = c.rule;
        receiver.reset();
        peer.Take();
        Deliver("f", c.sent, kSent);
        EXPECT_EQ(c.replies, peer.Take());
        EXPECT_EQ(c.folder, Tree(box));
        EXPECT_EQ(c.named, ReadWhole(box + "\\f"));
        if (c.folder.size() == 2) {
            // The other name holds the other file.
            EXPECT_EQ(c.named == c.sent ? "old" : c.sent, ReadWhole(box + "\\" + c.folder[1].c_str()));
        }
        if (c.held == c.sent) {
            EXPECT_NE(0u, heldIdentity);
            EXPECT_EQ(heldIdentity, FileIdentity(box + "\\f")) << "the copy held was not written again";
        }
    }
}

TEST_F(XfrReceiverTest, AResumeContinuesTheHeldCopyAtTheOfferedOffsetOrReplacesItWhenTheSenderSaysItDiffers) {
    const std::string whole = SeededBytes(4, 50000);
    ASSERT_TRUE(CreateDirectoryA(box, nullptr));

    // Continued: the replied check is that of the copy; the data from the offset on complete it.
    ASSERT_TRUE(WriteFileAt(box + "\\f", whole.substr(0, 20000), kSent));
    Request_FileExchange_File announcement = Announcement("f", whole, kSent);
    Hand(announcement);
    EXPECT_EQ("reply 4 @20000", peer.Take());
    EXPECT_EQ(ReferenceCheck(whole.substr(0, 20000)), peer.lastReply.GetResumeCheck());
    Request_FileExchange_File again(announcement);
    again.SetKind(4);
    again.SetReplyWanted(false);
    again.SetResumeFields(peer.lastReply.GetResumeCheck(), 20000);
    Hand(again);
    Blocks(whole, 20000);
    EXPECT_EQ("confirm 3", peer.Take());
    EXPECT_TRUE(HoldsAt(box + "\\f", whole, kSent));

    // The whole file held: the re-announcement at offset 0 completes it with nothing written.
    Hand(announcement);
    EXPECT_EQ("reply 4 @50000", peer.Take());
    again.SetResumeFields(peer.lastReply.GetResumeCheck(), 0);
    Hand(again);
    EXPECT_EQ("", peer.Take());
    auto results = Receiver().GetResults();
    ASSERT_EQ(2u, results.size());
    EXPECT_EQ(3, results[1].status);
    EXPECT_FALSE(results[1].written);

    // The sender's check of the copy failed: it announces the whole file again.
    std::string differing = whole.substr(0, 20000);
    differing[10000] ^= 1;
    ASSERT_TRUE(WriteFileAt(box + "\\f", differing, kSent));
    Hand(announcement);
    EXPECT_EQ("reply 4 @20000", peer.Take());
    Request_FileExchange_File whole_again(announcement);
    whole_again.SetReplyWanted(false);
    Hand(whole_again);
    Blocks(whole);
    EXPECT_EQ("confirm 3", peer.Take());
    EXPECT_TRUE(HoldsAt(box + "\\f", whole, kSent));
    EXPECT_EQ((std::vector<std::string>{"f"}), Tree(box));
}

TEST_F(XfrReceiverTest, AnInterruptedFileIsKeptForAResumeOnlyWhenTheSettingsSaySoAndNeverAfterAVirus) {
    const std::string bytes = SeededBytes(5, 20000);
    Third_Block_Virus virus;
    struct Case {
        const char* what;
        bool keep;
        std::function<void()> interrupt;
        int status;
        const char* replies;
        bool kept;
    } cases[] = {
        {"the sender cancelled", false, [&] { End(5); }, 6, "reply 2", false},
        {"the sender cancelled", true, [&] { End(5); }, 6, "reply 2", true},
        {"the link was lost", false, [&] { Receiver().ConnectionLost(); }, 7, "reply 2", false},
        {"the link was lost", true, [&] { Receiver().ConnectionLost(); }, 7, "reply 2", true},
        {"this side's user cancelled", true, [&] { Receiver().Cancel(); }, 5, "reply 2 | end 5", true},
        {"the side was destroyed", true, [&] { receiver.reset(); }, 7, "reply 2", true},
        {"a virus was found", true,
         [&] {
             Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
             block.SetData(bytes.data() + 8192, 4096);
             // Scanned behind the thread that hands the blocks: the virus comes out of the
             // block that carries it or of the file's next request.
             EXPECT_TRUE(ThrowsOwn<Exc_Virus_Found>([&] {
                 Hand(block);
                 End(3);
             }));
         },
         13, "reply 2 | end 13", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.keep ? ", partial files kept" : ", partial files discarded"));
        RemoveTree(box);
        settings.m_keepPartialFile = c.keep;
        settings.m_virusFilter = c.status == 13;
        receiver.reset();
        Receiver().SetVirusStage(&virus);
        Request_FileExchange_File announcement = Announcement("f", bytes, kSent);
        Hand(announcement);
        for (int at = 0; at < 8192; at += 4096) {
            Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
            block.SetData(bytes.data() + at, 4096);
            Hand(block);
        }
        c.interrupt();
        EXPECT_EQ(c.replies, peer.Take());
        if (c.kept) {
            // Never under the file's own name, which would make it look whole.
            EXPECT_EQ((std::vector<std::string>{"f.partial"}), Tree(box));
            EXPECT_TRUE(HoldsAt(box + "\\f.partial", bytes.substr(0, 8192), kSent)) << "the sender's time, for the resume";
        } else {
            EXPECT_EQ((std::vector<std::string>{}), Tree(box));
        }
        if (receiver) {
            const auto results = receiver->GetResults();
            ASSERT_EQ(1u, results.size());
            EXPECT_EQ(c.status, results[0].status);
            EXPECT_EQ(c.status == 13 ? CString("Cascia") : CString(), results[0].detail);
            EXPECT_EQ(c.kept ? CString(box + "\\f.partial") : CString(), results[0].localPath);
        }
    }
}

TEST_F(XfrReceiverTest, APartialFileIsResumedByTheNextAnnouncementOfItsFileAndGoesWhenTheFileIsWhole) {
    const std::string whole = SeededBytes(9, 50000);
    struct Case {
        const char* what;
        std::string partial;     // what the partial file holds
        SYSTEMTIME partialTime;
        std::string held;        // the file of the name, when there is one
        const char* replies;
        std::vector<std::string> folder;  // afterwards
    } cases[] = {
        {"the first part kept", whole.substr(0, 20000), kSent, "", "reply 4 @20000 | confirm 3", {"f"}},
        {"all of it kept", whole, kSent, "", "reply 4 @50000", {"f"}},
        {"kept with another time: received whole", whole.substr(0, 20000), kOther, "", "reply 2 | confirm 3", {"f"}},
        {"kept of another file: received whole", SeededBytes(10, 20000), kSent, "", "reply 2 | confirm 3", {"f"}},
        {"a file of the name held: its rule, and the partial file goes", whole.substr(0, 20000), kSent, "old",
         "reply 2 | confirm 3", {"f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(box);
        ASSERT_TRUE(CreateDirectoryA(box, nullptr));
        ASSERT_TRUE(WriteFileAt(box + "\\f.partial", c.partial, c.partialTime));
        if (!c.held.empty()) {
            ASSERT_TRUE(WriteFileAt(box + "\\f", c.held, kOther));
        }
        settings.m_existingFile = 0;
        receiver.reset();
        peer.Take();
        Request_FileExchange_File announcement = Announcement("f", whole, kSent);
        Hand(announcement);
        if (peer.lastReply.GetKind() == 4) {
            // The sender's check of the copy holds: it goes on from the copy's length.
            EXPECT_EQ(ReferenceCheck(c.partial), peer.lastReply.GetResumeCheck());
            const size_t offset = static_cast<size_t>(peer.lastReply.GetResumeOffset().GetValue());
            Request_FileExchange_File again(announcement);
            again.SetKind(4);
            again.SetReplyWanted(false);
            again.SetResumeFields(peer.lastReply.GetResumeCheck(), offset == whole.size() ? 0 : offset);
            Hand(again);
            if (offset < whole.size()) Blocks(whole, offset);
        } else {
            Blocks(whole);
        }
        EXPECT_EQ(c.replies, peer.Take());
        EXPECT_EQ(c.folder, Tree(box));
        EXPECT_TRUE(HoldsAt(box + "\\f", whole, kSent));
        const auto results = Receiver().GetResults();
        ASSERT_EQ(1u, results.size());
        EXPECT_EQ(3, results[0].status);
        EXPECT_EQ(CString(box + "\\f"), results[0].localPath);
    }
}

TEST(XfrOrphanedTemporaries, OnlyTheReceivingSidesTemporaryNamesGoInTheFolderAndTheFoldersBelow) {
    TestFolder root;
    root.MakeFolder("box");
    root.MakeFolder("box\\sub");
    root.MakeFolder("box\\sub\\deeper");
    const char* orphans[] = {"box\\kvr1.tmp", "box\\kvrA3F.tmp", "box\\KVRffff.TMP", "box\\sub\\kvr0.tmp",
                             "box\\sub\\deeper\\kvr12ab.tmp"};
    const char* others[] = {"box\\kvr.tmp", "box\\kvr12345.tmp", "box\\kvr1.tmp.txt", "box\\kvrx1.tmp",
                            "box\\report.pdf", "box\\report.pdf.partial", "box\\akvr1.tmp", "box\\sub\\kvr1.tm",
                            "kvr2.tmp"};
    for (const char* name : orphans) ASSERT_TRUE(WriteFileAt(root / name, "x", LocalTime(2001, 3, 5, 10, 11, 12)));
    for (const char* name : others) ASSERT_TRUE(WriteFileAt(root / name, "x", LocalTime(2001, 3, 5, 10, 11, 12)));
    EXPECT_EQ(5, Xfr_RemoveOrphanedTemporaries(root / "box"));
    for (const char* name : orphans) EXPECT_FALSE(FileExists(root / name)) << name;
    for (const char* name : others) EXPECT_TRUE(FileExists(root / name)) << name << ": not the receiver's, or outside";
    EXPECT_EQ(0, Xfr_RemoveOrphanedTemporaries(root / "no such folder"));
}

TEST_F(XfrReceiverTest, WhatCannotBeReceivedEndsThisSideWithReceiverErrorAndTellsTheSender) {
    CapturedLog log;
    const std::string bytes = SeededBytes(6, 3000);
    struct Case {
        const char* what;
        std::function<void()> send;
        const char* description;
    } cases[] = {
        {"compression 2",
         [&] {
             Request_FileExchange_File announcement = Announcement("f", bytes, kSent);
             announcement.SetCompression(2);
             Hand(announcement);
         },
         "Unrecognized compression type in incoming file"},
        {"an announcement while a file is open",
         [&] {
             Request_FileExchange_File announcement = Announcement("f", bytes, kSent);
             Hand(announcement);
             Hand(announcement);
         },
         "Request_FX_File received while old file is still open"},
        {"a resume nobody offered",
         [&] {
             Request_FileExchange_File announcement = Announcement("f", bytes, kSent);
             announcement.SetKind(4);
             announcement.SetResumeFields(0, 100);
             Hand(announcement);
         },
         "Resumed file announced without a resume reply"},
        {"a virus filter armed with none loaded",
         [&] {
             settings.m_virusFilter = true;
             receiver.reset();
             Deliver("f", bytes, kSent);
         },
         "The virus filter is armed but none is loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(box);
        settings.m_virusFilter = false;
        receiver.reset();
        peer.Take();
        EXPECT_TRUE(ThrowsKindOf<Exc_Exception>(c.send, [&](Exc_Exception& e) {
            EXPECT_NE(std::string::npos, RecordText(e).find(c.description)) << RecordText(e);
        }));
        EXPECT_TRUE(Receiver().HasEnded());
        EXPECT_EQ(10, Receiver().GetFinalStatus());
        EXPECT_NE(std::string::npos, peer.Take().find("end 10"));
        // What the sender still sends is dropped; its final status is answered.
        Blocks(bytes);
        Request_FileExchange_Status stop(Request_FileExchange_Status::Stop, 3, 0, 0);
        Hand(stop);
        EXPECT_EQ("end 10", peer.Take());
        EXPECT_TRUE(Kept(Tree(box)).empty());
    }
}

TEST_F(XfrReceiverTest, TheSendersFinalStatusEndsThisSideWhichAnswersUnlessItWasCancelledOrLost) {
    Request_FileExchange_Status start(Request_FileExchange_Status::Start, 0, 2, 12345);
    Hand(start);
    int count = 0;
    Gfc_uInt64 total;
    Receiver().GetTotals(count, total);
    EXPECT_EQ(2, count);
    EXPECT_EQ(12345ull, total.GetValue());
    Request_FileExchange_Status complete(Request_FileExchange_Status::Stop, 3, 0, 0);
    Hand(complete);
    EXPECT_EQ("end 3", peer.Take());
    EXPECT_EQ(3, Receiver().GetFinalStatus());

    receiver.reset();
    Request_FileExchange_Status theyCancelled(Request_FileExchange_Status::Stop, 6, 0, 0);
    Hand(theyCancelled);
    EXPECT_EQ("", peer.Take());
    EXPECT_TRUE(Receiver().HasEnded());

    // A file still open when the sender ends is not complete, whatever the sender says.
    receiver.reset();
    const std::string bytes = SeededBytes(7, 3000);
    Request_FileExchange_File announcement = Announcement("f", bytes, kSent);
    Hand(announcement);
    Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
    block.SetData(bytes.data(), 1000);
    Hand(block);
    Hand(complete);
    EXPECT_EQ(9, Receiver().GetResults().at(0).status);
    EXPECT_FALSE(FileExists(box + "\\f") && ReadWhole(box + "\\f") == bytes);

    Request_FileExchange_Confirmation confirmation(3, "");
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Data>([&] { Hand(confirmation); }));
}

TEST_F(XfrReceiverTest, NoReceiveFolderIsABadParameterNotTheCurrentFolder) {
    settings.m_receiveFolder = "";
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { Receiver(); }));
}

// The figures a progress display is given: the file in hand with its path here, what was
// written of it and what a resume spared, the files that ended before it, the batch's size;
// an identical copy held counts as done without a byte moved.
TEST_F(XfrReceiverTest, ItsProgressCountsTheFileInHandAndTheEarlierOnesMovedOrSpared) {
    const std::string first = SeededBytes(5, 5000), second = SeededBytes(6, 9000), third = SeededBytes(7, 30000);
    const unsigned long long batch = first.size() + second.size() + third.size();
    ASSERT_TRUE(CreateDirectoryA(box, nullptr));
    // The third file is held in part with the sender's time: it resumes at 12000.
    ASSERT_TRUE(WriteFileAt(box + "\\third.bin", third.substr(0, 12000), kSent));
    Request_FileExchange_Status start(Request_FileExchange_Status::Start, 0, 3, batch);
    Hand(start);
    struct Expected {
        const char* path;  // below the receive folder; "" between files
        unsigned long long fileMoved, fileSkipped, fileSize, earlierMoved, earlierSkipped;
    };
    const auto expect = [&](const Expected& e) {
        const Xfr_File_Receiver::Progress p = Receiver().GetProgress();
        EXPECT_EQ(*e.path ? box + "\\" + e.path : CString(), p.localPath);
        EXPECT_EQ(e.fileMoved, p.fileMoved.GetValue());
        EXPECT_EQ(e.fileSkipped, p.fileSkipped.GetValue());
        EXPECT_EQ(e.fileSize, p.fileSize.GetValue());
        EXPECT_EQ(e.earlierMoved, p.earlierMoved.GetValue());
        EXPECT_EQ(e.earlierSkipped, p.earlierSkipped.GetValue());
        EXPECT_EQ(batch, p.batchSize.GetValue());
    };
    {
        SCOPED_TRACE("before any file");
        expect({"", 0, 0, 0, 0, 0});
    }
    Deliver("first.bin", first, kSent);
    {
        SCOPED_TRACE("the first file ended: shown whole until the next begins");
        expect({"", 5000, 0, 5000, 0, 0});
    }
    Request_FileExchange_File announcement = Announcement("second.bin", second, kSent);
    Hand(announcement);
    Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
    block.SetData(second.data(), 4096);
    Hand(block);
    {
        SCOPED_TRACE("part of the second file");
        expect({"second.bin", 4096, 0, 9000, 5000, 0});
    }
    Blocks(second, 4096);
    Request_FileExchange_File third_announced = Announcement("third.bin", third, kSent);
    Hand(third_announced);
    EXPECT_EQ("reply 2 | confirm 3 | reply 2 | confirm 3 | reply 4 @12000", peer.Take());
    Request_FileExchange_File again(third_announced);
    again.SetKind(4);
    again.SetReplyWanted(false);
    again.SetResumeFields(peer.lastReply.GetResumeCheck(), 12000);
    Hand(again);
    Request_FileExchange_Data resumed(Request_FileExchange_Data::DataBlock);
    resumed.SetData(third.data() + 12000, 4096);
    Hand(resumed);
    {
        SCOPED_TRACE("the third file resumed");
        expect({"third.bin", 4096, 12000, 30000, 14000, 0});
    }
    Blocks(third, 12000 + 4096);
    {
        SCOPED_TRACE("all ended");
        expect({"", 18000, 12000, 30000, 14000, 0});
    }
}
