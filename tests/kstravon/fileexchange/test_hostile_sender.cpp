// A hostile sender on the link: this end writes file-exchange requests of its own onto a
// channel whose file-receive task runs in the peer. Names that would leave the receive folder,
// data past the announced length, and mutated request streams: the receiver writes nothing
// outside its folder, keeps nothing that was not complete, and every task ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/transport/transfer/request_fileexchange_file.h"
#include "classes/transport/transfer/request_fileexchange_status.h"
#include "fileexchange_sending_end.h"
#include "request_test_support.h"
#include "support/mutation_fuzz.h"

using namespace kv_test;

namespace {

// The announcement of a file of the given size, sent without asking for a reply (as a
// sender of small files does), so that its data follow at once.
std::string Announced(const std::string& name, unsigned long long size, const std::string& firstBytes,
                      bool withFolders = false, int compression = 0) {
    Fil_File_Status status;
    status.m_created = status.m_modified = status.m_accessed = COleDateTime(kSent);
    status.m_size = size;
    status.m_fullName = CString(name.data(), static_cast<int>(name.size()));
    Request_FileExchange_File announcement(status, false, withFolders, compression);
    announcement.SetResumeFields(ReferenceCheck(firstBytes), static_cast<unsigned long long>(firstBytes.size()));
    return Framed(announcement);
}

std::string Block(const std::string& bytes) {
    Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
    block.SetData(bytes.data(), static_cast<int>(bytes.size()));
    return Framed(block);
}

std::string EndOfFile(int tag = 3) { return Framed(Request_FileExchange_Data(tag)); }

// The start of the receiver's closing status with the code, as it travels.
std::string ClosingAnswer(int code) { return "500 ,< 1 >3 ," + std::to_string(code) + " ,"; }

std::string Closing() {
    return Framed(Request_FileExchange_Status(Request_FileExchange_Status::Stop, 3, 0, 0));
}

// A whole small file as a sender sends it: announcement, data in blocks of at most 4096
// bytes, the end.
std::string Delivered(const std::string& name, const std::string& bytes, bool withFolders = false) {
    std::string script = Announced(name, bytes.size(), bytes, withFolders);
    for (size_t at = 0; at < bytes.size(); at += 4096) script += Block(bytes.substr(at, 4096));
    return script + EndOfFile();
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Everything under the shared root that is neither a receive folder's content nor one of
// the ends' own files.
std::vector<std::string> Strays() {
    std::vector<std::string> strays;
    for (const std::string& path : Tree(FxRoot().Left(FxRoot().GetLength() - 1))) {
        if (path.rfind("in\\", 0) == 0 || path == "in" || path.rfind("out", 0) == 0 ||
            path.rfind("receiving", 0) == 0 || path == "peer-log.txt" || EndsWith(path, ".settings"))
            continue;
        strays.push_back(path);
    }
    return strays;
}

}  // namespace

TEST(FileExchangeHostileSender, NamesThatLeaveTheReceiveFolderAreRefusedAndTheExchangeGoesOn) {
    const std::vector<std::string> names = {
        "..\\escape.txt", "../../escape.txt", "docs\\..\\..\\escape.txt", "\\..\\escape.txt", "C:\\..\\escape.txt",
        "C:..\\escape.txt", "\\\\localhost\\C$\\..\\escape.txt", "\\\\?\\C:\\..\\escape.txt", "NUL", "con.txt",
        "escape.txt:stream", "escape*.txt", "escape.txt.", std::string("escape.txt\0.exe", 15), "",
        std::string(300, 'x'),
    };
    Sending_End end;
    ASSERT_TRUE(end.Connect());
    const std::string bytes = SeededText(20, 3000);
    std::string script;
    for (const std::string& name : names) script += Delivered(name, bytes, true);
    script += Delivered("ok.txt", bytes) + Closing();
    EXPECT_TRUE(end.Script("Xfr-hostile-names", Xfr_GeneralParameters(), script, ClosingAnswer(3)))
        << "the receiver answered the closing status";
    ASSERT_TRUE(end.Finish());
    EXPECT_EQ((std::vector<std::string>{"ok.txt"}), Tree(Sending_End::In("Xfr-hostile-names")));
    EXPECT_TRUE(HoldsAt(Sending_End::In("Xfr-hostile-names") + "ok.txt", bytes, kSent));
    EXPECT_EQ(std::vector<std::string>{}, Strays());
    EXPECT_FALSE(FileExists("C:\\escape.txt"));
    // Each refused name is in the receiver's log as the sender's error; a name too long to
    // read ends its request unread (answered as a failed request), so it leaves no event.
    const std::vector<Fx_Logged> log = ReadLogCopy(PeerLogCopy());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ((Fx_Logged{"Received file", "ok.txt"}), log.back());
    for (size_t i = 0; i + 1 < log.size(); ++i) EXPECT_EQ("Tried to receive (sender error)", log[i].event) << i;
}

// Data past the announced length end the file as the receiver's error, and nothing of it is
// kept even where partial files are: a block longer than the whole announced file, and a
// file that grows past its size block by block.
TEST(FileExchangeHostileSender, AFileWhoseDataRunPastItsAnnouncedSizeIsNotKept) {
    const std::string bytes = SeededBytes(21, 9000);
    struct Case {
        const char* channel;
        unsigned long long announced;
        std::vector<size_t> blocks;
    } cases[] = {
        {"Xfr-hostile-long-block", 100, {4096}},
        {"Xfr-hostile-growing", 6000, {4096, 4096, 808}},
    };
    Sending_End end;
    ASSERT_TRUE(end.Connect());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        std::string script = Announced("grown.bin", c.announced, bytes.substr(0, 1024));
        size_t at = 0;
        for (size_t size : c.blocks) {
            script += Block(bytes.substr(at, size));
            at += size;
        }
        script += EndOfFile() + Closing();
        Xfr_GeneralParameters receiving;
        receiving.m_keepPartialFile = true;
        EXPECT_TRUE(end.Script(c.channel, receiving, script, ClosingAnswer(10))) << "the receiver ended the exchange";
        EXPECT_EQ(std::vector<std::string>{}, Tree(Sending_End::In(c.channel)));
    }
    ASSERT_TRUE(end.Finish());
    EXPECT_EQ((std::vector<Fx_Logged>{{"Tried to receive (receiver error)", "grown.bin"},
                                      {"Tried to receive (receiver error)", "grown.bin"}}),
              ReadLogCopy(PeerLogCopy()));
    EXPECT_EQ(std::vector<std::string>{}, Strays());
}

