// Drive rows of My Computer: their sizes as the system gives them in 64 bits (a drive beyond
// 4 GB, such as the Unix root under Wine, must not wrap), their texts in a list, their order
// by a size column, and the link effect they offer when dragged.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "classes/win32/gui/shell/frm_shell_container.h"
#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "classes/win32/gui/shell/gui_explorer_drive.h"
#include "list_test_support.h"

using kv_test::ColumnTexts;
using kv_test::List_Host;

namespace {

// Members are made before SetUp and destroyed after TearDown, so each test has a container of its
// own, filled anew. An ASSERT that fails in SetUp keeps the test body from running.
class ExplorerDrives : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        LPITEMIDLIST computer = nullptr;
        ASSERT_EQ(S_OK, ::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer));
        // The ID list is the caller's to free, and it is freed before Refresh runs; reading the
        // drives must not depend on it.
        drives.SetFolder(computer);
        drives.SetListMode(SFGAO_FILESYSTEM);
        Bse_Shell_Object::FreeIDList(computer);
        drives.Refresh();
        // With no drive the loops below would pass without checking anything, and the drag test
        // could not take drive 0.
        ASSERT_GT(drives.GetCount(), 0);
    }
    void TearDown() override { ::OleUninitialize(); }
    Frm_Shell_Container<Gui_Explorer_Drive> drives;
};

}  // namespace

TEST_F(ExplorerDrives, SizesAreTheSystemsSixtyFourBitCounts) {
    bool beyondFourGigabytes = false;
    for (int i = 0; i < drives.GetCount(); ++i) {
        Gui_Explorer_Drive& drive = *drives.GetAt(i);
        SCOPED_TRACE(std::string(drive.getRootPath()));
        const UINT type = ::GetDriveTypeA(drive.getRootPath());
        ULARGE_INTEGER available = {}, total = {}, free = {};
        // The type is tested first, so the system is not asked for the size of a removable or
        // CD-ROM drive, which may hold no medium. Such a drive, and one whose query fails, must
        // report 0 bytes.
        if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM || !::GetDiskFreeSpaceExA(drive.getRootPath(), &available, &total, &free)) {
            EXPECT_EQ(0ULL, drive.getTotalBytes()) << "not touched";
            continue;
        }
        EXPECT_EQ(total.QuadPart, drive.getTotalBytes());
        // Free space moves while other programs write; it is never beyond the total.
        EXPECT_LE(drive.getFreeBytes(), drive.getTotalBytes());
        EXPECT_GT(drive.getFreeBytes(), 0ULL);
        // 0xFFFFFFFF is the largest 32-bit count. A drive of 5,368,709,120 bytes (5 GB) cut to 32
        // bits would read 1,073,741,824, so a drive past this limit is what makes the comparison
        // above telling.
        beyondFourGigabytes = beyondFourGigabytes || total.QuadPart > 0xFFFFFFFFULL;
    }
    // On small drives a wrapped count equals the true one. The checks have run by now, but the
    // test is reported as skipped rather than as proof for large drives.
    if (!beyondFourGigabytes) GTEST_SKIP() << "no drive here is larger than 4 GB";
}

TEST_F(ExplorerDrives, AListShowsTheirTextsAndSortsBySize) {
    List_Host host;
    Gui_Container_List_Control list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 250), &host, 15200));
    list.bindContainer(&drives);
    ASSERT_EQ(drives.GetCount(), list.GetItemCount());
    EXPECT_EQ(4, list.getColumnCount());
    for (int row = 0; row < list.GetItemCount(); ++row) {
        Gui_Explorer_Drive* drive = dynamic_cast<Gui_Explorer_Drive*>(list.getRecord(row));
        ASSERT_NE(nullptr, drive);
        // The expected text comes from the same formatter, fed with the record's total. This
        // checks that column 2 shows the total size, not how a size is worded.
        Utl_File_Size expected(Utl_File_Size::modeReadable, true);
        expected.SetSize(Gfc_uInt64(drive->getTotalBytes()));
        EXPECT_EQ(std::string(expected.GetText()), std::string(list.GetItemText(row, 2))) << drive->getRootPath();
        EXPECT_EQ(std::string(drive->getDisplayName()), std::string(list.GetItemText(row, 0)));
    }
    // The first click must sort upwards. Neighbours are compared with "not greater", since several
    // drives may share a size, such as 0 for those not touched.
    kv_test::ClickColumn(list, 2);
    for (int row = 1; row < list.GetItemCount(); ++row)
        EXPECT_LE(dynamic_cast<Gui_Explorer_Drive*>(list.getRecord(row - 1))->getTotalBytes(),
                  dynamic_cast<Gui_Explorer_Drive*>(list.getRecord(row))->getTotalBytes());
    EXPECT_TRUE(list.getLargeImageList()->GetSafeHandle() != nullptr);
    // The system image list is shared, so a control that owned it would destroy icons still in use
    // elsewhere.
    EXPECT_FALSE(list.getSmallImageList()->ownsList()) << "the system's icons";
}

TEST_F(ExplorerDrives, ADriveIsDraggedAsALinkToItsRoot) {
    Gui_Explorer_Drive& drive = *drives.GetAt(0);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_LINK), drive.getAllowedDropEffects());
    CString name;
    drive.getSettingsName(name);
    EXPECT_STREQ("Gui_Explorer_Drive ComboBox Settings", name);
    EXPECT_STREQ("Gui_Explorer_Drive ListCtrl Settings", drive.getSettingsName());
}
