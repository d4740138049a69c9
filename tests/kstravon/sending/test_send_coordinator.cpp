// The send coordinator's bookkeeping of an entry's send queue, driven as the file-send task
// drives it (the task itself not started): which files a delivery commits, which leave the
// queue, which wait for the next delivery, and the figures a finished delivery reports.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_base.h"
#include "fil_test_folder.h"
#include "fileexchange/deploy_filesend.h"
#include "fileexchange_test_ends.h"
#include "queue/aps_send_entry_container.h"
#include "send_test_context.h"

using namespace kv_test;

namespace {

// A coordinator whose file-send task is made but never started: the test plays the task.
class Unstarted_Coordinator : public Aps_Send_Coordinator {
public:
    using Aps_Send_Coordinator::Aps_Send_Coordinator;

protected:
    bool LaunchTask(Link*, Deploy_FileSend* task) override {
        delete task;
        return true;
    }
};

// A coordinator whose file-send task cannot be started (as without a link).
class Unstartable_Coordinator : public Aps_Send_Coordinator {
public:
    using Aps_Send_Coordinator::Aps_Send_Coordinator;

protected:
    bool LaunchTask(Link*, Deploy_FileSend* task) override {
        delete task;
        return false;
    }
};

class SendCoordinator : public ::testing::Test {
protected:
    SendCoordinator() {
        UseDataFolder(SendingDataFolder());
        ClearDataFiles();
    }
    ~SendCoordinator() override { ClearDataFiles(); }

    // Writes the file with size bytes and queues it; its path.
    CString Queue(const char* name, size_t size) {
        m_folder.WriteFile(name, std::string(size, 'k'));
        const CString path = m_folder / name;
        Aps_Send_Entry_Container queue;
        queue.SetQualifier(kFxEntry);
        Aps_Send_Entry entry(path);
        queue.Insert(&entry);
        return path;
    }

    // The queue as name -> state.
    std::map<std::string, int> Queued() {
        std::map<std::string, int> states;
        Aps_Send_Entry_Container queue;
        queue.SetQualifier(kFxEntry);
        const int count = queue.GetCount();
        for (int i = 0; i < count; ++i) {
            Aps_Send_Entry* entry = i == 0 ? queue.GetFirst() : queue.GetNext();
            const CString path = entry->getFile().GetFullPath();
            states[std::string(path.Mid(path.ReverseFind('\\') + 1))] = entry->getState();
        }
        return states;
    }

    // Plays the task for one file: the next file must be the named one; it ends with code.
    ::testing::AssertionResult Send(Aps_Send_Coordinator& coordinator, const char* name, int code) {
        Xfr_Send_Item item;
        if (!coordinator.GetNextFile(item)) return ::testing::AssertionFailure() << "no next file, " << name << " expected";
        if (std::string(item.name) != name)
            return ::testing::AssertionFailure() << "next file " << item.name << ", " << name << " expected";
        coordinator.FileEnded(item, code, CString());
        return ::testing::AssertionSuccess();
    }

    TestFolder m_folder;
    Recording_Send_Context m_context;
};

struct Group_Expected {
    int count;
    unsigned long long bytes;
};
// Success when the group of the outcome counts these files and bytes.
::testing::AssertionResult GroupIs(const Aps_Send_Outcome::Group& group, Group_Expected expected) {
    if (group.count == expected.count && group.bytes.GetValue() == expected.bytes) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << group.count << " files of " << group.bytes.GetValue() << " bytes, not "
                                         << expected.count << " of " << expected.bytes;
}

}  // namespace

