// File exchanges between two processes of ours through the program's tasks: this program
// sends from the entry's send queue with a file-send task, a second copy of it receives with
// the file-receive task its sync channel opens. Batches run one after another on one link;
// the peer reports through its exit code and the copy of its deliveries log.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fileexchange/fileexchange_registration.h"
#include "fileexchange/fileexchange_virus_cache.h"
#include "fileexchange_sending_end.h"
#include "notification/aps_fileexchange_notification.h"

using namespace kv_test;

namespace {

// A batch's outcome by groups: counts of scheduled, delivered, refused, failed and unsent
// files, the unsent group's reason.
struct Counted {
    int scheduled, delivered, refused, errors, unsent, reason;
    bool operator==(const Counted& o) const {
        return scheduled == o.scheduled && delivered == o.delivered && refused == o.refused && errors == o.errors &&
               unsent == o.unsent && reason == o.reason;
    }
};
std::ostream& operator<<(std::ostream& os, const Counted& c) {
    return os << "{" << c.scheduled << " scheduled, " << c.delivered << " delivered, " << c.refused << " refused, "
              << c.errors << " failed, " << c.unsent << " unsent (" << c.reason << ")}";
}
Counted CountsOf(const FileSend_Queue_Source& source) {
    const Aps_FileExchange_Notification& n = source.GetNotification();
    return {n.GetScheduledCount(), n.GetDeliveredCount(), n.GetRefusedCount(), n.GetErrorCount(),
            n.GetUnsentCount(), n.GetUnsentReason()};
}

}  // namespace

TEST(FileExchange, AQueuedBatchArrivesByteForByteWithTheSendersTimeAndIsLoggedOnBothSides) {
    Sending_End end;
    ASSERT_TRUE(end.Connect());
    const std::vector<Fx_File> files = {
        {"empty file.txt", ""},
        {"one byte.bin", "x"},
        {"at the reply boundary.dat", SeededBytes(1, 4000)},
        {"past the reply boundary.dat", SeededBytes(2, 4001)},
        {"a megabyte of text.txt", SeededText(3, 1 << 20)},
        {"a megabyte of noise.bin", SeededBytes(4, 1 << 20)},
        {"caf\xE9 men\xFC \xC4pfel.txt", SeededText(5, 5000)},
        {"sixty-four megabytes.bin", SeededText(6, 64u << 20)},
    };
    ASSERT_TRUE(end.Queue("batch", files));
    ASSERT_EQ(static_cast<int>(files.size()), QueuedCount());


    std::unique_ptr<FileSend_Queue_Source> source;
    EXPECT_TRUE(end.Send(source, "Xfr-batch", Xfr_GeneralParameters()));
    EXPECT_EQ(3, source->GetFinalCode());
    for (const Fx_File& file : files)
        EXPECT_TRUE(HoldsAt(Sending_End::In("Xfr-batch") + file.name, file.bytes, kSent)) << file.name;
    EXPECT_EQ(0, QueuedCount()) << "every delivered file leaves the queue";
    EXPECT_EQ((Counted{8, 8, 0, 0, 0, 0}), CountsOf(*source));
    unsigned long long total = 0;
    for (const Fx_File& file : files) total += file.bytes.size();
    EXPECT_EQ(total, source->GetNotification().GetDeliveredSize().GetSize().GetValue());
    EXPECT_EQ(total, source->GetNotification().GetScheduledSize().GetSize().GetValue());
    // Each file's progress: its start, and the moment it was read to its end, shown at once;
    // the figures between them and of the blocks sent after the last read only as each second
    // passes (a window redrawn for every 4 KB block cost a fast delivery much of a core). An
    // empty file's start is its end.
    const std::map<std::string, std::string> marks = ProgressMarks();
    for (const Fx_File& file : files) {
        SCOPED_TRACE(file.name);
        const auto found = marks.find(file.name);
        ASSERT_NE(marks.end(), found);
        const std::string& shown = found->second;
        const auto count = [&shown](char mark) { return std::count(shown.begin(), shown.end(), mark); };
        const bool once = file.bytes.empty() ? count('S') == static_cast<long>(shown.size())
                                             : shown.front() == 'S' && count('S') == 1 && count('E') == 1 &&
                                                   count('M') == 0;
        EXPECT_TRUE(once) << shown.size() << " marks, the first " << shown.substr(0, 40) << ", the last "
                          << shown.substr(shown.size() < 40 ? 0 : shown.size() - 40);
    }
    EXPECT_GT(marks.at("sixty-four megabytes.bin").size(), 1000u) << "thousands of blocks, each reported";

    std::vector<Fx_Logged> sent, received;
    for (const Fx_File& file : files) {
        sent.push_back({"Sent file", file.name});
        received.push_back({"Received file", file.name});
    }
    EXPECT_EQ(Sorted(sent), Sorted(ReadDeliveriesLog()));
    ASSERT_TRUE(end.Finish());
    EXPECT_EQ(Sorted(received), Sorted(ReadLogCopy(PeerLogCopy())));
}

