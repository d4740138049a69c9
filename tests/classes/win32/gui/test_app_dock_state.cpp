// Docking layouts kept as registry records: the record's bytes under "\DockState\<name>", a
// layout put back into a new frame storing to the same bytes, names kept apart, damaged
// records refused.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "classes/win32/registry_scratch.h"
#include "dock_layout_test_support.h"

using namespace kv_test;

namespace {

// The layouts this program writes live under the program's own key: removed before and after.
// That key is one for every process of the test run, and the shards of this program run at
// once with its tests spread over them, so the tests take turns on it.
class AppDockStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_turn = ::CreateMutexA(nullptr, FALSE, "KvTest.DockStateLayouts");
        ASSERT_NE(nullptr, m_turn);
        const DWORD waited = ::WaitForSingleObject(m_turn, 120000);
        ASSERT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) << "no turn on the layouts key";
        m_ownsTurn = true;
        Clean();
    }
    void TearDown() override {
        if (m_ownsTurn) {
            Clean();
            ::ReleaseMutex(m_turn);
        }
        if (m_turn) ::CloseHandle(m_turn);
    }
    static void Clean() {
        for (const char* name : {"All Kestravons", "Phonebook", "Damaged"})
            ::RegDeleteTreeA(HKEY_CURRENT_USER, LayoutKey(name));
    }

private:
    HANDLE m_turn = nullptr;
    bool m_ownsTurn = false;
};

}  // namespace

TEST_F(AppDockStateTest, AnEmptyLayoutIsStoredAsItsArchiveBytesUnderItsName) {
    App_DockState layout("All Kestravons");
    Frm_Container<App_DockState> table(Frm_Storage_Registry);
    table.SetQualifier("All Kestravons");
    table.Insert(&layout);

    // Version 2, the screen size, no records.
    const std::string archive = Le32(2) + Le32(static_cast<DWORD>(::GetSystemMetrics(SM_CXSCREEN))) +
                                Le32(static_cast<DWORD>(::GetSystemMetrics(SM_CYSCREEN))) + std::string(2, '\0');
    EXPECT_TRUE(ValueIs(LayoutKey("All Kestravons"), "", REG_SZ, std::string("1\0", 2)));
    EXPECT_TRUE(ValueIs(LayoutKey("All Kestravons"), "1", REG_BINARY, RecordBytes(archive)));
}

TEST_F(AppDockStateTest, AFrameLayoutReadIntoANewFrameStoresToTheSameBytes) {
    FrameTestApp app;
    LayoutFrame first;
    ASSERT_TRUE(first.Create());
    app.m_pMainWnd = first.frame.get();
    ASSERT_NO_FATAL_FAILURE(SaveLayout(first.frame.get(), "All Kestravons"));
    const RawValue saved = ReadRawValue(LayoutKey("All Kestravons"), "1");
    ASSERT_TRUE(saved.exists);
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), saved.type);
    EXPECT_TRUE(ValueIs(LayoutKey("All Kestravons"), "", REG_SZ, std::string("1\0", 2)));

    // The stored archive is the layout's own bytes, framed.
    App_DockState direct;
    first.frame->GetDockState(direct);
    const Gfc_Buffer bytes = direct.StoreBytes();
    EXPECT_EQ(RecordBytes(std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetLength())), saved.bytes);
    first.frame->DestroyWindow();

    // A new frame with the same bars, all docked at the top, takes the layout.
    LayoutFrame second;
    ASSERT_TRUE(second.Create());
    app.m_pMainWnd = second.frame.get();
    second.frame->DockControlBarEx(&second.c, AFX_IDW_DOCKBAR_TOP, 0, 1, 1.0f, 20);
    second.frame->DockControlBarEx(&second.d, AFX_IDW_DOCKBAR_TOP, 0, 2, 1.0f, 20);
    ASSERT_TRUE(LoadLayout(second.frame.get(), "All Kestravons"));
    app.Idle();
    EXPECT_EQ(second.frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT), second.c.m_pDockBar);
    EXPECT_TRUE(second.d.IsFloating());
    EXPECT_NEAR(0.4f, second.a.m_fWidthShare, 1e-5);
    EXPECT_EQ(130, second.c.m_sizeMRUVertDock.cx);

    ASSERT_NO_FATAL_FAILURE(SaveLayout(second.frame.get(), "All Kestravons"));
    EXPECT_TRUE(ValueIs(LayoutKey("All Kestravons"), "1", REG_BINARY, saved.bytes));
    EXPECT_EQ(1u, ValueCount(LayoutKey("All Kestravons")) - 1) << "one record beside the counter";
}

TEST_F(AppDockStateTest, EachNameIsATableOfItsOwn) {
    FrameTestApp app;
    LayoutFrame f;
    ASSERT_TRUE(f.Create());
    app.m_pMainWnd = f.frame.get();
    ASSERT_NO_FATAL_FAILURE(SaveLayout(f.frame.get(), "Phonebook"));
    EXPECT_FALSE(LoadLayout(f.frame.get(), "All Kestravons"));
    EXPECT_FALSE(KeyExists(LayoutKey("All Kestravons")));
    EXPECT_TRUE(LoadLayout(f.frame.get(), "Phonebook"));
}

TEST_F(AppDockStateTest, RecordsCompareByNameAndCopyTheirLayout) {
    FrameTestApp app;
    LayoutFrame f;
    ASSERT_TRUE(f.Create());
    App_DockState layout("Phonebook");
    f.frame->GetDockState(layout);
    App_DockState copy(layout);
    EXPECT_EQ(0, copy.Compare(layout));
    EXPECT_EQ(1, App_DockState("phonebook").Compare(layout));
    EXPECT_EQ(layout.m_arrBarInfo.size(), copy.m_arrBarInfo.size());
    const Gfc_Buffer a = layout.StoreBytes(), b = copy.StoreBytes();
    EXPECT_EQ(0, a.Compare(b));
    std::unique_ptr<Gfc_Contained> empty(layout.Clone(false));
    EXPECT_EQ(0u, static_cast<App_DockState&>(*empty).m_arrBarInfo.size());
}

TEST_F(AppDockStateTest, ADamagedRecordFailsItsReadAndKeepsTheLayout) {
    // A count of records that the archive bytes do not hold.
    const std::string archive = Le32(2) + Le32(1024) + Le32(768) + std::string("\x05\x00", 2) + Le32(7);
    ASSERT_TRUE(WriteRawValue(LayoutKey("Damaged"), "", REG_SZ, std::string("1\0", 2)));
    ASSERT_TRUE(WriteRawValue(LayoutKey("Damaged"), "1", REG_BINARY, RecordBytes(archive)));
    Frm_Container<App_DockState> table(Frm_Storage_Registry);
    table.SetQualifier("Damaged");
    ASSERT_EQ(1, table.GetCount());
    EXPECT_ANY_THROW(table.GetFirst());
}