// Only a delivered file or one the receiver refused by its rule leaves the queue; a file that
// failed waits for the next delivery, and the figures say so. A file cut off by a lost line
// stays committed with those not reached: the delivery's next start sends it.
TEST_F(SendCoordinator, OnlyDeliveredAndRefusedFilesLeaveTheQueueAndFailedOnesWaitAndAreReported) {
    struct Case {
        const char* name;
        size_t size;
        int code;  // -1: never reached
        int stateAfter;  // 0: gone from the queue
    } cases[] = {
        {"delivered.txt", 100, 3, 0},      {"exists.txt", 200, 11, 0},      {"not newer.txt", 300, 12, 0},
        {"file error.txt", 400, 8, 1},     {"sender error.txt", 500, 9, 1}, {"receiver error.txt", 600, 10, 1},
        {"virus.com", 700, 13, 1},         {"line lost.bin", 800, 7, 2},
        {"never reached.bin", 900, -1, 2},
    };
    for (const Case& c : cases) Queue(c.name, c.size);
    Unstarted_Coordinator coordinator(kFxEntry, &m_context);
    coordinator.CommitWaitingFiles();
    EXPECT_TRUE(coordinator.StartSend(nullptr, 41));
    EXPECT_TRUE(coordinator.IsSending());
    EXPECT_EQ(0, coordinator.GetChannelName().Find("FileExchange_"));

    unsigned count = 0;
    Gfc_uInt64 total;
    coordinator.GetBatchTotals(count, total);
    EXPECT_EQ(9u, count);
    EXPECT_EQ(4500u, total.GetValue());
    for (const Case& c : cases)
        if (c.code >= 0) {
            ASSERT_TRUE(Send(coordinator, c.name, c.code));
        }
    // The line is lost: the exchange is not finished, the file not reached stays committed.
    coordinator.BatchEnded(false, 7);
    EXPECT_FALSE(coordinator.IsSending());
    EXPECT_TRUE(m_context.Ended().empty()) << "an unfinished delivery reports nothing yet";
    EXPECT_TRUE(m_context.task.Removed().empty()) << "its start request stays for the next connection";
    std::map<std::string, int> expected;
    for (const Case& c : cases)
        if (c.stateAfter != 0) expected[c.name] = c.stateAfter;
    EXPECT_EQ(expected, Queued());

    // The start request runs again: it sends what is still committed, then the delivery ends.
    EXPECT_TRUE(coordinator.StartSend(nullptr, 42));
    coordinator.GetBatchTotals(count, total);
    EXPECT_EQ(2u, count) << "recounted from the committed files";
    EXPECT_EQ(1700u, total.GetValue());
    ASSERT_TRUE(Send(coordinator, "line lost.bin", 3));
    ASSERT_TRUE(Send(coordinator, "never reached.bin", 3));
    Xfr_Send_Item none;
    EXPECT_FALSE(coordinator.GetNextFile(none));
    coordinator.BatchEnded(false, 3);

    ASSERT_EQ(1u, m_context.Ended().size());
    const Aps_Send_Outcome outcome = m_context.Ended()[0];
    EXPECT_TRUE(GroupIs(outcome.scheduled, {9, 4500})) << "scheduled";
    EXPECT_TRUE(GroupIs(outcome.delivered, {3, 1800})) << "delivered";
    EXPECT_TRUE(GroupIs(outcome.refused, {2, 500})) << "refused";
    EXPECT_TRUE(GroupIs(outcome.failed, {4, 2200})) << "failed";
    EXPECT_TRUE(GroupIs(outcome.unsent, {0, 0})) << "unsent";
    EXPECT_EQ(3, outcome.finalStatus);
    EXPECT_EQ(std::vector<DWORD>{42}, m_context.task.Removed()) << "the finished delivery's start request";
    expected.erase("never reached.bin");
    expected.erase("line lost.bin");
    for (auto& queued : expected) queued.second = 1;
    EXPECT_EQ(expected, Queued()) << "every failed file waits for the next delivery";

    // Once the user has answered the delivery's notice, the next delivery sends them.
    coordinator.ReleaseHeldFiles();
    coordinator.CommitWaitingFiles();
    EXPECT_TRUE(coordinator.StartSend(nullptr, 43));
    coordinator.GetBatchTotals(count, total);
    EXPECT_EQ(4u, count);
}

// A cancel on either side finishes the delivery: the cancelled file and those not reached go
// back to waiting and are reported as left unsent.
TEST_F(SendCoordinator, ACancelledDeliveryPutsTheFilesNotSentBackToWaitingAsUnsent) {
    for (int cancel : {5, 6}) {
        SCOPED_TRACE(cancel);
        ClearDataFiles();
        Recording_Send_Context context;
        Queue("first.txt", 10);
        Queue("second.txt", 20);
        Queue("third.txt", 40);
        Unstarted_Coordinator coordinator(kFxEntry, &context);
        coordinator.CommitWaitingFiles();
        coordinator.StartSend(nullptr, 7);
        ASSERT_TRUE(Send(coordinator, "first.txt", 3));
        ASSERT_TRUE(Send(coordinator, "second.txt", cancel));
        coordinator.BatchEnded(true, cancel);
        ASSERT_EQ(1u, context.Ended().size());
        const Aps_Send_Outcome outcome = context.Ended()[0];
        EXPECT_TRUE(GroupIs(outcome.delivered, {1, 10})) << "delivered";
        EXPECT_TRUE(GroupIs(outcome.unsent, {2, 60})) << "unsent";
        EXPECT_TRUE(GroupIs(outcome.failed, {0, 0})) << "failed";
        EXPECT_EQ(cancel, outcome.finalStatus);
        EXPECT_EQ((std::map<std::string, int>{{"second.txt", 1}, {"third.txt", 1}}), Queued());
        EXPECT_EQ(std::vector<DWORD>{7}, context.task.Removed());
    }
}

