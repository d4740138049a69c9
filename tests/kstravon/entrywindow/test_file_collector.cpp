// The file collector of an entry's window: files dropped on its list or on its two drop
// buttons join the entry's send queue (read back from the queue file), the status line counts
// them, and the drop asks the window for the command that follows (run as the delivery
// commands, whose requests and questions are recorded). Drops go through the controls' own
// OLE drop targets, on the window's thread.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "bar_test_support.h"
#include "classes/base/exc_application.h"
#include "classes/base/exc_base.h"
#include "classes/gui/gfc_worker.h"
#include "classes/transport/link/request_ids.h"
#include "classes/win32/gui/bars/gui_explorer_bar.h"
#include "commands/cmd_edit_selection.h"
#include "commands/cmd_registration.h"
#include "delivery_window_fixture.h"
#include "settings/aps_queued_file_settings.h"

using namespace kv_test;

namespace {

// A progress display that cancels, or fails, when the drop reaches its second file.
enum class Second_File { Cancels, Fails };
Second_File g_secondFile = Second_File::Cancels;

class Stopping_Progress : public Gfc_Worker_Progress {
public:
    bool Open(unsigned, const CString&, const CString&, CWnd*) override { return true; }
    bool SetText(const CString&) override { return true; }
    bool Update(unsigned itemIndex, const CString&) override {
        if (itemIndex < 1) return true;
        if (g_secondFile == Second_File::Fails) EXC_THROW(new Exc_Application("The drop failed."));
        return false;
    }
};
Gfc_Worker_Progress* MakeStoppingProgress() { return new Stopping_Progress; }

// Drops the files together as the shell does; the effect of the drop.
DWORD DropFilesOn(COleDropTarget& dropTarget, CWnd& window, const std::vector<std::string>& paths) {
    Utl_Ole_Data_Source source;
    for (const std::string& path : paths) source.addFile(path.c_str());
    source.render();
    IDropTarget* target = dropTarget.GetDropTarget();
    CRect rect;
    window.GetWindowRect(&rect);
    const POINTL at = {rect.CenterPoint().x, rect.CenterPoint().y};
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(source.GetDataSource().GetDataObject(FALSE), MK_LBUTTON, at, &effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->Drop(source.GetDataSource().GetDataObject(FALSE), 0, at, &effect);
    return effect;
}

class FileCollector : public DeliveryWindowTest {
protected:
    std::vector<std::string> QueuedPaths() {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        std::vector<std::string> paths;
        const int count = queue.GetCount();
        for (int i = 0; i < count; ++i) {
            Aps_Send_Entry* entry = i == 0 ? queue.GetFirst() : queue.GetNext();
            if (entry) paths.push_back(static_cast<const char*>(entry->getFile().GetFullPath()));
        }
        return paths;
    }
    // Drops the file on the control through its drop target on the window's thread (where
    // drops arrive), then lets the window handle what the drop posted to it.
    bool Drop(COleDropTarget& target, CWnd& control, const std::string& path, DWORD& effect) {
        return OnWindowThread([&] { effect = DropFileOn(target, control, path.c_str()); }) && Settle() && Settle();
    }
};

}  // namespace

TEST_F(FileCollector, AnEmptyCollectionCountsNoFiles) {
    ASSERT_TRUE(Open());
    EXPECT_EQ("0 file(s) collected", std::string(m_bar->getPaneText(0)));
    EXPECT_EQ(0, m_bar->getFileCount());
    EXPECT_FALSE(m_bar->isQueuedForPickup());
    EXPECT_EQ(0, m_bar->getQueueButton().getState());
    // The list's details show the queue's six columns.
    HWND header = reinterpret_cast<HWND>(m_bar->getListControl()->SendMessage(LVM_GETHEADER));
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(6, static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)));
}

