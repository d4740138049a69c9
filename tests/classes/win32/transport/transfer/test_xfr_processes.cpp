// File transfers between two processes of ours: this program sends, a second copy of it (a
// disabled peer test) receives, over a link whose connection streams are encrypted with RC4.
// Both share this machine's disk, so the sending test prepares what each transfer starts from
// (the files to send, and what the receive folder already holds) and compares what arrived.
// The transfers run one after another on one link, in the order of a user's afternoon: files
// at the reply boundary, resumes, files held already, the four renamings, refusals, a
// compression type nobody knows, interruptions, a resume of what an interruption kept, a
// hostile name, and at last a receiver that hangs up while the sender waits for its reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "classes/win32/transport/link/thd_request_reader.h"
#include "fil_test_folder.h"
#include "link_mux_test_support.h"
#include "link_session.h"
#include "support/message_pump.h"
#include "xfr_test_files.h"
#include "xfr_test_sides.h"

using namespace kv_test;

namespace {

const SYSTEMTIME kSent = LocalTime(2001, 3, 5, 10, 11, 12);
const SYSTEMTIME kOther = LocalTime(1999, 12, 31, 23, 59, 58);

// The transfers of the afternoon, each sending from out\<name> and receiving into in\<name>.
class Afternoon {
public:
    Afternoon() {
        m_root.MakeFolder("out");
        m_root.MakeFolder("in");
    }
    // Folders for a transfer; the sender compresses and sends no folders, the receiver keeps
    // partial files and renames an existing file unless the transfer says otherwise.
    Test_Transfer& Add(const char* name) {
        m_names.push_back(name);
        m_root.MakeFolder(("out\\" + std::string(name)).c_str());
        m_root.MakeFolder(("in\\" + std::string(name)).c_str());
        Test_Transfer transfer;
        transfer.receiving.m_receiveFolder = In(name);
        m_transfers.push_back(transfer);
        return m_transfers.back();
    }
    // A file to send, written with the sender's time.
    ::testing::AssertionResult Send(Test_Transfer& transfer, const char* name, const std::string& bytes,
                                    const char* announcedName = nullptr) {
        const CString path = Out(m_names[&transfer - &m_transfers[0]].c_str()) + "\\" + name;
        transfer.files.push_back({path, name});
        if (announcedName) transfer.announceAs[path] = announcedName;
        return WriteFileAt(path, bytes, kSent);
    }
    // A file the receive folder holds before the transfer.
    ::testing::AssertionResult Held(const char* transfer, const char* name, const std::string& bytes,
                                    const SYSTEMTIME& modified) {
        return WriteFileAt(In(transfer) + "\\" + name, bytes, modified);
    }

    CString In(const char* transfer) const { return m_root / "in\\" + transfer; }
    CString Out(const char* transfer) const { return m_root / "out\\" + transfer; }
    const CString& Root() const { return m_root.Path(); }
    std::vector<Test_Transfer>& Transfers() { return m_transfers; }
    // One line per file of the named transfer: "name: status (reply r, from offset)", the name
    // as announced, below the transfer's out folder when it lies there.
    std::string Files(const char* transfer) const {
        const std::string out = std::string(Out(transfer)) + "\\";
        std::string text;
        for (const auto& file : Outcome(transfer).files) {
            std::string name(file.name);
            if (name.compare(0, out.size(), out) == 0) name = name.substr(out.size());
            text += (text.empty() ? "" : " | ") + name + ": " + std::to_string(file.status);
            if (file.reply >= 0) text += " reply " + std::to_string(file.reply);
            if (file.startOffset.GetValue() > 0) text += " from " + std::to_string(file.startOffset.GetValue());
        }
        return text;
    }
    // The outcome of the named transfer once they ran.
    const Test_Transfer_Outcome& Outcome(const char* name) const {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name) return outcomes.at(i);
        throw std::runtime_error(std::string("no transfer ") + name);
    }

    std::vector<Test_Transfer_Outcome> outcomes;

private:
    TestFolder m_root;
    std::vector<std::string> m_names;
    std::vector<Test_Transfer> m_transfers;
};

// The progress of each file's data: "start..last of size", marked when a position went back
// or lay outside the file.
std::string Progress(const Test_Transfer_Outcome& outcome) {
    std::string text;
    for (const Test_File_Progress& file : outcome.progress) {
        text += (text.empty() ? "" : " | ") + std::to_string(file.start) + ".." + std::to_string(file.last) + " of " +
                std::to_string(file.size);
        if (!file.inOrder) text += " out of order";
    }
    return text;
}

}  // namespace

