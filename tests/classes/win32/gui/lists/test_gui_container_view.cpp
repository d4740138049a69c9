// The container list view: records that arrive from other processes through the record's
// mailslot appear in the list, sorted, and in view unless the user scrolled away; a view
// closed while records keep coming neither hangs nor crashes; a table without such records
// starts no worker, and a view without a table refuses to start.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "classes/base/exc_runtime.h"
#include "classes/records/gfcextup.h"
#include "classes/win32/gui/lists/gui_container_view.h"
#include "list_test_rows.h"
#include "list_test_support.h"
#include "support/throws_own.h"

using kv_test::ColumnTexts;
using kv_test::List_Host;
using kv_test::Test_Row;

namespace {

CString Mailslot() {
    CString name;
    name.Format("\\\\.\\mailslot\\kvtest_events_%lu", ::GetCurrentProcessId());
    return name;
}

// A row that also arrives from elsewhere: its message is "name,size".
class Event_Row : public Test_Row, public Gfc_External_Update_Interface {
public:
    Event_Row() = default;
    Event_Row(const char* rowName, int rowSize) : Test_Row(rowName, rowSize) {}
    std::istream& Read(std::istream& is) override {
        std::string text;
        if (!std::getline(is, text, ',')) return is;
        int value = 0;
        if (!(is >> value)) return is;
        name = text.c_str();
        size = value;
        return is;
    }
    Gfc_Contained* Clone(bool copyContents) const override { return copyContents ? new Event_Row(*this) : new Event_Row; }
    void Assign(const Gfc_Contained& other) override { *this = Gfc_Reference_Cast<const Event_Row>(other); }
    CString GetServerDeviceName() override { return "MBX_SERVER " + Mailslot(); }
    CString GetClientDeviceName() override { return "MBX_CLIENT " + Mailslot(); }
};

class Event_Table : public Frm_Container<Event_Row> {
public:
    Event_Table() : Frm_Container<Event_Row>(Frm_Storage_Memory) {}
};

// Sends one record's message the way another process would.
bool Send(const std::string& message) {
    HANDLE slot = ::CreateFileA(Mailslot(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (slot == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool sent = ::WriteFile(slot, message.data(), static_cast<DWORD>(message.size()), &written, nullptr) != FALSE;
    ::CloseHandle(slot);
    return sent;
}

class ContainerView : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 30; ++i) {
            CString rowName;
            rowName.Format("row %02d", i);
            Event_Row row(rowName, i);
            table.Insert(&row);
        }
        view = new Gui_Container_List_Control_View;  // deletes itself with its window
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 200), &host, AFX_IDW_PANE_FIRST, nullptr));
    }
    void TearDown() override {
        if (::IsWindow(viewWindow())) view->DestroyWindow();
    }
    HWND viewWindow() const { return view ? view->m_hWnd : nullptr; }
    Gui_Container_List_Control& list() { return *view->getContainerListControl(); }

    List_Host host;
    Event_Table table;
    Gui_Container_List_Control_View* view = nullptr;
};

}  // namespace

TEST_F(ContainerView, ArrivingRecordsAppearSortedAndInViewUnlessTheUserScrolled) {
    view->initialize(&table);
    ASSERT_TRUE(view->isReceivingUpdates());
    ASSERT_EQ(30, list().GetItemCount());
    EXPECT_EQ(0, list().GetTopIndex());

    ASSERT_TRUE(Send("row 99,99"));
    ASSERT_TRUE(kv_test::PumpUntil([&] { return list().GetItemCount() == 31; }));
    EXPECT_EQ("row 99", std::string(list().GetItemText(30, 0))) << "sorted in";
    EXPECT_GT(list().GetTopIndex(), 0) << "the list follows the new record";

    ASSERT_TRUE(Send("row 0a,1"));  // sorts near the top
    ASSERT_TRUE(kv_test::PumpUntil([&] { return list().GetItemCount() == 32; }));
    EXPECT_EQ("row 0a", std::string(list().GetItemText(10, 0)));
    EXPECT_LE(list().GetTopIndex(), 10) << "in view";

    // The user scrolls up to the top (the list view here takes no SB_TOP): the next arrival
    // at the end is added, but the list stays.
    list().SendMessage(LVM_SCROLL, 0, -10000);
    list().SendMessage(WM_VSCROLL, SB_LINEUP);
    ASSERT_TRUE(list().isUserScrolled());
    ASSERT_EQ(0, list().GetTopIndex());
    ASSERT_TRUE(Send("row 9z,5"));
    ASSERT_TRUE(kv_test::PumpUntil([&] { return list().GetItemCount() == 33; }));
    EXPECT_EQ(0, list().GetTopIndex());

    // F5 follows again.
    list().SendMessage(WM_KEYDOWN, VK_F5);
    EXPECT_FALSE(list().isUserScrolled());
}

TEST_F(ContainerView, ADamagedMessageIsDroppedAndTheNextOneShows) {
    view->initialize(&table);
    ASSERT_TRUE(Send("no size here"));
    ASSERT_TRUE(Send("row 50,5"));
    ASSERT_TRUE(kv_test::PumpUntil([&] { return list().GetItemCount() == 31; }));
    kv_test::PumpPending();
    EXPECT_EQ(31, list().GetItemCount());
}

TEST_F(ContainerView, ClosingTheViewWhileRecordsArriveEndsCleanly) {
    view->initialize(&table);
    std::atomic<bool> sending{true};
    std::atomic<int> sent{0};
    // Records keep coming (a few hundred at most, so that the list keeps up).
    std::thread sender([&] {
        for (int i = 0; sending && i < 400; ++i)
            if (Send("row " + std::to_string(100 + i) + ",1")) ++sent;
    });
    ASSERT_TRUE(kv_test::PumpUntil([&] { return list().GetItemCount() > 35; }));
    // The window's thread stops the worker while it is handing records over.
    view->DestroyWindow();
    sending = false;
    sender.join();
    kv_test::PumpPending();
    EXPECT_FALSE(::IsWindow(viewWindow()));
    view = nullptr;
    EXPECT_GT(sent.load(), 5);
}

TEST_F(ContainerView, ATableOfOrdinaryRecordsStartsNoWorker) {
    kv_test::Test_Row_Table plain;
    Test_Row row("one", 1);
    plain.Insert(&row);
    view->initialize(&plain);
    EXPECT_FALSE(view->isReceivingUpdates());
    EXPECT_EQ(1, list().GetItemCount());
}

TEST_F(ContainerView, AViewWithoutATableRefusesToStart) {
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Data>([&] { view->initialize(nullptr); }, [](Exc_Bad_Data& e) {
        EXPECT_STREQ("Invalid mpContainer.", e.GetProblem());
    }));
    EXPECT_EQ(nullptr, view->getContainer());
    EXPECT_EQ(0, list().GetItemCount());
}

TEST(ExternalUpdates, TheMailslotOfADeviceText) {
    struct Case {
        const char* text;
        const char* mailslot;
    } cases[] = {
        {"MBX_SERVER \\\\.\\mailslot\\eventlog", "\\\\.\\mailslot\\eventlog"},
        {"MBX_CLIENT \\\\.\\mailslot\\eventlog", "\\\\.\\mailslot\\eventlog"},
        {"\\\\.\\mailslot\\x", "\\\\.\\mailslot\\x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.mailslot, Thd_External_Updates::mailslotName(c.text)) << c.text;
}