TEST_F(FileCollector, AFileDroppedOnDeliverNowIsQueuedCountedAndDelivered) {
    const std::string file = MakeFile("report.txt", 3000);
    ASSERT_TRUE(Open());
    DWORD effect = 0;
    ASSERT_TRUE(Drop(m_bar->getDeliverButton().getDropTarget(), m_bar->getDeliverButton(), file, effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    ASSERT_EQ(std::vector<std::string>{file}, QueuedPaths());
    EXPECT_EQ(1, m_bar->getFileCount());
    EXPECT_EQ("1 file(s) collected", std::string(m_bar->getPaneText(0)));
    EXPECT_EQ("3KB", std::string(m_bar->getPaneText(1))) << "3000 bytes are 3 whole kilobytes";
    EXPECT_EQ(0u, std::string(m_bar->getPaneText(2)).find("Estimated time: "));
    EXPECT_EQ(1, m_bar->getListControl()->GetItemCount()) << "the list shows the queued file";
    // Deliver Now ran on the window: the waiting files were committed to the entry's task.
    EXPECT_EQ(std::vector<int>{Request_Id::FileSendCommit}, Recorded().Requests());
    EXPECT_TRUE(TakeRecordedBoxes().empty());
}

// A drop on Deliver Now that the user cancels, or that fails, part way keeps the files queued
// before it but starts no delivery: neither of those files nor of any queued earlier.
TEST_F(FileCollector, ACancelledOrFailedDropOnDeliverNowStartsNoDelivery) {
    const std::string earlier = MakeFile("earlier.txt", 10);
    const std::string first = MakeFile("first.txt", 10);
    const std::string second = MakeFile("second.txt", 10);
    struct Case {
        const char* name;
        Second_File secondFile;
        size_t boxes;
    } cases[] = {{"cancelled", Second_File::Cancels, 0}, {"failed", Second_File::Fails, 1}};
    ASSERT_TRUE(Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyQueue();
        QueueFiles({earlier.c_str()});
        TakeRecordedBoxes();
        g_secondFile = c.secondFile;
        const Gfc_Worker::Progress_Maker previous = Gfc_Worker::SetProgressMaker(&MakeStoppingProgress);
        DWORD effect = DROPEFFECT_COPY;
        const bool dropped = OnWindowThread([&] {
            effect = DropFilesOn(m_bar->getDeliverButton().getDropTarget(), m_bar->getDeliverButton(), {first, second});
        }) && Settle() && Settle();
        Gfc_Worker::SetProgressMaker(previous);
        ASSERT_TRUE(dropped);
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
        EXPECT_EQ((std::vector<std::string>{earlier, first}), QueuedPaths()) << "what was queued stays queued";
        EXPECT_TRUE(Recorded().Requests().empty()) << "no delivery started";
        EXPECT_EQ(c.boxes, TakeRecordedBoxes().size());
    }
}

// With "Notify me if unable to deliver by <deadline>" chosen, the delivery sets its deadline.
TEST_F(FileCollector, ADeliveryWhoseFailureIsToBeToldSetsItsDeadline) {
    Aps_Instant_Delivery_Settings::Fields_Data fields;
    fields.notifyOnFailure = 1;
    SetDeliverySettings(fields);
    const std::string file = MakeFile("report.txt", 3000);
    ASSERT_TRUE(Open());
    DWORD effect = 0;
    ASSERT_TRUE(Drop(m_bar->getDeliverButton().getDropTarget(), m_bar->getDeliverButton(), file, effect));
    EXPECT_EQ((std::vector<int>{Request_Id::FileSendCommit, Request_Id::DeliveryDeadline}), Recorded().Requests());
}

TEST_F(FileCollector, FilesDroppedOnQueueForPickupWaitWithoutAskingTwice) {
    const std::string first = MakeFile("one.txt", 10);
    const std::string second = MakeFile("two.txt", 10);
    ASSERT_TRUE(Open());
    // Answer mode does not listen here: the user declines to wait for calls, and the files
    // are queued all the same.
    SetMessageBoxAnswer(IDNO);
    DWORD effect = 0;
    ASSERT_TRUE(Drop(m_bar->getQueueButton().getDropTarget(), m_bar->getQueueButton(), first, effect));
    std::vector<RecordedBox> boxes = TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0u, boxes[0].text.find("For the other person to be able to pick up the files")) << boxes[0].text;
    EXPECT_TRUE(m_bar->isQueuedForPickup());
    EXPECT_TRUE(Aps_IsQueuedForPickup("Ann")) << "the flag is stored with the entry";
    EXPECT_EQ(1, m_bar->getQueueButton().getState()) << "the queue button shows it pressed";
    EXPECT_TRUE(Recorded().Requests().empty()) << "no pickup notice without waiting for calls";

    ASSERT_TRUE(Drop(m_bar->getQueueButton().getDropTarget(), m_bar->getQueueButton(), second, effect));
    EXPECT_EQ((std::vector<std::string>{first, second}), QueuedPaths());
    EXPECT_TRUE(TakeRecordedBoxes().empty()) << "already queued: the command does not run again";
    EXPECT_EQ(2, m_bar->getFileCount());
    EXPECT_TRUE(m_bar->isQueuedForPickup());
}

TEST_F(FileCollector, EmptyingTheQueueClearsQueuedForPickup) {
    QueueFiles({"C:\\one.txt"});
    Aps_SetQueuedForPickup("Ann", true);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(m_bar->isQueuedForPickup());
    EmptyQueue();
    ASSERT_TRUE(Run(ID_FILE_COLLECTOR_REFRESH));
    EXPECT_FALSE(m_bar->isQueuedForPickup());
    EXPECT_FALSE(Aps_IsQueuedForPickup("Ann"));
    EXPECT_EQ(0, m_bar->getQueueButton().getState());
}

TEST_F(FileCollector, AFileDroppedOnTheListRunsTheDeliveryWizardOfAnIdleEntry) {
    const std::string file = MakeFile("list.txt", 10);
    ASSERT_TRUE(Open());
    Gui_Container_List_Control& list = *m_bar->getListControl();
    DWORD effect = 0;
    ASSERT_TRUE(Drop(list.getDropTarget(), list, file, effect));
    EXPECT_EQ(std::vector<std::string>{file}, QueuedPaths());
    // The accepted drop, with the entry's default settings (the wizard is not skipped): the
    // wizard runs over the entry in its delivery form; cancelled, the minimised window closes.
    ASSERT_TRUE(WaitUntil([] {
        std::lock_guard<std::mutex> hold(Recorded().lock);
        return !Recorded().wizardModes.empty();
    }));
    {
        std::lock_guard<std::mutex> hold(Recorded().lock);
        EXPECT_EQ(std::vector<int>{Aps_Kestravon_Entry::Delivery}, Recorded().wizardModes);
    }
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(m_frame); }));
    EXPECT_TRUE(Recorded().Requests().empty());
}

