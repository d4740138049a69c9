// The entry chooser ("Open") shown for real: its title and button, its list of the phonebook's
// entries, a selected entry's name in the name field, a typed name no entry has refused with
// the chooser's own text (the dialog stays open), and a known name chosen.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <set>
#include <string>

#include "commands/aps_file_dialog.h"
#include "commands/cmd_ids.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entries/entry_test_support.h"
#include "support/message_box_recorder.h"
#include "support/scripted_modal.h"

namespace {

class EntryChooser : public kv_test::EntryScratchTest {
protected:
    void SetUp() override {
        kv_test::EntryScratchTest::SetUp();
        kv_test::InstallMessageBoxRecorder();
        // These two names are the whole phonebook, which is why the test below expects two rows
        // and can use Carl as a name no entry has.
        for (const char* name : {"Ann", "Bob"}) {
            Aps_Kestravon_Entry entry(name, CString(), 0);
            Aps_Kestravon_Entry_Container().Insert(&entry);
        }
    }
    void TearDown() override {
        kv_test::TakeRecordedBoxes();
        kv_test::EntryScratchTest::TearDown();
    }
};

std::string TextOf(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return std::string(text);
}

void SelectRow(HWND list, int row) {
    // Index -1 addresses every row, so the old selection is cleared before the one row is selected
    // and focused.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

TEST_F(EntryChooser, ListsTheEntriesAndTakesOnlyANameAnEntryHas) {
    kv_test::Scripted<Aps_File_Open> chooser(nullptr);
    std::string caption, button;
    // Starts at a count no list can have, so a step that never ran is not mistaken for an empty
    // list.
    int rows = -1;
    bool singleSelection = false;
    std::set<std::string> selectedNames;
    std::vector<kv_test::RecordedBox> refusal;
    bool openAfterRefusal = false;
    // The steps run while DoModal is active and only collect values through the captured
    // references; most checks follow once the dialog has closed. The first step ends with a
    // refused name, the second with an accepted one.
    chooser.steps = {
        [&](kv_test::Scripted<Aps_File_Open>& d) {
            CString text;
            d.GetWindowText(text);
            caption = text;
            button = TextOf(d, IDOK);
            HWND list = ::GetDlgItem(d.m_hWnd, IDC_APS_FILE_LIST);
            rows = ListView_GetItemCount(list);
            singleSelection = (::GetWindowLongA(list, GWL_STYLE) & LVS_SINGLESEL) != 0;
            for (int row = 0; row < rows; ++row) {
                SelectRow(list, row);
                selectedNames.insert(TextOf(d, IDC_APS_FILE_NAME));
            }
            d.SetDlgItemText(IDC_APS_FILE_NAME, "Carl");
            d.Click(IDOK);
        },
        [&](kv_test::Scripted<Aps_File_Open>& d) {
            // The refusal has been shown by the time this step runs. Taking the boxes here, before
            // the second click, ties them to the name Carl.
            refusal = kv_test::TakeRecordedBoxes();
            openAfterRefusal = ::IsWindowVisible(d.m_hWnd) != FALSE;
            // Differs from the stored Bob in case only: the lookup ignores case, and getEntryName
            // returns the name as typed.
            d.SetDlgItemText(IDC_APS_FILE_NAME, "bob");
            d.Click(IDOK);
        },
    };
    EXPECT_EQ(IDOK, chooser.DoModal());
    EXPECT_EQ("Open", caption);
    EXPECT_EQ("&Open", button);
    EXPECT_EQ(2, rows);
    EXPECT_TRUE(singleSelection);
    // A set, so the order of the rows is left open.
    EXPECT_EQ((std::set<std::string>{"Ann", "Bob"}), selectedNames);
    ASSERT_EQ(1u, refusal.size());
    EXPECT_EQ("The entry name you typed does not exist. Select an entry from the list or re-type the entry name.",
              refusal[0].text);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(CString("bob"), chooser.getEntryName());
}

}  // namespace
