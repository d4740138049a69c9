// The connection dialogs: the count-down of the listen-failure and dial-up questions through a
// clock the test moves, the address-server skip's own result, and the retry question's list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "connection/cnt_resource_ids.h"
#include "connection/listen_fail_dlg.h"
#include "connection/ras_disconnect_dlg.h"
#include "connection/registration_fail_dlg.h"
#include "connection/task_retry_dlg.h"
#include "support/scripted_modal.h"

namespace kv_test {
namespace {

// The time in milliseconds as the dialogs see it. It moves only when a test adds to it, so twenty
// seconds pass without any waiting.
DWORD g_now = 0;
DWORD TestClock() { return g_now; }

class ConnectionDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 100000;
        // The clock belongs to the dialog class and not to one dialog, so the former one is kept
        // and put back in TearDown, which runs even when a check in the test has failed.
        m_previous = Cnt_Countdown_Dialog::SetClock(&TestClock);
    }
    void TearDown() override { Cnt_Countdown_Dialog::SetClock(m_previous); }
    Cnt_Countdown_Dialog::Clock m_previous = nullptr;
};

std::string ItemText(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return std::string(text);
}

TEST_F(ConnectionDialogs, TheSecondsLeftAreRoundedToTheNearestSoTheTicksCountNineteenDownToOne) {
    struct Case {
        DWORD elapsed;
        int shown;
    };
    // What is left of 20000 ms is rounded, with a half going up: after 500 ms 19500 are left and
    // show 20, after 501 ms 19499 show 19. A tick that comes up to half a second late, at 1500,
    // therefore still shows 19, and no number is skipped.
    const Case cases[] = {{0, 20}, {500, 20}, {501, 19}, {1000, 19}, {1500, 19}, {1501, 18}, {10000, 10}, {19000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_EQ(c.shown, Cnt_Countdown_Dialog::SecondsLeft(c.elapsed));
    }
}

TEST_F(ConnectionDialogs, UntouchedTheListenFailureRetriesAfterTwentySeconds) {
    Scripted<Listen_Fail_Dlg> dialog("The reason text.");
    std::vector<std::string> counts;
    std::string reason;
    // The steps run in order while DoModal holds the test's thread. The clock stands at 1000,
    // 19000 and 20000 ms after the start, which gives 19, then 1, then the end.
    dialog.steps = {
        [&](Scripted<Listen_Fail_Dlg>& d) {
            reason = ItemText(d, IDC_LISTEN_FAIL_REASON);
            g_now += 1000;
            // The tick is triggered by hand after moving the clock, so the text read next already
            // belongs to the new time.
            d.tick();
            counts.push_back(ItemText(d, IDC_LISTEN_FAIL_COUNT));
        },
        [&](Scripted<Listen_Fail_Dlg>& d) {
            g_now += 18000;
            d.tick();
            counts.push_back(ItemText(d, IDC_LISTEN_FAIL_COUNT));
        },
        [&](Scripted<Listen_Fail_Dlg>& d) {
            g_now += 1000;
            // No text is read after this tick: the time is up, and the dialog ends itself with
            // IDOK although nothing was clicked.
            d.tick();
        },
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ("The reason text.", reason);
    EXPECT_EQ((std::vector<std::string>{"Retry in 19", "Retry in 1"}), counts);
}

TEST_F(ConnectionDialogs, TheDialUpQuestionCountsDownAndCancelKeepsTheConnection) {
    Scripted<Ras_Disconnect_Dlg> dialog;
    std::string count;
    dialog.steps = {
        [&](Scripted<Ras_Disconnect_Dlg>& d) {
            // Three of the twenty seconds are gone, hence "Disconnect in 17". The click then comes
            // well before the time runs out, so the result is due to the button alone.
            g_now += 3000;
            d.tick();
            count = ItemText(d, IDC_RAS_DISCONNECT_COUNT);
            d.Click(IDCANCEL);
        },
    };
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ("Disconnect in 17", count);
}

TEST_F(ConnectionDialogs, SkipAddressServerEndsWithItsOwnResult) {
    struct Case {
        int button;
        INT_PTR result;
    };
    // The first two buttons return their own ids. The skip button ends with 1253, a value callers
    // compare against, so it must stay distinct from IDOK and IDCANCEL.
    const Case cases[] = {{IDOK, IDOK}, {IDCANCEL, IDCANCEL}, {IDC_REGISTRATION_FAIL_SKIP, 1253}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Scripted<Registration_Fail_Dlg> dialog;
        // The step captures the case by reference, which works because DoModal runs it before this
        // pass of the loop ends.
        dialog.steps = {[&](Scripted<Registration_Fail_Dlg>& d) { d.Click(c.button); }};
        EXPECT_EQ(c.result, dialog.DoModal());
    }
}

TEST_F(ConnectionDialogs, TheRetryQuestionSaysWhenTheConnectionToTheOtherPcWasLost) {
    struct Case {
        bool lost;
        const char* why;
    };
    const Case cases[] = {
        {false, "Kestravon+ was unable to complete the data exchange that you started, because it exhausted its call "
                "attempts or you canceled the process."},
        {true, "Kestravon+ was unable to complete the data exchange that you started, because the connection to the "
               "other PC was lost."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lost ? "lost" : "exhausted or cancelled");
        // The task list is the same in both cases, so the changed sentence can come only from the
        // last argument.
        Scripted<Task_Retry_Dlg> dialog(std::vector<CString>{"Files to send"}, nullptr, c.lost);
        std::string why;
        dialog.steps = {[&](Scripted<Task_Retry_Dlg>& d) {
            why = ItemText(d, IDC_TASK_RETRY_WHY);
            // The dialog has to be ended by the step, or DoModal would not return. The give-up
            // button reports IDCANCEL, not its own id.
            d.Click(IDC_TASK_RETRY_GIVE_UP);
        }};
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ(c.why, why);
    }
}

TEST_F(ConnectionDialogs, TheRetryQuestionListsTheTasksLastFirstAndTryAgainIsOk) {
    struct Case {
        std::vector<CString> tasks;
        std::vector<std::string> listed;
        int button;
        INT_PTR result;
    };
    // The first case has two tasks, so the reversed order can be told from the order given. The
    // second has none: the dialog must still open with an empty list and close normally.
    const Case cases[] = {
        {{"Send a note", "Pick up files"}, {"Pick up files", "Send a note"}, IDC_TASK_RETRY_TRY_AGAIN, IDOK},
        {{}, {}, IDC_TASK_RETRY_GIVE_UP, IDCANCEL},
    };
    for (const Case& c : cases) {
        Scripted<Task_Retry_Dlg> dialog(c.tasks);
        std::vector<std::string> listed;
        dialog.steps = {[&](Scripted<Task_Retry_Dlg>& d) {
            for (const CString& task : d.getListedTasks()) listed.push_back(std::string(task));
            d.Click(c.button);
        }};
        EXPECT_EQ(c.result, dialog.DoModal());
        EXPECT_EQ(c.listed, listed);
    }
}

}  // namespace
}  // namespace kv_test