// The Edit menu's Select All and Invert Selection act on the list that has the focus: the
// collector's queue and the file selector's folder, each through the window's menu commands.
TEST_F(FileCollector, SelectAllAndInvertSelectionFromTheMenuReachTheFocusedList) {
    Commands_Register();
    QueueFiles({"C:\\one.txt", "C:\\two.txt", "C:\\three.txt"});
    const std::string shown = Folder("\\shown");
    ::CreateDirectoryA(shown.c_str(), nullptr);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) MakeFile((std::string("shown\\") + name).c_str(), 10);
    ASSERT_TRUE(Open());
    Gui_Explorer_Bar* selector = m_thread->GetMainFrame()->GetFileSelector();
    ASSERT_NE(nullptr, selector);
    // Restored (the fixture opens it minimised), so that its lists can take the focus.
    ASSERT_TRUE(OnWindowThread([&] {
        m_thread->GetMainFrame()->ShowWindow(SW_RESTORE);
        LPITEMIDLIST place = Bse_Shell_Object::IDListFromPath(shown.c_str());
        selector->navigateTo(place);
        Bse_Shell_Object::FreeIDList(place);
    }));
    struct Case {
        const char* list;
        CWnd* bar;
        Gui_List_Control* control;
    };
    for (const Case& c : {Case{"collector", m_bar, m_bar->getListControl()},
                          Case{"file selector", selector, selector->getListControl()}}) {
        SCOPED_TRACE(c.list);
        Gui_List_Control& list = *c.control;
        ASSERT_EQ(3, list.GetItemCount());
        auto selected = [&] {
            std::vector<int> rows;
            for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
                rows.push_back(row);
            return rows;
        };
        HWND focus = nullptr;
        auto selectOnly = [&](int row) {
            return OnWindowThread([&] {
                list.SetFocus();
                list.SetItemState(-1, 0, LVIS_SELECTED);
                list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
                focus = ::GetFocus();
            });
        };
        ASSERT_TRUE(selectOnly(1));
        ASSERT_EQ(list.GetSafeHwnd(), focus) << "the list has the focus";
        ASSERT_TRUE(Run(Cmd_Select_All::kId));
        EXPECT_EQ((std::vector<int>{0, 1, 2}), selected());
        ASSERT_TRUE(selectOnly(1));
        ASSERT_TRUE(Run(Cmd_Invert_Selection::kId));
        EXPECT_EQ((std::vector<int>{0, 2}), selected());
        // The bar's pop-up menu hands its items to the bar.
        ASSERT_TRUE(selectOnly(1));
        ASSERT_TRUE(OnWindowThread([&] { c.bar->SendMessage(WM_COMMAND, Cmd_Select_All::kId); }));
        EXPECT_EQ((std::vector<int>{0, 1, 2}), selected()) << "from the bar's pop-up menu";
    }
}