// What a receive folder already holds decides, by the resume test and the existing-file rule,
// what becomes of a file; both sides log the outcome, and the sender keeps a refused file
// queued.
TEST(FileExchange, TheHeldCopyAndTheExistingFileRuleDecideWhatArrivesAndBothSidesSaySo) {
    const SYSTEMTIME older = LocalTime(1999, 12, 31, 23, 59, 58);
    const SYSTEMTIME newer = LocalTime(2005, 1, 1, 0, 0, 0);
    const std::string whole = SeededBytes(7, 300000);
    std::string differing = whole;
    differing[200000] ^= 0x55;  // the same size, time and first bytes: only the check of the whole tells
    const std::string small = SeededBytes(8, 3000);
    struct Case {
        const char* what;
        int rule;
        std::string held;  // empty: nothing held
        SYSTEMTIME heldTime;
        std::string sent;
        const char* sentEvent;      // the sender's log
        const char* receivedEvent;  // the receiver's log
        size_t files;               // in the receive folder afterwards
        std::string named;          // what the file of the sent name holds afterwards
        long resumedAt;             // where the data began (-1: none were sent)
    } cases[] = {
        {"a partial copy resumes from its length", 4, whole.substr(0, 123457), kSent, whole, "Sent file",
         "Received file", 1, whole, 123457},
        {"a whole copy is not sent again", 4, whole, kSent, whole, "Sent file", "Received file", 1, whole, -1},
        {"a different copy of the same size and time is replaced", 4, differing, kSent, whole, "Sent file",
         "Received file", 1, whole, 0},
        {"rule 0 overwrites", 0, "old", older, small, "Sent file", "Received file", 1, small, -1},
        {"rule 1 refuses", 1, "old", older, whole, "Tried to send (file already exists)",
         "Tried to receive (file already exists)", 1, "old", -1},
        {"rule 2 overwrites", 2, "old", older, small, "Sent file", "Received file", 1, small, -1},
        {"rule 3 takes a newer file", 3, "old", older, small, "Sent file", "Received file", 1, small, -1},
        {"rule 3 refuses a file not newer", 3, "old", newer, whole, "Tried to send (not newer than existing file)",
         "Tried to receive (not newer than existing file)", 1, "old", -1},
        {"rule 4 renames the existing file", 4, "old", older, small, "Sent file", "Received file", 2, small, -1},
        {"rule 5 renames the existing file by date", 5, "old", older, small, "Sent file", "Received file", 2, small,
         -1},
        {"rule 6 renames the received file", 6, "old", older, small, "Sent file", "Received file", 2, "old", -1},
        {"rule 7 renames the received file by date", 7, "old", older, small, "Sent file", "Received file", 2, "old",
         -1},
    };
    Sending_End end;
    ASSERT_TRUE(end.Connect());
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string channel = "Xfr-held-" + std::to_string(++index);
        const std::string batch = "held-" + std::to_string(index);
        g_lastSkipped = 999;
        const CString in = Sending_End::PrepareIn(channel.c_str());
        if (!c.held.empty()) {
            ASSERT_TRUE(WriteFileAt(in + "held.dat", c.held, c.heldTime));
        }
        const unsigned long long heldIdentity = FileIdentity(in + "held.dat");
        ASSERT_TRUE(end.Queue(batch.c_str(), {{"held.dat", c.sent}}));
        Xfr_GeneralParameters receiving;
        receiving.m_existingFile = c.rule;
        std::unique_ptr<FileSend_Queue_Source> source;
        EXPECT_TRUE(end.Send(source, channel.c_str(), receiving));
        EXPECT_EQ(3, source->GetFinalCode());
        EXPECT_EQ(c.files, Tree(in).size());
        EXPECT_EQ(c.named, ReadWhole(in + "held.dat"));
        if (c.files == 2) {
            for (const std::string& name : Tree(in))
                if (name != "held.dat") {
                    EXPECT_EQ(c.named == c.sent ? "old" : c.sent, ReadWhole(in + name.c_str()));
                }
        }
        if (c.resumedAt >= 0) {
            EXPECT_EQ(static_cast<unsigned long long>(c.resumedAt), g_lastSkipped.load()) << "where the data began";
        }
        if (c.held == c.sent) {
            EXPECT_EQ(heldIdentity, FileIdentity(in + "held.dat")) << "the whole copy was kept";
        }
        EXPECT_EQ((Fx_Logged{c.sentEvent, "held.dat"}), LastLogged());
        const bool delivered = std::string(c.sentEvent) == "Sent file";
        EXPECT_EQ(0, QueuedCount()) << "a file refused by the receiver's rule leaves the queue too";
        EXPECT_EQ((Counted{1, delivered ? 1 : 0, delivered ? 0 : 1, 0, 0, 0}), CountsOf(*source));
    }
    ASSERT_TRUE(end.Finish());
    const std::vector<Fx_Logged> received = ReadLogCopy(PeerLogCopy());
    ASSERT_EQ(sizeof cases / sizeof cases[0], received.size());
    for (size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(cases[i].receivedEvent, received[i].event) << cases[i].what;
    }
}

