// The data the pages of one sheet share, reached by a record through the page that hosts it.
#include <gtest/gtest.h>

#include "classes/win32/gui/dialogs/gui_cdps.h"
#include "gui_test_record.h"

using kv_test::Test_Entry;

namespace {

class Counted_Data : public Gui_Sheet_Data {
public:
    Counted_Data() { ++live; }
    ~Counted_Data() override { --live; }
    inline static int live = 0;
};

}  // namespace

TEST(SheetData, ARecordReachesTheSharedDataOfItsSheet) {
    Test_Entry record;
    record.name = "Ann";  // a valid name lets the first page go
    record.pages = {IDD_GT_PAGE_NAME, IDD_GT_PAGE_NOTE};
    {
        Gui_Contained_Property_Sheet sheet(&record, IDS_GT_TITLE, nullptr, 0);
        ASSERT_TRUE(sheet.Create());
        ASSERT_NE(nullptr, record.getPropertyPage());
        EXPECT_EQ(&sheet, record.getPropertySheet());
        EXPECT_EQ(static_cast<UINT>(IDD_GT_PAGE_NAME), record.getDialogTemplateId());

        Counted_Data* first = new Counted_Data;
        record.setSheetData(first, true);
        EXPECT_EQ(first, record.getSheetData());
        // Replacing owned data deletes it; data not owned is left alone.
        Counted_Data kept;
        record.setSheetData(&kept, false);
        EXPECT_EQ(1, Counted_Data::live);
        record.setSheetData(new Counted_Data, true);
        EXPECT_EQ(2, Counted_Data::live);
        record.setSheetValue(0xBEEF);
        EXPECT_EQ(0xBEEFu, record.getSheetValue());
        EXPECT_EQ(0xBEEFu, sheet.getSheetValue());

        sheet.SetActivePage(1);
        EXPECT_EQ(static_cast<UINT>(IDD_GT_PAGE_NOTE), record.getDialogTemplateId());
        sheet.DestroyWindow();
    }
    // The sheet took its owned data with it.
    EXPECT_EQ(0, Counted_Data::live);
}