// A file a finished delivery gave back (cancelled on either side, failed, or never reached
// before the cancel) is not sent again by itself while the user has not answered the notice:
// Deliver Now asked for again by the exchange's end (a start withdrawn while it ran) commits
// only the files queued since. The answer frees them for a later delivery.
TEST_F(SendCoordinator, FilesAFinishedDeliveryGaveBackWaitForTheAnswerToItsNotice) {
    struct Case {
        const char* how;
        int code;       // the outcome of the first file
        int afterCode;  // of the second (-1: never reached)
        bool cancelled;  // how the exchange's end is told
        int endCode;
    } cases[] = {
        {"you cancelled", 5, -1, true, 5},
        {"the other user cancelled", 6, -1, true, 6},
        {"file errors, the exchange completed", 8, 8, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ClearDataFiles();
        Recording_Send_Context context;
        Queue("refused.bin", 10);
        Queue("after.bin", 20);
        Unstarted_Coordinator coordinator(kFxEntry, &context);
        coordinator.CommitWaitingFiles();
        ASSERT_TRUE(coordinator.StartSend(nullptr, 1));
        // A file queued and Deliver Now again while the first file goes: its start is
        // withdrawn.
        Queue("new.bin", 40);
        coordinator.CommitWaitingFiles();
        EXPECT_FALSE(coordinator.StartSend(nullptr, 2));
        ASSERT_TRUE(Send(coordinator, "refused.bin", c.code));
        if (c.afterCode >= 0) ASSERT_TRUE(Send(coordinator, "after.bin", c.afterCode));
        coordinator.BatchEnded(c.cancelled, c.endCode);
        ASSERT_EQ(1u, context.Ended().size());
        const std::vector<UINT> commands = context.Commands();
        ASSERT_EQ(Aps_Send_Coordinator::kDeliverNowCommand, commands.back()) << "the delivery is asked for again";
        EXPECT_EQ((std::map<std::string, int>{{"after.bin", 1}, {"new.bin", 1}, {"refused.bin", 1}}), Queued());

        // The Deliver Now asked for runs while the notice waits: the file queued meanwhile goes,
        // the files given back stay waiting.
        coordinator.CommitWaitingFiles();
        EXPECT_EQ((std::map<std::string, int>{{"after.bin", 1}, {"new.bin", 2}, {"refused.bin", 1}}), Queued());
        ASSERT_TRUE(coordinator.StartSend(nullptr, 3));
        ASSERT_TRUE(Send(coordinator, "new.bin", 3));
        Xfr_Send_Item none;
        EXPECT_FALSE(coordinator.GetNextFile(none)) << "nothing given back is sent";
        coordinator.BatchEnded(false, 3);
        ASSERT_EQ(2u, context.Ended().size());
        EXPECT_TRUE(GroupIs(context.Ended()[1].scheduled, {1, 40}));
        coordinator.CommitWaitingFiles();
        EXPECT_EQ((std::map<std::string, int>{{"after.bin", 1}, {"refused.bin", 1}}), Queued()) << "still held";

        // The user has answered: a later delivery takes them.
        coordinator.ReleaseHeldFiles();
        coordinator.CommitWaitingFiles();
        EXPECT_EQ((std::map<std::string, int>{{"after.bin", 2}, {"refused.bin", 2}}), Queued());
    }
}

// An exchange cut short (a lost line) does not end its delivery: what it gave back is held
// until that delivery has finished and been answered, and what it left committed goes with the
// next start.
TEST_F(SendCoordinator, FilesGivenBackByAnExchangeCutShortAreHeldUntilItsDeliveryIsAnswered) {
    Queue("failed.bin", 10);
    Queue("later.bin", 20);
    Unstarted_Coordinator coordinator(kFxEntry, &m_context);
    coordinator.CommitWaitingFiles();
    ASSERT_TRUE(coordinator.StartSend(nullptr, 1));
    ASSERT_TRUE(Send(coordinator, "failed.bin", 8));
    coordinator.BatchEnded(false, 7);
    EXPECT_TRUE(m_context.Ended().empty());
    coordinator.CommitWaitingFiles();
    EXPECT_EQ((std::map<std::string, int>{{"failed.bin", 1}, {"later.bin", 2}}), Queued());
    ASSERT_TRUE(coordinator.StartSend(nullptr, 1));
    ASSERT_TRUE(Send(coordinator, "later.bin", 3));
    Xfr_Send_Item none;
    EXPECT_FALSE(coordinator.GetNextFile(none));
    coordinator.BatchEnded(false, 3);
    ASSERT_EQ(1u, m_context.Ended().size());
    EXPECT_TRUE(GroupIs(m_context.Ended()[0].failed, {1, 10}));
    coordinator.CommitWaitingFiles();
    EXPECT_EQ((std::map<std::string, int>{{"failed.bin", 1}}), Queued()) << "held while the notice waits";
    coordinator.ReleaseHeldFiles();
    coordinator.CommitWaitingFiles();
    EXPECT_EQ((std::map<std::string, int>{{"failed.bin", 2}}), Queued());
}

// Deliver Now twice: the second start, withdrawn, committed nothing, so the delivery is not
// asked for again when the first has ended (cancelled here: the file waits for the notice).
TEST_F(SendCoordinator, AWithdrawnStartThatCommittedNothingIsNotAskedForAgain) {
    Queue("one.txt", 5);
    Unstarted_Coordinator coordinator(kFxEntry, &m_context);
    coordinator.CommitWaitingFiles();
    coordinator.CommitWaitingFiles();
    ASSERT_TRUE(coordinator.StartSend(nullptr, 1));
    EXPECT_FALSE(coordinator.StartSend(nullptr, 2));
    ASSERT_TRUE(Send(coordinator, "one.txt", 6));
    coordinator.BatchEnded(true, 6);
    const std::vector<UINT> commands = m_context.Commands();
    EXPECT_EQ(0, std::count(commands.begin(), commands.end(), Aps_Send_Coordinator::kDeliverNowCommand));
    EXPECT_EQ((std::map<std::string, int>{{"one.txt", 1}}), Queued());
}

TEST_F(SendCoordinator, AStartWhileSendingOnlyWithdrawsItsRequest) {
    Queue("one.txt", 5);
    Unstarted_Coordinator coordinator(kFxEntry, &m_context);
    coordinator.CommitWaitingFiles();
    coordinator.StartSend(nullptr, 1);
    const CString channel = coordinator.GetChannelName();
    EXPECT_FALSE(coordinator.StartSend(nullptr, 2));
    EXPECT_EQ(std::vector<DWORD>{2}, m_context.task.Removed());
    EXPECT_EQ(channel, coordinator.GetChannelName()) << "no second task";
    ASSERT_TRUE(Send(coordinator, "one.txt", 3));
    coordinator.BatchEnded(false, 3);
    EXPECT_EQ((std::vector<DWORD>{2, 1}), m_context.task.Removed());
    EXPECT_TRUE(Queued().empty());
}

// Deliver Now pressed while the last file's exchange closes: its files are committed after the
// task took its last file, its start is withdrawn; the exchange's end puts them back to waiting
// and asks for the delivery again, so they are not left behind.
TEST_F(SendCoordinator, ADeliveryAskedForWhileOneEndsIsAskedForAgainWhenItHasEnded) {
    Queue("one.txt", 5);
    Unstarted_Coordinator coordinator(kFxEntry, &m_context);
    coordinator.CommitWaitingFiles();
    coordinator.StartSend(nullptr, 1);
    ASSERT_TRUE(Send(coordinator, "one.txt", 3));
    Xfr_Send_Item none;
    EXPECT_FALSE(coordinator.GetNextFile(none)) << "the task has taken its last file";
    Queue("late.txt", 7);
    coordinator.CommitWaitingFiles();
    coordinator.StartSend(nullptr, 2);
    coordinator.BatchEnded(false, 3);
    EXPECT_EQ((std::map<std::string, int>{{"late.txt", 1}}), Queued()) << "waiting again";
    const std::vector<UINT> commands = m_context.Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(Aps_Send_Coordinator::kDeliverNowCommand, commands.back()) << "the delivery is asked for again";
    EXPECT_EQ(1, std::count(commands.begin(), commands.end(), Aps_Send_Coordinator::kDeliverNowCommand));

    // A delivery that ran alone is not asked for again.
    coordinator.CommitWaitingFiles();
    coordinator.StartSend(nullptr, 3);
    ASSERT_TRUE(Send(coordinator, "late.txt", 3));
    coordinator.BatchEnded(false, 3);
    const std::vector<UINT> after = m_context.Commands();
    EXPECT_EQ(1, std::count(after.begin(), after.end(), Aps_Send_Coordinator::kDeliverNowCommand));
    EXPECT_TRUE(Queued().empty());
}

// The task asks for the totals before each file: they say "changed" once after each commit.
TEST_F(SendCoordinator, TheTotalsSayChangedOnceAfterEachCommit) {
    Queue("a.txt", 3);
    Unstarted_Coordinator coordinator(kFxEntry, &m_context);
    coordinator.CommitWaitingFiles();
    int count = 0;
    Gfc_uInt64 bytes;
    EXPECT_TRUE(coordinator.GetTotals(count, bytes));
    EXPECT_FALSE(coordinator.GetTotals(count, bytes));
    Queue("b.txt", 4);
    coordinator.CommitWaitingFiles();
    EXPECT_TRUE(coordinator.GetTotals(count, bytes));
    EXPECT_EQ(2, count);
    EXPECT_EQ(7u, bytes.GetValue());
    EXPECT_EQ(std::vector<UINT>(2, 574u), m_context.Commands()) << "the entry's window refreshes after each commit";
}

TEST_F(SendCoordinator, WithNothingCommittedTheTaskFindsNoFile) {
    Queue("waiting.txt", 3);
    Unstarted_Coordinator coordinator(kFxEntry, &m_context);
    coordinator.StartSend(nullptr, 9);
    Xfr_Send_Item item;
    EXPECT_FALSE(coordinator.GetNextFile(item));
    coordinator.BatchEnded(false, 3);
    ASSERT_EQ(1u, m_context.Ended().size());
    EXPECT_EQ(0, m_context.Ended()[0].scheduled.count);
    EXPECT_EQ((std::map<std::string, int>{{"waiting.txt", 1}}), Queued()) << "a waiting file is not committed by a start";
}

// A file-send task that cannot be started ends the delivery at once: the committed files wait
// again, the start request leaves the queue, the failure is logged, and the delivery is
// reported with every file unsent; the next delivery sends them.
TEST_F(SendCoordinator, ADeliveryWhoseTaskCannotStartIsReportedAndItsFilesWaitAgain) {
    Queue("one.txt", 10);
    Queue("two.txt", 30);
    {
        Unstartable_Coordinator coordinator(kFxEntry, &m_context);
        coordinator.CommitWaitingFiles();
        EXPECT_EQ((std::map<std::string, int>{{"one.txt", 2}, {"two.txt", 2}}), Queued());
        std::ostringstream log;
        std::ostream* previous = Exc_Exception::SetLogStream(&log);
        EXPECT_FALSE(coordinator.StartSend(nullptr, 51));
        Exc_Exception::SetLogStream(previous);
        EXPECT_FALSE(coordinator.IsSending());
        EXPECT_NE(std::string::npos, log.str().find("could not be started")) << log.str();
        EXPECT_EQ((std::map<std::string, int>{{"one.txt", 1}, {"two.txt", 1}}), Queued()) << "waiting again";
        EXPECT_EQ(std::vector<DWORD>{51}, m_context.task.Removed());
        ASSERT_EQ(1u, m_context.Ended().size());
        const Aps_Send_Outcome outcome = m_context.Ended()[0];
        EXPECT_TRUE(GroupIs(outcome.scheduled, {2, 40})) << "scheduled";
        EXPECT_TRUE(GroupIs(outcome.unsent, {2, 40})) << "unsent";
        EXPECT_TRUE(GroupIs(outcome.delivered, {0, 0})) << "delivered";
        EXPECT_EQ(9, outcome.finalStatus) << "a sender error";
        EXPECT_EQ(574u, m_context.Commands().back()) << "the entry's window shows the files waiting";
        EXPECT_EQ(0, coordinator.GetOutcome().scheduled.count) << "the next delivery starts its own figures";
    }
    Unstarted_Coordinator coordinator(kFxEntry, &m_context);
    coordinator.CommitWaitingFiles();
    EXPECT_TRUE(coordinator.StartSend(nullptr, 52));
    ASSERT_TRUE(Send(coordinator, "one.txt", 3));
    ASSERT_TRUE(Send(coordinator, "two.txt", 3));
    coordinator.BatchEnded(false, 3);
    EXPECT_TRUE(Queued().empty());
}
