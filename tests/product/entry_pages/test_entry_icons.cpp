// The entry's icon on its pages: the icon list shows the icon table with the entry's icon
// selected, and the icon chosen there becomes the entry's (and what its deliveries show);
// "Add Icons" puts each chosen icon file into the table and the list, keeping the selection,
// and adds nothing when the user cancels.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "entries/entry_test_support.h"
#include "entry_pages/aps_entry_icon_list.h"
#include "entry_pages/aps_entry_pages.h"
#include "icons/aps_entry_icon_container.h"
#include "settings_pages/page_test_support.h"

using namespace kv_test;

namespace {

// Appends the lowest size bytes of value, least significant first, as icon files store their
// numbers: 1128 in 4 bytes becomes 68 04 00 00. The size must lie between 0 and 4, since a shift
// by 32 bits or more is undefined.
void PutLittleEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 16 by 16 icon file of 32-bit colour, one image, all red.
std::string RedIconFile() {
    // A 40-byte header, 16 rows of 16 four-byte pixels (1024), and a mask of one bit per pixel
    // whose rows are padded to 4 bytes (64): 1128 bytes.
    const uint32_t imageSize = 40 + 16 * 16 * 4 + 16 * 4;
    std::string bytes;
    for (uint32_t value : {0u, 1u, 1u}) PutLittleEndian(bytes, value, 2);
    bytes += std::string{16, 16, 0, 0};
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 32, 2);
    PutLittleEndian(bytes, imageSize, 4);
    // The image starts right after the 6-byte file header and the single 16-byte directory entry,
    // so at byte 22.
    PutLittleEndian(bytes, 22, 4);
    // The height is given as 32, twice the icon's, because it counts the colour rows and the mask
    // rows together.
    for (uint32_t value : {40u, 16u, 32u}) PutLittleEndian(bytes, value, 4);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 32, 2);
    for (int i = 0; i < 6; ++i) PutLittleEndian(bytes, 0, 4);
    // Little-endian order puts the bytes down as blue 00, green 00, red FF, alpha FF: opaque red.
    // The mask of zeros after it hides no pixel.
    for (int i = 0; i < 16 * 16; ++i) PutLittleEndian(bytes, 0xFFFF0000u, 4);
    bytes += std::string(16 * 4, '\0');
    return bytes;
}

std::vector<int> ListedIds(HWND list) {
    std::vector<int> ids;
    const LRESULT count = ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        ids.push_back(static_cast<int>(item.lParam));
    }
    return ids;
}

// Opens its own container on each call, so the result is the table at that moment and can be taken
// before and after a change.
std::vector<int> TableIds() {
    std::vector<int> ids;
    Aps_Entry_Icon_Container table;
    const int count = table.GetCount();
    for (int i = 0; i < count; ++i) {
        Aps_Entry_Icon* icon = i == 0 ? table.GetFirst() : table.GetNext();
        if (!icon) break;
        ids.push_back(icon->getId());
    }
    return ids;
}

class EntryIcons : public EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        TakeRecordedBoxes();
        Aps_Entry_Icon_Container().seedBuiltInIcons();
        entry.setDialogMode(Aps_Kestravon_Entry::Properties);
        entry.setIconId(5);
    }

    Aps_Kestravon_Entry entry{"Ann", "", 1};
};

}  // namespace

TEST_F(EntryIcons, TheListShowsTheTableAndTheChosenIconBecomesTheEntrys) {
    const std::vector<int> table = TableIds();
    ASSERT_GT(table.size(), 8u);
    Aps_Entry_Pages pages(entry);
    ScriptedSheet sheet(&pages);
    std::vector<int> listed;
    int shownSelected = -1;
    sheet.steps = {[&](ScriptedSheet& s) {
        HWND list = Control(s, IDC_APS_ENTRY_ICON_LIST);
        listed = ListedIds(list);
        shownSelected = Aps_SelectedIconId(list);
        Aps_SelectIconInList(list, 7);
        s.Click(IDOK);
    }};
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ(table, listed);
    EXPECT_EQ(5, shownSelected);
    EXPECT_EQ(7, entry.getIconId());
    EXPECT_EQ(7, entry.getDeliverySettings().getIconId());
}

TEST_F(EntryIcons, AddIconsPutsTheChosenFilesIntoTheTableAndTheList) {
    const std::string path = Folder("\\red.ico");
    {
        std::ofstream file(path, std::ios::binary);
        const std::string bytes = RedIconFile();
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::vector<int> before = TableIds();
    Aps_Entry_Pages pages(entry);
    bool cancel = true;
    int asked = 0;
    // Stands in for the file dialog: false means the user cancelled, true hands over the paths.
    // asked counts the calls, so a click that did not reach the chooser is not mistaken for a
    // cancelled one.
    pages.setIconFileChooser([&](CWnd*, std::vector<CString>& paths) {
        ++asked;
        if (cancel) return false;
        paths.push_back(path.c_str());
        return true;
    });
    ScriptedSheet sheet(&pages);
    std::vector<int> afterCancel;
    std::vector<int> afterAdd;
    int selected = -1;
    sheet.steps = {
        [&](ScriptedSheet& s) {
            Aps_SelectIconInList(Control(s, IDC_APS_ENTRY_ICON_LIST), 3);  // picked before adding
            EXPECT_TRUE(ClickControl(s, IDC_APS_ENTRY_ADD_ICONS));
        },
        [&](ScriptedSheet& s) {
            afterCancel = ListedIds(Control(s, IDC_APS_ENTRY_ICON_LIST));
            cancel = false;
            EXPECT_TRUE(ClickControl(s, IDC_APS_ENTRY_ADD_ICONS));
        },
        [&](ScriptedSheet& s) {
            HWND list = Control(s, IDC_APS_ENTRY_ICON_LIST);
            afterAdd = ListedIds(list);
            selected = Aps_SelectedIconId(list);
            s.Click(IDCANCEL);
        },
    };
    sheet.DoModal();
    EXPECT_EQ(2, asked);
    EXPECT_EQ(before, afterCancel);
    const std::vector<int> table = TableIds();
    // The sheet was left with Cancel, yet the table holds one icon more: added icons go into the
    // table at once and do not wait for OK.
    ASSERT_EQ(before.size() + 1, table.size());
    EXPECT_EQ(table, afterAdd);
    // 3 was picked in the list while the entry has 5, so refilling the list must keep the current
    // selection and not go back to the entry's icon.
    EXPECT_EQ(3, selected);
    // The new icon is the file's, under an id no other icon had.
    Aps_Entry_Icon_Container icons;
    Aps_Entry_Icon* added = nullptr;
    for (int id : table)
        if (std::find(before.begin(), before.end(), id) == before.end()) {
            Aps_Entry_Icon key(id);
            added = icons.Find(&key);
        }
    // added stays null if the new icon took over an id already in use, which makes this the check
    // for a fresh id.
    ASSERT_NE(nullptr, added);
    EXPECT_TRUE(added->isFromFile());
    EXPECT_STREQ(path.c_str(), added->getIconFile());
    EXPECT_EQ(std::vector<std::string>{}, BoxTexts());
}