TEST(XfrProcesses, AnAfternoonOfTransfersBetweenTwoProcessesEndsAsTheSettingsAndTheWireSay) {
    Afternoon afternoon;
    const std::string text4001 = SeededText(1, 4001), big = SeededText(2, 200000), stale = SeededBytes(3, 50000);
    const std::string whole = SeededBytes(4, 100000), small = SeededBytes(5, 1000), doc = SeededText(6, 3000);
    const std::string plain = SeededBytes(7, 100000);

    Test_Transfer& boundary = afternoon.Add("boundary");
    ASSERT_TRUE(afternoon.Send(boundary, "4000.txt", text4001.substr(0, 4000)));
    ASSERT_TRUE(afternoon.Send(boundary, "4001.txt", text4001));

    Test_Transfer& resume = afternoon.Add("resume");
    ASSERT_TRUE(afternoon.Send(resume, "big.txt", big));
    ASSERT_TRUE(afternoon.Send(resume, "stale.bin", stale));
    ASSERT_TRUE(afternoon.Held("resume", "big.txt", big.substr(0, 30000), kSent));
    std::string differs = stale.substr(0, 20000);
    differs[5000] ^= 1;  // beyond the 1024 bytes the announcement checks
    ASSERT_TRUE(afternoon.Held("resume", "stale.bin", differs, kSent));

    Test_Transfer& held = afternoon.Add("held");
    ASSERT_TRUE(afternoon.Send(held, "whole.bin", whole));
    ASSERT_TRUE(afternoon.Send(held, "small.bin", small));
    ASSERT_TRUE(afternoon.Held("held", "whole.bin", whole, kSent));
    ASSERT_TRUE(afternoon.Held("held", "small.bin", small, kSent));
    const unsigned long long heldIdentities[] = {FileIdentity(afternoon.In("held") + "\\whole.bin"),
                                                 FileIdentity(afternoon.In("held") + "\\small.bin")};

    for (int rule = 4; rule <= 7; ++rule) {
        const std::string name = "rename" + std::to_string(rule);
        Test_Transfer& rename = afternoon.Add(name.c_str());
        rename.receiving.m_existingFile = rule;
        ASSERT_TRUE(afternoon.Send(rename, "doc.txt", doc));
        ASSERT_TRUE(afternoon.Held(name.c_str(), "doc.txt", "old", kOther));
    }

    Test_Transfer& refuse = afternoon.Add("refuse");
    refuse.receiving.m_existingFile = Xfr_GeneralParameters::Refuse;
    ASSERT_TRUE(afternoon.Send(refuse, "small.txt", doc));
    ASSERT_TRUE(afternoon.Send(refuse, "big.txt", big));
    ASSERT_TRUE(afternoon.Held("refuse", "small.txt", "old", kOther));
    ASSERT_TRUE(afternoon.Held("refuse", "big.txt", "old", kOther));

    Test_Transfer& unknown = afternoon.Add("compression2");
    unknown.compression = 2;
    ASSERT_TRUE(afternoon.Send(unknown, "a.txt", doc));
    ASSERT_TRUE(afternoon.Send(unknown, "b.txt", doc));

    // Three blocks go before the cancel is seen: 12288 bytes, sent plain.
    Test_Transfer& discarded = afternoon.Add("discarded");
    discarded.receiving.m_keepPartialFile = false;
    discarded.sending.m_compress = false;
    discarded.cancelAfterBlocks = 2;
    ASSERT_TRUE(afternoon.Send(discarded, "plain.bin", plain));
    Test_Transfer& kept = afternoon.Add("kept");
    kept.sending.m_compress = false;
    kept.cancelAfterBlocks = 2;
    ASSERT_TRUE(afternoon.Send(kept, "plain.bin", plain));
    // Then the same file again, into the same folder.
    Test_Transfer& resumed = afternoon.Add("resumed");
    resumed.receiving.m_receiveFolder = afternoon.In("kept");
    ASSERT_TRUE(afternoon.Send(resumed, "plain.bin", plain));

    // The sender's list grows while it sends: the receiver hears the new totals.
    Test_Transfer& totals = afternoon.Add("totals");
    totals.moreFilesAfterBlocks = 1;
    ASSERT_TRUE(afternoon.Send(totals, "big.txt", big));

    Test_Transfer& hostile = afternoon.Add("hostile");
    hostile.sending.m_sendFolders = true;
    ASSERT_TRUE(afternoon.Send(hostile, "escape.txt", doc, "..\\escape.txt"));
    ASSERT_TRUE(afternoon.Send(hostile, "ok.txt", doc));

    Test_Transfer& hangUp = afternoon.Add("hangup");
    hangUp.receiverHangsUp = true;
    ASSERT_TRUE(afternoon.Send(hangUp, "big.txt", big));

    Answered answered("XfrPeer.DISABLED_ReceivesTheAfternoon");
    ASSERT_TRUE(answered.Connect());
    Test_Sending_End sending;
    LinkChannel* channel = nullptr;
    EXPECT_TRUE(RunPumping([&] { channel = OpenBound(answered.session.link, kFileChannel, 1); }));
    ASSERT_NE(nullptr, channel);
    sending.Open(channel);
    channel->Release();
    Thd_Request_Reader reader(sending);
    ASSERT_TRUE(reader.CreateThreadUnderCaller());
    EXPECT_TRUE(RunPumping([&] {
        for (const Test_Transfer& transfer : afternoon.Transfers()) afternoon.outcomes.push_back(sending.Run(transfer));
    }));
    EXPECT_TRUE(reader.StopAndWait(10000));
    sending.Close();
    answered.session.End();
    EXPECT_TRUE(answered.PeerPassed());
    ASSERT_EQ(afternoon.Transfers().size(), afternoon.outcomes.size());

    // Up to 4000 bytes a file follows its announcement at once; above, after the reply.
    EXPECT_EQ(3, afternoon.Outcome("boundary").state);
    EXPECT_EQ("4000.txt: 3 | 4001.txt: 3 reply 2", afternoon.Files("boundary"));
    EXPECT_TRUE(HoldsAt(afternoon.In("boundary") + "\\4000.txt", text4001.substr(0, 4000), kSent));
    EXPECT_TRUE(HoldsAt(afternoon.In("boundary") + "\\4001.txt", text4001, kSent));

    // A copy whose first part matches is continued; one that differs further on is replaced.
    EXPECT_EQ("big.txt: 3 reply 4 from 30000 | stale.bin: 3 reply 4", afternoon.Files("resume"));
    // The progress of a continued file goes from where it continued to its end.
    EXPECT_EQ("30000..200000 of 200000 | 0..50000 of 50000", Progress(afternoon.Outcome("resume")));
    EXPECT_TRUE(HoldsAt(afternoon.In("resume") + "\\big.txt", big, kSent));
    EXPECT_TRUE(HoldsAt(afternoon.In("resume") + "\\stale.bin", stale, kSent));

    // Files held whole are not sent again (the large one) or not written again (the small one).
    EXPECT_EQ("whole.bin: 3 reply 4 | small.bin: 3", afternoon.Files("held"));
    EXPECT_EQ(0ull, afternoon.Outcome("held").files.at(0).bytesSent.GetValue());
    EXPECT_EQ(heldIdentities[0], FileIdentity(afternoon.In("held") + "\\whole.bin"));
    EXPECT_EQ(heldIdentities[1], FileIdentity(afternoon.In("held") + "\\small.bin"));
    EXPECT_NE(0u, heldIdentities[0] * heldIdentities[1]);

    // The existing file moves aside (4, 5) or the received one is stored aside (6, 7).
    const std::string dated = kv_test::DatedName("doc", ".txt");
    for (int rule = 4; rule <= 7; ++rule) {
        const std::string name = "rename" + std::to_string(rule);
        SCOPED_TRACE(name);
        EXPECT_EQ("doc.txt: 3", afternoon.Files(name.c_str()));
        const std::string aside = rule % 2 == 0 ? "doc0.txt" : dated;
        EXPECT_EQ((std::vector<std::string>{aside < "doc.txt" ? aside : "doc.txt", aside < "doc.txt" ? "doc.txt" : aside}),
                  Tree(afternoon.In(name.c_str())));
        const CString folder = afternoon.In(name.c_str());
        EXPECT_EQ(rule <= 5 ? doc : "old", ReadWhole(folder + "\\doc.txt"));
        EXPECT_EQ(rule <= 5 ? "old" : doc, ReadWhole(folder + "\\" + aside.c_str()));
    }

    // Refused: the small file by its confirmation, the large one by the reply.
    EXPECT_EQ("small.txt: 11 | big.txt: 11 reply 11", afternoon.Files("refuse"));
    EXPECT_EQ("old", ReadWhole(afternoon.In("refuse") + "\\small.txt"));
    EXPECT_EQ("old", ReadWhole(afternoon.In("refuse") + "\\big.txt"));

    // The receiver cannot take compression 2: its side ends with 10 and so does the transfer.
    EXPECT_EQ(10, afternoon.Outcome("compression2").state);
    EXPECT_EQ(10, afternoon.Outcome("compression2").receiverState);
    EXPECT_EQ("a.txt: 10", afternoon.Files("compression2"));
    EXPECT_TRUE(Tree(afternoon.In("compression2")).empty());

    // Cancelled by the sender's user: the partial file is discarded, or kept with the
    // sender's time, and then continued where it ended.
    EXPECT_EQ(5, afternoon.Outcome("discarded").state);
    EXPECT_EQ("plain.bin: 5 reply 2", afternoon.Files("discarded"));
    EXPECT_TRUE(Tree(afternoon.In("discarded")).empty());
    EXPECT_EQ("plain.bin: 5 reply 2", afternoon.Files("kept"));
    EXPECT_EQ("plain.bin: 3 reply 4 from 12288", afternoon.Files("resumed"));
    EXPECT_EQ("12288..100000 of 100000", Progress(afternoon.Outcome("resumed")));
    EXPECT_TRUE(HoldsAt(afternoon.In("kept") + "\\plain.bin", plain, kSent));

    EXPECT_EQ("big.txt: 3 reply 2", afternoon.Files("totals"));
    EXPECT_TRUE(HoldsAt(afternoon.In("totals") + "\\big.txt", big, kSent));

    // A name reaching outside the receive folder is refused; the next file arrives.
    // With the folders sent, a file lands under the folders of its full name below the drive.
    EXPECT_EQ(3, afternoon.Outcome("hostile").state);
    EXPECT_EQ("..\\escape.txt: 9 | ok.txt: 3", afternoon.Files("hostile"));
    ASSERT_EQ(CString(":\\"), afternoon.Out("hostile").Mid(1, 2));
    const std::string landed = std::string(afternoon.Out("hostile").Mid(3)) + "\\ok.txt";
    EXPECT_TRUE(HoldsAt(afternoon.In("hostile") + "\\" + landed.c_str(), doc, kSent));
    const std::vector<std::string> tree = Tree(afternoon.In("hostile"));
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(landed, tree.back());
    for (const std::string& path : tree) EXPECT_EQ(0u, landed.find(path)) << path << " besides the file's folders";
    EXPECT_FALSE(FileExists(afternoon.Root() + "\\in\\escape.txt"));

    // The receiver hung up while the sender waited for its reply: the wait ends with the link.
    EXPECT_EQ(7, afternoon.Outcome("hangup").state);
    EXPECT_EQ("big.txt: 7", afternoon.Files("hangup"));
    EXPECT_LT(afternoon.Outcome("hangup").milliseconds, 30000u);
}

TEST(XfrPeer, DISABLED_ReceivesTheAfternoon) {
    CapturedLog log;
    Link_Session session;
    ASSERT_TRUE(session.Call(PeerPort()));
    Test_Receiving_End receiving;
    LinkChannel* channel = nullptr;
    EXPECT_TRUE(RunPumping([&] { channel = OpenBound(session.link, kFileChannel, 1); }));
    ASSERT_NE(nullptr, channel);
    receiving.Open(channel);
    channel->Release();
    Thd_Request_Reader reader(receiving);
    ASSERT_TRUE(reader.CreateThreadUnderCaller());
    EXPECT_TRUE(PumpUntil([&] { return receiving.HangUpAsked(); }, 90000)) << "the last transfer asks to hang up";
    session.End();
    EXPECT_TRUE(reader.StopAndWait(10000));
    receiving.ConnectionLost();
    receiving.Close();
    EXPECT_NE(std::string::npos, log.Text().find("Unrecognized compression type in incoming file")) << log.Text();
    // One transfer's sender reported more files while it sent (and only that one).
    const std::vector<int> counts = receiving.FileCounts();
    EXPECT_EQ(1, std::count(counts.begin(), counts.end(), 1 + Test_Transfer::AddedFiles));
}
