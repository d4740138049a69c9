// "Remain Connected?": the user's two answers, and the countdown that disconnects when the
// question is left alone.
#include <gtest/gtest.h>

#include "deliverycmds/stay_connected_dlg.h"
#include "support/scripted_modal.h"

using namespace kv_test;

namespace {

// Its clock runs forty times as fast: the 15 seconds pass in well under one.
class Fast_Stay_Connected_Dlg : public Stay_Connected_Dlg {
public:
    Fast_Stay_Connected_Dlg() : m_start(::GetTickCount()) {}

protected:
    // Multiplies the time since construction by 40, so 15 seconds pass in 375 milliseconds. The
    // unsigned subtraction stays right when the tick count wraps round to zero.
    DWORD ReadTickCounter() const override { return m_start + (::GetTickCount() - m_start) * 40; }

private:
    DWORD m_start;
};

}  // namespace

// The argument is the time elapsed in milliseconds: 1000 leaves 14 seconds. Past 15000 the line
// stays at 0 and does not go negative.
TEST(StayConnected, TheCountdownLineCountsTheSecondsLeft) {
    EXPECT_EQ(CString("You will be disconnected automatically in 15 seconds."), Stay_Connected_Dlg::CountdownText(0));
    EXPECT_EQ(CString("You will be disconnected automatically in 14 seconds."), Stay_Connected_Dlg::CountdownText(1000));
    EXPECT_EQ(CString("You will be disconnected automatically in 0 seconds."), Stay_Connected_Dlg::CountdownText(15000));
    EXPECT_EQ(CString("You will be disconnected automatically in 0 seconds."), Stay_Connected_Dlg::CountdownText(60000));
}

TEST(StayConnected, TheUsersAnswerEndsIt) {
    struct Case {
        int button;
        INT_PTR result;
    } cases[] = {{IDOK, IDOK}, {IDCANCEL, IDCANCEL}};
    for (const Case& c : cases) {
        Scripted<Stay_Connected_Dlg> dialog;
        CString line;
        // Reads the line before clicking, soon after the dialog opens, so it still shows the full
        // 15 seconds.
        dialog.steps.push_back([&](Scripted<Stay_Connected_Dlg>& d) {
            d.GetDlgItemText(IDC_STAY_CONNECTED_COUNTDOWN, line);
            d.Click(c.button);
        });
        EXPECT_EQ(c.result, dialog.DoModal());
        EXPECT_EQ(CString("You will be disconnected automatically in 15 seconds."), line);
    }
}

// No step is scripted, so nothing clicks a button and only the countdown can end DoModal.
TEST(StayConnected, LeftAloneItDisconnects) {
    Scripted<Fast_Stay_Connected_Dlg> dialog;
    EXPECT_EQ(IDOK, dialog.DoModal()) << "ends as Disconnect Now";
}