// Mutated request streams, each on a channel of its own: nothing is written outside the
// receive folders, and once the line is cut every receive task ends (those a mutant left
// waiting for data too: the peer passes only once none is left) without leaving a temporary
// file behind.
TEST(FileExchangeHostileSender, MutatedRequestStreamsEndTheirTasksAndLeaveNoStrayOrTemporaryFile) {
    const std::string text = SeededText(22, 6000);
    const std::vector<std::string> corpus = {
        Delivered("a.txt", text.substr(0, 300)) + Closing(),
        Delivered("docs\\b.txt", text, true) + Closing(),
        Announced("c.bin", 5000, text.substr(0, 1024)) + Block(text.substr(0, 4096)) + EndOfFile(5) + Closing(),
        Delivered("d.txt", "") + Delivered("e.txt", "e") + Closing(),
    };
    Sending_End end;
    ASSERT_TRUE(end.Connect());
    Mutator mutator(20261213);
    // A mutant may leave its receive task waiting, holding its channel until the line goes:
    // the rounds stay well below the link's 93 channels.
    const int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        const std::string channel = "Xfr-fuzz-" + std::to_string(round);
        const std::string mutant = mutator.Mutate(corpus, 4096);
        EXPECT_TRUE(end.Script(channel.c_str(), Xfr_GeneralParameters(), mutant, std::string(), 10000));
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "round " << round << " failed";
            break;
        }
    }
    // After the mutants the peer still serves a well-formed exchange; then the line goes.
    EXPECT_TRUE(end.Script("Xfr-fuzz-last", Xfr_GeneralParameters(), Delivered("last.txt", "last") + Closing(),
                           ClosingAnswer(3)));
    end.HangUp();
    ASSERT_TRUE(end.Finish()) << "the peer's receive tasks did not all end";
    EXPECT_EQ(std::vector<std::string>{}, Strays());
    for (const std::string& path : Tree(FxRoot() + "in")) {
        const std::string name = path.substr(path.rfind('\\') + 1);
        EXPECT_FALSE(name.rfind("kvr", 0) == 0 && EndsWith(name, ".tmp"))
            << "a temporary file stayed: " << path;
    }
}
