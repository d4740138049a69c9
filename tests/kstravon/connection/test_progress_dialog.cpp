// The connection progress dialog: the line each device status gives, lines from other threads,
// the 255-character bound of a line's atom, lines before there is a window, and the mode.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "classes/win32/transport/device/comm/cntsock.h"
#include "connection/cnt_progress_dialog.h"
#include "connection/cnt_resource_ids.h"
#include "support/message_pump.h"

namespace kv_test {
namespace {

// Runs the whole status table through StatusLine with one number. The same status reads
// differently by device: 3 is the dialing line for a modem but an address error for a socket. The
// number shows up in two rows, modem 3 and socket 0; the modem's own status 0 is a plain
// "Calling".
TEST(ProgressStatusLines, EachDeviceStatusGivesItsLine) {
    struct Case {
        bool modem;
        int status;
        const char* line;  // empty: none
    };
    const Case cases[] = {
        {true, 0, "Calling"},
        {true, 1, "    Connect"},
        {true, 2, "    Dialtone"},
        {true, 3, "    Dialing 555-0100"},
        {true, 4, ""},
        {true, 5, "    Ringback"},
        {true, 6, "    Their phone is busy"},
        {true, 7, "    Ringing"},
        {true, 8, "    No dial tone"},
        {true, 9, "    No answer"},
        {true, 10, ""},
        {true, 11, "    Lost connection"},
        {true, 12, "    Your modem is already in use"},
        {false, 0, "Calling 555-0100"},
        {false, 1, "    Connect"},
        {false, 2, ""},
        {false, 3, "    Unable to connect (The specified address is already in use)"},
        {false, 4, "    Unable to connect (Their IP address is invalid)"},
        {false, 6, "    No answer (They are not waiting for calls)"},
        {false, 7, "    Unable to connect (Destination address required)"},
        {false, 12, "    Unable to connect (Their IP address cannot be reached through your network)"},
        {false, 16, "    No answer (Attempt to connect timed out)"},
        {false, 17, ""},
        {false, 100, "    Registered on address server"},
        {false, 101, "    Registering on address server"},
        {false, 103, "    Searching address server for other PC"},
        {false, 105, "    Other PC not on address server"},
        {false, 106, "    Unrecognized address server error"},
        {false, 107, ""},
    };
    for (const Case& c : cases) {
        // Rows share one EXPECT line, so the trace, such as "modem 6", tells which row failed.
        SCOPED_TRACE(std::string(c.modem ? "modem " : "socket ") + std::to_string(c.status));
        EXPECT_EQ(c.line, std::string(Cnt_Progress_Dialog::StatusLine(c.modem, c.status, "555-0100")));
    }
}

class ProgressDialog : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests below can count on a
    // window.
    void SetUp() override { ASSERT_TRUE(dialog.createWindow()); }
    void TearDown() override { dialog.DestroyWindow(); }
    Cnt_Progress_Dialog dialog{nullptr, nullptr};
};

TEST_F(ProgressDialog, LinesOfTheWindowsThreadShowAtOnceAndOthersArriveInOrder) {
    EXPECT_TRUE(dialog.addLine("Calling"));
    EXPECT_EQ("Calling\r\n", std::string(dialog.getText()));
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) dialog.addLine("    line " + CString(std::to_string(i).c_str()));
    });
    worker.join();
    std::string expected = "Calling\r\n";
    for (int i = 0; i < 20; ++i) expected += "    line " + std::to_string(i) + "\r\n";
    // The worker's lines may still be on their way to the window's thread, so the text is compared
    // again and again while messages are pumped. Comparing the whole text checks order, loss and
    // duplicates at once.
    EXPECT_TRUE(PumpUntil([&] { return std::string(dialog.getText()) == expected; }, 10000))
        << std::string(dialog.getText());
}

TEST_F(ProgressDialog, ALineWithItsLineEndHoldsAtMost255Characters) {
    // 253 characters and the two of "\r\n" make 255, the longest line accepted; 254 make 256 and
    // are refused.
    const CString longest(CString('x', 253));
    const CString tooLong(CString('y', 254));
    EXPECT_TRUE(dialog.addLine(longest));
    EXPECT_FALSE(dialog.addLine(tooLong));
    // The same refusal from another thread, where the return value is not checked: the text after
    // pumping is the evidence.
    std::thread worker([&] { dialog.addLine(tooLong); });
    worker.join();
    // Nothing should arrive, so there is no condition to wait for; pumping for a while gives a
    // wrongly passed line time to show up.
    PumpFor(200);
    EXPECT_EQ(std::string(253, 'x') + "\r\n", std::string(dialog.getText()));
}

TEST_F(ProgressDialog, TheListKeepsItsOrderPastTwentyFiveThousandCharacters) {
    const CString line(CString('z', 200));
    // 130 lines of 202 characters with their ends are 26260 characters, and "last" with its end
    // makes 26266, past the 25000 asserted below.
    for (int i = 0; i < 130; ++i) dialog.addLine(line);
    dialog.addLine("last");
    const std::string text = std::string(dialog.getText());
    ASSERT_GT(text.size(), 25000u);
    EXPECT_EQ("last\r\n", text.substr(text.size() - 6));
}

TEST_F(ProgressDialog, TheModeShowsRetryNowOnTheCallingSideOnlyAndEmptiesTheList) {
    dialog.addLine("old line");
    dialog.setMode(true, nullptr);
    // The style bit is read rather than IsWindowVisible, which also asks for the parents to be
    // visible and so would depend on whether the dialog itself is shown.
    EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(dialog.GetSafeHwnd(), IDC_CNT_PROGRESS_RETRY_NOW), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ("", std::string(dialog.getText()));
    dialog.setMode(false, nullptr);
    EXPECT_FALSE(::GetWindowLongA(::GetDlgItem(dialog.GetSafeHwnd(), IDC_CNT_PROGRESS_RETRY_NOW), GWL_STYLE) &
                 WS_VISIBLE);
}

TEST(ProgressDialogWithoutWindow, ALineBeforeTheWindowIsLostWithoutError) {
    Cnt_Progress_Dialog dialog(nullptr, nullptr);
    EXPECT_FALSE(dialog.addLine("Calling"));
    ASSERT_TRUE(dialog.createWindow());
    // The refused line is not kept for later: the new window starts empty.
    EXPECT_EQ("", std::string(dialog.getText()));
    dialog.addLine("    Connect");
    EXPECT_EQ("    Connect\r\n", std::string(dialog.getText()));
    dialog.DestroyWindow();
    // The object outlives its window (the connection owns it) and can make it again.
    EXPECT_FALSE(dialog.addLine("gone"));
    ASSERT_TRUE(dialog.createWindow());
    dialog.DestroyWindow();
}

}  // namespace
}  // namespace kv_test