// A file that cannot be read ends with 8 and the batch goes on; a virus found by the
// receiver's filter ends the file with 13 and its name, and nothing of it is kept.
TEST(FileExchange, AFileThatCannotBeReadOrCarriesAVirusEndsAloneWhileTheOthersArrive) {
    Sending_End end;
    ASSERT_TRUE(end.Connect());
    const std::string after = SeededText(9, 10000);
    ASSERT_TRUE(end.Queue("unreadable", {{"locked.txt", "locked"}, {"gone.txt", "gone"}, {"after.txt", after}}));
    ::DeleteFileA(end.Out("unreadable") + "gone.txt");
    HANDLE locked = ::CreateFileA(end.Out("unreadable") + "locked.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, locked);
    std::unique_ptr<FileSend_Queue_Source> source;
    EXPECT_TRUE(end.Send(source, "Xfr-unreadable", Xfr_GeneralParameters()));
    ::CloseHandle(locked);
    EXPECT_EQ(3, source->GetFinalCode());
    const CString in = Sending_End::In("Xfr-unreadable");
    EXPECT_EQ((std::vector<std::string>{"after.txt"}), Tree(in));
    EXPECT_TRUE(HoldsAt(in + "after.txt", after, kSent));
    std::vector<Fx_Logged> log = ReadDeliveriesLog();
    ASSERT_GE(log.size(), 3u);
    log.erase(log.begin(), log.end() - 3);
    EXPECT_EQ((std::vector<Fx_Logged>{{"Tried to send (file error)", "locked.txt"},
                                      {"Tried to send (file error)", "gone.txt"},
                                      {"Sent file", "after.txt"}}),
              log);
    EXPECT_EQ(2, QueuedCount()) << "the files that could not be read wait for the next delivery";
    EXPECT_EQ((Counted{3, 1, 0, 2, 0, 0}), CountsOf(*source));
    EmptyQueue();

    // EICAR between two clean files, compressed and not: refused with 13 and the virus's name.
    std::string infected = SeededText(10, 5000) + "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
    const std::string clean = SeededText(11, 20000);
    for (bool compress : {true, false}) {
        SCOPED_TRACE(compress ? "compressed" : "plain");
        const std::string channel = compress ? "Xfr-virus-lzw" : "Xfr-virus-plain";
        ASSERT_TRUE(end.Queue(channel.c_str(), {{"infected.com", infected}, {"clean.txt", clean}}));
        Xfr_GeneralParameters receiving;
        receiving.m_virusFilter = true;
        Aps_Xfer_Settings sending(kFxEntry);
        sending.m_compress = compress;
        EXPECT_TRUE(end.Send(source, channel.c_str(), receiving, sending));
        EXPECT_EQ(13, source->GetFinalCode()) << "the receiver ended the exchange";
        EXPECT_EQ((Counted{2, 0, 0, 1, 1, 13}), CountsOf(*source)) << "the clean file was not sent";
        EXPECT_EQ((std::vector<std::string>{}), Tree(Sending_End::In(channel.c_str())));
        log = ReadDeliveriesLog();
        ASSERT_FALSE(log.empty());
        // The receiver names the virus in its own log; the sender hears only the code.
        EXPECT_EQ("infected.com", log.back().file);
        EXPECT_EQ(0u, log.back().event.find("Tried to send (detected")) << log.back().event;
        EmptyQueue();
    }
    ASSERT_TRUE(end.Finish());
    const std::vector<Fx_Logged> received = ReadLogCopy(PeerLogCopy());
    EXPECT_EQ((std::vector<Fx_Logged>{{"Received file", "after.txt"},
                                      {"Tried to receive (detected EICAR-Test-File virus)", "infected.com"},
                                      {"Tried to receive (detected EICAR-Test-File virus)", "infected.com"}}),
              received);
}

// A cancel on either side ends the file and the batch: the side whose user cancelled says
// "you canceled", the other "they canceled"; the files not sent stay queued.
TEST(FileExchange, ACancelOnEitherSideIsRecordedAsTheCancellingSidesOwn) {
    Sending_End end;
    ASSERT_TRUE(end.Connect());
    const std::string first = SeededText(12, 30000);
    const std::string second = SeededBytes(13, 1 << 20);
    struct Case {
        const char* channel;
        bool senderCancels;
        const char* sentEvent;
        const char* receivedEvent;
        int finalCode;
    } cases[] = {
        {"Xfr-cancel-sender", true, "Tried to send (you canceled)", "Tried to receive (they canceled)", 5},
        {"Xfr-cancel-receiver", false, "Tried to send (they canceled)", "Tried to receive (you canceled)", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        ASSERT_TRUE(end.Queue(c.channel, {{"first.txt", first}, {"second.bin", second}, {"third.txt", "3"}}));
        std::unique_ptr<FileSend_Queue_Source> source;
        EXPECT_TRUE(end.Send(source, c.channel, Xfr_GeneralParameters(), Aps_Xfer_Settings(kFxEntry),
                             c.senderCancels ? "second.bin" : "", c.senderCancels ? "" : "second.bin"));
        EXPECT_EQ(c.finalCode, source->GetFinalCode());
        const std::vector<Fx_Logged> log = ReadDeliveriesLog();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ((Fx_Logged{"Sent file", "first.txt"}), log[log.size() - 2]);
        EXPECT_EQ((Fx_Logged{c.sentEvent, "second.bin"}), log.back());
        EXPECT_EQ(2, QueuedCount()) << "the cancelled file and the one after it stay queued";
        EXPECT_EQ((Counted{3, 1, 0, 0, 2, c.finalCode}), CountsOf(*source));
        EmptyQueue();
    }
    ASSERT_TRUE(end.Finish());
    const std::vector<Fx_Logged> received = ReadLogCopy(PeerLogCopy());
    EXPECT_EQ((std::vector<Fx_Logged>{{"Received file", "first.txt"},
                                      {cases[0].receivedEvent, "second.bin"},
                                      {"Received file", "first.txt"},
                                      {cases[1].receivedEvent, "second.bin"}}),
              received);
}

// The line is cut while a file moves: the sender's batch ends with 7, the file and those after
// it wait in the queue for the next delivery; the receiver ends its file with 7 and keeps what
// arrived under the partial name, or deletes it, as its settings say. The files before the cut were delivered.
TEST(FileExchange, ALineCutMidFileEndsBothSidesAndThePartialFileIsKeptOrDeletedAsSet) {
    const std::string before = SeededText(14, 20000);
    const std::string cut = SeededBytes(15, 16u << 20);
    for (bool keepPartial : {true, false}) {
        SCOPED_TRACE(keepPartial ? "partial files kept" : "partial files deleted");
        const char* channel = keepPartial ? "Xfr-cut-kept" : "Xfr-cut-deleted";
        Sending_End end;
        ASSERT_TRUE(end.Connect());
        ASSERT_TRUE(end.Queue(channel, {{"before.txt", before}, {"cut.bin", cut}, {"after.txt", "after"}}));
        Xfr_GeneralParameters receiving;
        receiving.m_keepPartialFile = keepPartial;
        std::unique_ptr<FileSend_Queue_Source> source;
        EXPECT_TRUE(end.Send(source, channel, receiving, Aps_Xfer_Settings(kFxEntry), "", "", "cut.bin"));
        EXPECT_EQ(7, source->GetFinalCode());
        const std::vector<Fx_Logged> log = ReadDeliveriesLog();
        EXPECT_EQ((std::vector<Fx_Logged>{{"Sent file", "before.txt"}, {"Tried to send (lost connection)", "cut.bin"}}),
                  log);
        EXPECT_EQ(2, QueuedCount()) << "the cut file and the one after it wait for the next delivery";
        EXPECT_EQ((Counted{3, 1, 0, 0, 2, 7}), CountsOf(*source));
        ASSERT_TRUE(end.Finish());
        // A kept partial file never carries the final name: the log names it where it lies.
        const char* kept = keepPartial ? "cut.bin.partial" : "cut.bin";
        EXPECT_EQ((std::vector<Fx_Logged>{{"Received file", "before.txt"},
                                          {"Tried to receive (lost connection)", kept}}),
                  ReadLogCopy(PeerLogCopy()));
        const CString in = Sending_End::In(channel);
        EXPECT_TRUE(HoldsAt(in + "before.txt", before, kSent));
        const std::vector<std::string> held = Tree(in);
        if (keepPartial) {
            ASSERT_EQ((std::vector<std::string>{"before.txt", "cut.bin.partial"}), held);
            const std::string partial = ReadWhole(in + "cut.bin.partial");
            EXPECT_GT(partial.size(), 0u);
            EXPECT_LT(partial.size(), cut.size());
            EXPECT_TRUE(partial == cut.substr(0, partial.size())) << "what was kept is what arrived";
        } else {
            EXPECT_EQ((std::vector<std::string>{"before.txt"}), held);
        }
    }
}

// The receiving end: answers every sync request with a file-receive task (settings from the
// sending end's file for its channel) until the sending end's last request.
TEST(FileExchangePeer, DISABLED_Receives) {
    RegisterOnce();
    UseDataFolder(ReceivingDataFolder());
    FileExchange_SetSignatureFile(TestSignatureFile());
    Link_Session session;
    ASSERT_TRUE(session.Call(PeerPort()));
    volatile bool done = false;
    FileExchange_RegisterReceiveOpener([&](Deploy_Link_Channel&, const CString& channel, Aps_Xfer_Settings& settings,
                                           FileExchange_Display_Base*& display) {
        display = nullptr;
        if (channel == kFxDoneChannel) {
            done = true;
            return false;
        }
        settings.setName(kFxEntry);
        std::string cancelAt;
        if (!ReadReceiveSettings(channel, settings, cancelAt)) return false;
        display = new Scripted_Display(cancelAt);
        return true;
    });
    Deploy_Sync sync(&session.cnt);
    ASSERT_TRUE(sync.Open(&session.link));
    // The sending end ends the peer with its last request, or by cutting the line.
    EXPECT_TRUE(PumpUntil(
        [&] { return (done || !session.link.IsUsable()) && Deploy_FileExchange::GetLiveCount() == 0; }, 1800000));
    FileExchange_RegisterReceiveOpener(nullptr);
    EXPECT_TRUE(WriteLogCopy(PeerLogCopy(), ReadDeliveriesLog()));
    sync.Close();
    session.End();
}