// Files the user deletes from the list with the Delete key leave the queue, and the status
// line's count and size follow at once (read from the window's own status control).
TEST_F(FileCollector, DeletingFilesFromTheListCountsTheQueueAgain) {
    const std::string one = MakeFile("one.txt", 3000);
    const std::string two = MakeFile("two.txt", 5000);
    QueueFiles({one.c_str(), two.c_str()});
    ASSERT_TRUE(Open());
    HWND status = m_bar->getStatusBar() ? m_bar->getStatusBar()->GetSafeHwnd() : nullptr;
    ASSERT_NE(nullptr, status);
    auto paneText = [&](int pane) {
        char text[256] = "";
        ::SendMessageA(status, SB_GETTEXTA, pane, reinterpret_cast<LPARAM>(text));
        return std::string(text);
    };
    ASSERT_EQ("2 file(s) collected", paneText(0));
    ASSERT_EQ("8KB", paneText(1));
    Gui_Container_List_Control& list = *m_bar->getListControl();
    ASSERT_TRUE(OnWindowThread([&] {
        list.SetFocus();
        list.SetItemState(-1, 0, LVIS_SELECTED);
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    }));
    // The list tells its bar by a posted message: settled once more after it.
    ASSERT_TRUE(Settle());
    ASSERT_EQ(1u, QueuedPaths().size()) << "the selected file left the queue";
    EXPECT_EQ(1, list.GetItemCount());
    EXPECT_EQ("1 file(s) collected", paneText(0));
    const std::string left = QueuedPaths()[0];
    EXPECT_EQ(left == one ? "3KB" : "5KB", paneText(1)) << left;
    // The last one too: an empty queue counts no files.
    ASSERT_TRUE(OnWindowThread([&] {
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(0u, QueuedPaths().size());
    EXPECT_EQ("0 file(s) collected", paneText(0));
}

// The status line's estimate and the list's Est. Time column of a 300 MB file at the rate an
// entry that never delivered is estimated at (2,880 bytes a second): 109,227 s, 30 h 20 min
// 27 s, shown with its day's hours and the part of a minute counted whole.
TEST_F(FileCollector, TheEstimateShowsHoursAndMinutesSpeltOutWithADaysHours) {
    const std::string path = Folder("\\") + "archive.bin";
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER size;
    size.QuadPart = 300LL * 1024 * 1024;
    // Past the end and cut there: the system need not write the bytes.
    const bool sized = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    ASSERT_TRUE(sized);
    QueueFiles({path.c_str()});
    ASSERT_TRUE(Open());
    HWND status = m_bar->getStatusBar() ? m_bar->getStatusBar()->GetSafeHwnd() : nullptr;
    ASSERT_NE(nullptr, status);
    char text[256] = "";
    ::SendMessageA(status, SB_GETTEXTA, 2, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ("Estimated time: 30 h 21 min", text);
    Gui_Container_List_Control& list = *m_bar->getListControl();
    ASSERT_EQ(1, list.GetItemCount());
    char column[64] = "";
    LVITEMA item = {};
    item.iSubItem = 2;  // Name, Size, Est. Time
    item.pszText = column;
    item.cchTextMax = sizeof column;
    ::SendMessageA(list.GetSafeHwnd(), LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ("30 h 21 min", column);
    ::DeleteFileA(path.c_str());
}
