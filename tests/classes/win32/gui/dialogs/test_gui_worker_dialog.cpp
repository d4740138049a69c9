// The worker dialog, the progress display of long work: hidden until the work has lasted its
// show delay (the dialog's show timer is the seam for the time), counting the items, a pause
// once the bar is full, and the user's cancel reaching the work.
#include <gtest/gtest.h>

#include <vector>

#include "classes/win32/gui/base/gui_progress_dialog.h"
#include "classes/win32/gui/base/gui_worker_dialog.h"
#include "support/message_pump.h"

namespace {

std::vector<UINT> g_pauses;

void RecordPause(Gui_Progress_Dialog&, UINT milliseconds) { g_pauses.push_back(milliseconds); }

class WorkerDialog : public ::testing::Test {
protected:
    void SetUp() override { g_pauses.clear(); }

    Osc_Hook_Scope<Gui_Worker_Dialog::Pause_Function> pause{Gui_Worker_Dialog::PauseFunctionHook(), &RecordPause};
};

bool Visible(Gui_Progress_Dialog* dialog) { return dialog && ::IsWindowVisible(dialog->m_hWnd); }

}  // namespace

TEST_F(WorkerDialog, ShowsOnlyOnceTheWorkHasLastedTwoSecondsAndPausesAtTheFullBar) {
    Gui_Worker_Dialog worker;
    ASSERT_TRUE(worker.Open(3, "Copying", "File:", nullptr));
    Gui_Progress_Dialog* dialog = worker.getDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(2000u, dialog->getDelay());

    for (unsigned item = 0; item < 3; ++item) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(worker.Update(item, "a.txt"));
        EXPECT_FALSE(Visible(dialog));
    }
    EXPECT_TRUE(g_pauses.empty());
    CString itemLine;
    dialog->GetDlgItemText(15223, itemLine);
    EXPECT_STREQ("File: a.txt", itemLine);

    // The two seconds pass: the dialog's show timer ticks.
    dialog->SendMessage(WM_TIMER, Gui_Progress_Dialog::kShowTimer);
    EXPECT_TRUE(Visible(dialog));

    EXPECT_TRUE(worker.Update(3, CString()));
    EXPECT_EQ((std::vector<UINT>{500}), g_pauses);
}

TEST_F(WorkerDialog, TheUsersCancelStopsTheWork) {
    Gui_Worker_Dialog worker;
    ASSERT_TRUE(worker.Open(4, "Copying", CString(), nullptr));
    EXPECT_TRUE(worker.Update(0, "a"));
    ::PostMessageA(worker.getDialog()->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(worker.Update(1, "b"));
    EXPECT_FALSE(worker.SetText("c"));
    EXPECT_TRUE(g_pauses.empty());
}

TEST_F(WorkerDialog, NoItemsMakeNoDialog) {
    Gui_Worker_Dialog worker;
    EXPECT_FALSE(worker.Open(0, "Nothing", CString(), nullptr));
    EXPECT_EQ(nullptr, worker.getDialog());
    EXPECT_TRUE(worker.Update(0, CString()));
}

TEST_F(WorkerDialog, RegisteredItIsTheProgressDisplayOfWork) {
    Osc_Hook_Scope none(Gfc_Worker::ProgressMakerHook(), nullptr);
    Gui_Worker_Dialog::Register();
    std::unique_ptr<Gfc_Worker_Progress> progress(Gfc_Worker::CreateProgress(Gfc_Worker::kProgressDialog));
    EXPECT_NE(nullptr, dynamic_cast<Gui_Worker_Dialog*>(progress.get()));
}
