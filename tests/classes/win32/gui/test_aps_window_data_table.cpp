// Window placements in the registry under Wine: the only record of "\Window Data" qualified by
// the window's name, stored as its text and a NUL, read back equal through another table.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "classes/gui/aps_window_data.h"
#include "registry_scratch.h"

namespace {

// A window name of the test's own, so that test programs running at once never meet.
CString WindowName() {
    CString name;
    name.Format("Window Data Test %lu", ::GetCurrentProcessId());
    return name;
}

CString TablePath() { return CString(Gfc_Registry_Default_Base_Key) + "\\Window Data\\" + WindowName(); }

class WindowDataTableTest : public ::testing::Test {
protected:
    void SetUp() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, TablePath()); }
    void TearDown() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, TablePath());
        ::RegDeleteKeyA(HKEY_CURRENT_USER, TablePath());
    }
};

}  // namespace

TEST_F(WindowDataTableTest, APlacementIsStoredAsItsTextAndReadBackEqual) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {-1, -1};
    placement.rcNormalPosition = {100, 50, 740, 530};
    Aps_Window_Data record(placement);

    Aps_Window_Data_Container table;
    table.SetQualifier(WindowName());
    table.Insert(&record);
    EXPECT_TRUE(kv_test::ValueIs(TablePath(), "1", REG_BINARY,
                                 std::string("< 1 >(44 ,0 ,1 ,-1 ,-1 ,-1 ,-1 ,100 ,50 ,740 ,530)") + '\0'));

    Aps_Window_Data_Container reread;
    reread.SetQualifier(WindowName());
    ASSERT_EQ(1, reread.GetCount());
    EXPECT_EQ(0, reread.GetFirst()->Compare(record));
    EXPECT_EQ(0, std::memcmp(&placement, &reread.GetFirst()->GetPlacement(), sizeof placement));
}
