// The phonebook window over entries of the tests' own: opened empty it shows "How to Begin"
// once; New Entry walks the real new-entry wizard, stores the entry, selects it and, for the
// first entry, shows the first-entry box; the wizard finished with a name the phonebook holds
// updates that entry (keeping its queued files) instead of adding one; the menus name the
// entry only while exactly one is selected, and the right click offers the entry's or the
// phonebook's pop-up; Delete asks once and removes the selected entries; files dropped on an
// entry join its send queue and start the program on it with "/v"; the window's thread opens
// it as the program does.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <afxole.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "classes/files/fil_name.h"
#include "classes/win32/base/thd_mngr.h"
#include "classes/win32/services/osc_sys.h"
#include "commands/cmd_edit_selection.h"
#include "commands/cmd_entry_sheet.h"
#include "commands/cmd_registration.h"
#include "classes/win32/gui/bars/gui_bar_ids.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_source.h"
#include "classes/win32/gui/lists/gui_list_ids.h"
#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "entries/entry_test_support.h"
#include "firststeps/gui_how_to_begin_dialog.h"
#include "phonebook/aps_phonebook_bar.h"
#include "phonebook/aps_phonebook_mainframe.h"
#include "phonebook/gui_phonebook_view.h"
#include "phonebook/phonebook_ids.h"
#include "phonebook/thd_phonebook.h"
#include "phonebook_test_support.h"
#include "queue/aps_send_entry_container.h"
#include "support/frame_test_app.h"
#include "support/message_box_recorder.h"
#include "support/message_pump.h"
#include "support/wait.h"

using namespace kv_test;

namespace {

// The questions the program's own message boxes asked, and the answer they get.
std::vector<std::string> g_questions;
// Returned for each question the program's own message box puts. SetUp sets it back to IDYES, so a
// test that switches to IDNO does not change the answers of the next one.
int g_answer = IDYES;

// Takes the place of the system call behind Gui_Message_Box. It returns at once, so no modal box
// holds up the test. It gets no context argument, so the globals carry the text out and the answer
// in.
int WINAPI RecordQuestion(HWND, LPCSTR text, LPCSTR, UINT, WORD) {
    g_questions.push_back(text);
    return g_answer;
}

// Questions reach the tests by two roads: those of Gui_Message_Box land in g_questions, the others
// in the recorder behind TakeRecordedBoxes. Delete's question is read from the first, the wizard's
// overwrite question from the second.
class PhonebookWindow : public EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        // Called for its effect alone: boxes recorded before this test must not count in one that
        // expects exactly one box.
        TakeRecordedBoxes();
        SetMessageBoxAnswer(IDYES);
        // setSystemCall hands back the call it replaces; it is kept so that TearDown can put it
        // back.
        m_box = Gui_Message_Box::setSystemCall(RecordQuestion);
        g_questions.clear();
        g_answer = IDYES;
    }
    void TearDown() override {
        // The frame is null when a test never opened one, and its window may already be gone.
        // Closing and pumping come before the message box call is put back, so a question asked
        // while the window closes still goes to RecordQuestion and cannot block the run.
        if (m_frame && ::IsWindow(m_frame->GetSafeHwnd())) m_frame->DestroyWindow();
        PumpPending();
        Gui_Message_Box::setSystemCall(m_box);
        SetMessageBoxAnswer(IDOK);
        EntryScratchTest::TearDown();
    }

    // Stores the entry through a container of its own that ends with this function. The window and
    // the tests find the entry again through containers they make later, so calls to this belong
    // before Open when the window is to start with the entry.
    static void AddEntry(const char* name, const char* uniqueName = "") {
        Aps_Kestravon_Entry entry(name, "", 0);
        entry.setUniqueName(uniqueName);
        Aps_Kestravon_Entry_Container table;
        table.Insert(&entry);
    }

    // Opens the window as its thread does, then lets it settle (its first-steps box, if any,
    // comes and is closed by the watch).
    Aps_Phonebook_MainFrame* Open() {
        m_frame = Aps_Phonebook_MainFrame::Open();
        // The window's first-steps box comes through the message loop, so the loop has to run
        // before a test looks at the watch. A null frame skips the wait and goes back to the
        // caller, whose ASSERT reports it.
        if (m_frame) PumpFor(600);
        return m_frame;
    }
    // Needs a window opened by Open; m_frame is used without a check.
    Gui_Container_List_Control* List() { return m_frame->getPhonebookView()->getBar().getListControl(); }
    std::vector<std::string> SelectedNames() {
        std::vector<std::string> names;
        Gui_Container_List_Control* list = List();
        // Starting at -1 finds the first selected row, and -1 comes back when there are no more.
        // The names therefore come in row order, not in the order they were selected or stored.
        for (int row = list->GetNextItem(-1, LVNI_SELECTED); row != -1; row = list->GetNextItem(row, LVNI_SELECTED))
            names.push_back(std::string(static_cast<Aps_Kestravon_Entry*>(list->getRecord(row))->getName()));
        return names;
    }
    // Sets or clears the selected bit on every row, so an earlier selection never lingers. With
    // Ann, Bob and Cy in the list, {"Ann", "Cy"} marks those two and clears Bob; an empty vector
    // clears all. A name the list does not hold is passed over silently.
    void SelectOnly(const std::vector<std::string>& names) {
        Gui_Container_List_Control* list = List();
        for (int row = 0; row < list->GetItemCount(); ++row) {
            const std::string name(static_cast<Aps_Kestravon_Entry*>(list->getRecord(row))->getName());
            bool wanted = false;
            for (const std::string& n : names) wanted |= n == name;
            // The last argument is the mask: only the selected bit changes, and the row's focus
            // mark stays as it was.
            list->SetItemState(row, wanted ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
    }
    // Runs New Entry as its menu item does, until the wizard and the boxes after it are gone.
    void NewEntry(Window_Watch& watch, const char* uniqueName, const char* entryName) {
        // Both must be set before the command is sent, because the wizard runs while SendMessage
        // is still under way. The answers are the unique name, then the entry's name. Only
        // wizardPages is cleared; captions and texts go on growing over the whole test.
        watch.answers = {uniqueName, entryName};
        watch.wizardPages.clear();
        m_frame->SendMessage(WM_COMMAND, ID_PHONEBOOK_NEW_ENTRY);
        PumpFor(300);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the application
    // outlives the frame.
    FrameTestApp m_app{"PhonebookWindow"};
    // Null until Open. The fixture destroys the window but never deletes this object.
    Aps_Phonebook_MainFrame* m_frame = nullptr;
    Gui_Message_Box::System_Call m_box = nullptr;
};

}  // namespace

TEST_F(PhonebookWindow, OpenedEmptyItShowsHowToBeginOnce) {
    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(m_frame->GetSafeHwnd(), ::FindWindowA("KestravonPhonebookFrameClass", nullptr)) << "found by its class";
    // An ASSERT, because the next lines read texts[0], which must exist.
    ASSERT_EQ((std::vector<std::string>{"How to Begin"}), watch.captions);
    EXPECT_EQ(std::string(Gui_How_To_Begin_Dialog::TextOf(143)), watch.texts[0]);
    EXPECT_NE(std::string::npos, watch.texts[0].find("Wait for Calls"));
    // The entry table's nudge shows the phonebook again, without the box.
    m_frame->SendMessage(WM_COMMAND, ID_PHONEBOOK_ENTRY_CHANGED);
    PumpFor(400);
    EXPECT_EQ(1u, watch.captions.size());
}

TEST_F(PhonebookWindow, OpenedWithEntriesItSelectsTheFirstAndShowsNoBox) {
    AddEntry("Bob");
    AddEntry("Ann");
    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    EXPECT_TRUE(watch.captions.empty());
    ASSERT_EQ(2, List()->GetItemCount());
    EXPECT_EQ(1u, SelectedNames().size());
    // The lambda is called on the spot, which lets the title be read into a buffer within the
    // comparison.
    EXPECT_EQ(std::string("Kestravon+ Phonebook"), [&] {
        char title[64] = "";
        ::GetWindowTextA(m_frame->GetSafeHwnd(), title, sizeof title);
        return std::string(title);
    }());
}

TEST_F(PhonebookWindow, TheFirstNewEntryIsStoredSelectedAndBringsItsBoxTheSecondDoesNot) {
    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    NewEntry(watch, "bob@example.com", "Bob");
    // The pages in the order they came up. The extra round brackets are needed because the commas
    // inside the braces would otherwise split the macro's arguments.
    EXPECT_EQ((std::vector<UINT>{IDD_APS_ENTRY_FIRST_CHOICE, IDD_APS_OTHER_UNIQUE_NAME, IDD_APS_HOW_TO_CONNECT,
                                 IDD_APS_ENTRY_NAME_AND_ICON}),
              watch.wizardPages);
    EXPECT_EQ((std::vector<std::string>{"Bob"}), StoredNames());
    EXPECT_EQ((std::vector<std::string>{"Bob"}), SelectedNames());
    // The captions cover the whole test, so the box from opening is still at 0 and the first-entry
    // box follows at 1. The texts run alongside them, hence texts[1] below.
    ASSERT_EQ((std::vector<std::string>{"How to Begin", "Your First Entry"}), watch.captions);
    EXPECT_EQ(std::string(Gui_How_To_Begin_Dialog::TextOf(673)), watch.texts[1]);

    NewEntry(watch, "cy@example.com", "Cy");
    EXPECT_EQ((std::vector<std::string>{"Bob", "Cy"}), StoredNames());
    // The new entry takes over the selection; Bob, selected a moment ago, is no longer in it.
    EXPECT_EQ((std::vector<std::string>{"Cy"}), SelectedNames());
    EXPECT_EQ(2u, watch.captions.size()) << "the box is for the first entry only";
}

TEST_F(PhonebookWindow, FinishingTheWizardForANameItHoldsUpdatesThatEntryAndKeepsItsQueue) {
    AddEntry("Bob", "old@example.com");
    const std::string queued = ScratchRoot() + "\\report.txt";
    WriteFileText(queued, "queued before");
    {
        Aps_Send_Entry_Container queue;
        // The qualifier names the entry whose queue the container works on, so it is set before
        // anything is inserted or counted. The block ends this container before the window opens,
        // and the count further down comes from a fresh one.
        queue.SetQualifier("Bob");
        Aps_Send_Entry file(queued.c_str());
        queue.Insert(&file);
    }
    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    // The name page's question gets IDYES, the answer SetUp gave the recorder; without it the
    // wizard would not take the name Bob.
    NewEntry(watch, "new@example.com", "Bob");
    // The name page asked before taking a name the phonebook holds; the user agreed.
    const std::vector<RecordedBox> boxes = TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Entry with this name already exists. Overwrite this entry?", boxes[0].text);
    // Still a single Bob: the wizard's result went into the entry already there. The new unique
    // name is checked next, on a table made after the wizard ended.
    EXPECT_EQ((std::vector<std::string>{"Bob"}), StoredNames());
    Aps_Kestravon_Entry_Container table;
    EXPECT_STREQ("new@example.com", table.findByName("Bob")->getUniqueName());
    Aps_Send_Entry_Container queue;
    queue.SetQualifier("Bob");
    EXPECT_EQ(1, queue.GetCount()) << "the entry's queued files stay with it";
    EXPECT_EQ((std::vector<std::string>{"Bob"}), SelectedNames());
    EXPECT_EQ(1u, watch.captions.size()) << "no first-entry box: it was no new entry";
}

TEST_F(PhonebookWindow, TheMenusNameTheEntryOnlyWhileExactlyOneIsSelected) {
    AddEntry("Ann");
    AddEntry("Bob");
    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    // The cases are one, two and no entries selected. The one with two shows that the menu does
    // not simply take the name of the first selected entry.
    struct Case {
        std::vector<std::string> selected;
        const char* deleteText;
        const char* propertiesText;
        const char* renameText;
    };
    const Case cases[] = {
        {{"Ann"}, "&Delete Ann", "P&roperties for Ann", "Rena&me Ann"},
        {{"Ann", "Bob"}, "&Delete", "P&roperties", "Rena&me"},
        {{}, "&Delete", "P&roperties", "Rena&me"},
    };
    // A copy of the frame's menu loaded from the resources, never shown. The frame changes
    // whichever pop-up the message below names, so the texts can be read back from this copy.
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_PHONEBOOK_FRAME));
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, file);
    auto text = [&](UINT id) {
        CString item;
        file->GetMenuString(id, item, MF_BYCOMMAND);
        return std::string(item);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.size());
        SelectOnly(c.selected);
        // Windows sends this message just before a pop-up opens; sending it by hand runs the
        // frame's update of the items without entering a menu loop.
        m_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->GetSafeHmenu()), 0);
        EXPECT_EQ(c.deleteText, text(ID_PHONEBOOK_DELETE));
        EXPECT_EQ(c.propertiesText, text(ID_PHONEBOOK_PROPERTIES));
        EXPECT_EQ(c.renameText, text(ID_PHONEBOOK_RENAME));
        // Naming and enabling follow different rules: with Ann and Bob selected the text is the
        // bare "&Delete", yet the item stays enabled. It is grayed only when nothing is selected.
        EXPECT_EQ(!c.selected.empty(), (file->GetMenuState(ID_PHONEBOOK_DELETE, MF_BYCOMMAND) & MF_GRAYED) == 0);
    }
}

TEST_F(PhonebookWindow, ARightClickOffersTheEntryPopupOnlyOnTheListWithOneEntrySelected) {
    AddEntry("Ann");
    AddEntry("Bob");
    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    Aps_Phonebook_Bar& bar = m_frame->getPhonebookView()->getBar();
    CRect list;
    // Screen coordinates, like the caption's rectangle, so the points of all cases can go to
    // popupAt alike.
    List()->GetWindowRect(&list);
    CRect caption = bar.getCaptionScreenRect();
    struct Case {
        std::vector<std::string> selected;
        CPoint at;
        int popup;
    };
    // The first three cases use the same point and differ only in the selection, so the number of
    // selected entries decides there. The last keeps Ann selected and moves to the caption, where
    // the phonebook's pop-up comes in spite of the single selection.
    const Case cases[] = {
        {{"Ann"}, list.CenterPoint(), Aps_Phonebook_Bar::kEntryPopup},
        {{"Ann", "Bob"}, list.CenterPoint(), Aps_Phonebook_Bar::kPhonebookPopup},
        {{}, list.CenterPoint(), Aps_Phonebook_Bar::kPhonebookPopup},
        {{"Ann"}, caption.CenterPoint(), Aps_Phonebook_Bar::kPhonebookPopup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected.size()) + " at " + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        SelectOnly(c.selected);
        EXPECT_EQ(c.popup, bar.popupAt(c.at));
    }
    // The two pop-ups as menu 230 holds them.
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_PHONEBOOK_POPUPS));
    // The popup constants serve as submenu positions too. The counts include separators.
    EXPECT_EQ(13, menu.GetSubMenu(Aps_Phonebook_Bar::kEntryPopup)->GetMenuItemCount());
    EXPECT_EQ(5, menu.GetSubMenu(Aps_Phonebook_Bar::kPhonebookPopup)->GetMenuItemCount());
}

TEST_F(PhonebookWindow, DeleteAsksOnceForTheSelectedEntriesAndRemovesThem) {
    AddEntry("Ann");
    AddEntry("Bob");
    AddEntry("Cy");
    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    SelectOnly({"Ann", "Cy"});
    m_frame->SendMessage(WM_COMMAND, ID_PHONEBOOK_DELETE);
    PumpPending();
    // Two entries, but one question, and it names neither. With a single entry selected, as below,
    // the question carries its name.
    EXPECT_EQ((std::vector<std::string>{"Are you sure you want to delete the selected Kestravon entries?"}), g_questions);
    EXPECT_EQ((std::vector<std::string>{"Bob"}), StoredNames());
    EXPECT_EQ(1, List()->GetItemCount());
    // No: nothing goes.
    SelectOnly({"Bob"});
    // Emptied so that the comparison below sees only the second question.
    g_questions.clear();
    g_answer = IDNO;
    m_frame->SendMessage(WM_COMMAND, ID_PHONEBOOK_DELETE);
    PumpPending();
    EXPECT_EQ((std::vector<std::string>{"Are you sure you want to delete Bob ?"}), g_questions);
    EXPECT_EQ((std::vector<std::string>{"Bob"}), StoredNames());
}

// ---- Files dropped on an entry -------------------------------------------------------------------

namespace {

// The last part must be the file name under which the test registers its program. The key lies
// under HKEY_LOCAL_MACHINE, outside the scratch folder, so the test deletes it itself.
constexpr const char* kAppPathKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kvplus.exe";

// Turns the probe's Unix path into one the Windows calls accept, with Wine's drive Z: standing for
// the root: "/opt/probe" becomes "Z:\opt\probe". It expects an absolute path without a drive
// letter. The argument is a copy, so it can be changed in place.
std::string WindowsPath(std::string unixPath) {
    for (char& c : unixPath)
        if (c == '/') c = '\\';
    return "Z:" + unixPath;
}

}  // namespace

TEST_F(PhonebookWindow, FilesDroppedOnAnEntryJoinItsQueueAndStartItsDelivery) {
    AddEntry("Ann");
    AddEntry("Bob");
    // The program is a probe that writes down how it was started.
    const std::string program = ScratchRoot() + "\\kvplus.exe";
    // The probe learns this path from an environment variable. It is set in this process before
    // the drop, since a started program normally inherits the environment as it is at that moment.
    const std::string echo = ScratchRoot() + "\\started.txt";
    ASSERT_TRUE(::CopyFileA(WindowsPath(KV_PROGRAM_PROBE).c_str(), program.c_str(), FALSE));
    // Registers the copied probe under the program's file name, so that the delivery starts the
    // probe and not an installed program.
    Osc_RegisterAppPath(Fil_FileSystem_Name(program.c_str()));
    ::SetEnvironmentVariableA("KV_PROBE_ECHO_FILE", echo.c_str());
    const std::string first = ScratchRoot() + "\\first.txt", second = ScratchRoot() + "\\second.bin";
    WriteFileText(first, "one");
    WriteFileText(second, "two");

    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    Gui_Container_List_Control* list = List();
    // The row is searched for by name, so the test does not depend on how the list sorts. -1 means
    // not found and is ruled out before the row is used.
    int bob = -1;
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (static_cast<Aps_Kestravon_Entry*>(list->getRecord(row))->getName() == "Bob") bob = row;
    ASSERT_NE(-1, bob);
    Utl_Ole_Data_Source files;
    files.addFile(first.c_str());
    files.addFile(second.c_str());
    // Comes after the last addFile and before the data object is handed out, so that the object
    // offers both files.
    files.render();
    COleDataObject data;
    // Attach releases the data object by default when the COleDataObject ends, so it must be given
    // a reference of its own to release.
    data.Attach(files.GetDataSource().GetDataObject(TRUE));
    EXPECT_EQ(DROPEFFECT_COPY, list->dragOver(bob, &data, 0)) << "files may land on an entry";
    EXPECT_EQ(DROPEFFECT_COPY, list->drop(bob, &data, 0, DROPEFFECT_COPY, DROPEFFECT_COPY, CPoint(0, 0)));

    Aps_Send_Entry_Container queue;
    queue.SetQualifier("Bob");
    std::vector<std::string> queued;
    for (int i = 0; i < queue.GetCount(); ++i) queued.push_back(std::string(queue.GetAt(i)->getFile().GetFullPath()));
    EXPECT_EQ((std::vector<std::string>{first, second}), queued);
    // Ann's queue must stay empty: the files belong to the entry they were dropped on alone.
    Aps_Send_Entry_Container annQueue;
    annQueue.SetQualifier("Ann");
    EXPECT_EQ(0, annQueue.GetCount());
    // The probe runs as a separate process and writes in its own time. "/v" ends the text looked
    // for below, so once it is in the file the part before it has been written too.
    EXPECT_TRUE(WaitUntil([&] { return FileText(echo).find("/v") != std::string::npos; }));
    EXPECT_NE(std::string::npos, FileText(echo).find("\"/eBob\" /v")) << FileText(echo);

    // Anything but files is refused.
    Utl_Ole_Data_Source text;
    text.addText("not a file");
    text.render();
    COleDataObject words;
    words.Attach(text.GetDataSource().GetDataObject(TRUE));
    // Here the entry itself is asked, not the list, so the refusal is shown to be the entry's own.
    auto* entry = static_cast<Aps_Kestravon_Entry*>(list->getRecord(bob));
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), entry->canDrop(&words, 0));

    ::SetEnvironmentVariableA("KV_PROBE_ECHO_FILE", nullptr);
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAppPathKey);
}

// ---- The window's thread -------------------------------------------------------------------------

TEST_F(PhonebookWindow, ItsThreadOpensTheWindowVisibleAndFoundByItsName) {
    AddEntry("Ann");
    auto* thread = new Thd_Phonebook;  // deletes itself when it ends
    ASSERT_TRUE(thread->CreateThread(true));
    HWND frame = nullptr;
    // The window is created on the other thread, so the test polls for it. It exists for a moment
    // before it is shown; waiting for visibility as well keeps the later checks from running too
    // early.
    ASSERT_TRUE(WaitUntil([&] {
        frame = ::FindWindowA("KestravonPhonebookFrameClass", nullptr);
        return frame && ::IsWindowVisible(frame);
    }));
    // The thread is registered under the same name as the window's class. The cast gives null for
    // a thread of another type, which would fail the comparison.
    EXPECT_EQ(thread, dynamic_cast<Thd_Phonebook*>(Thd_Manager::Instance().FindByName("KestravonPhonebookFrameClass")));
    EXPECT_EQ(frame, thread->GetFrameWindow());
    char title[64] = "";
    ::GetWindowTextA(frame, title, sizeof title);
    EXPECT_STREQ("Kestravon+ Phonebook", title);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    // Only the window is watched here. The thread object may already have deleted itself after the
    // close, so the pointer must not be used any more.
    EXPECT_TRUE(WaitUntil([] { return ::FindWindowA("KestravonPhonebookFrameClass", nullptr) == nullptr; }));
}

// ---- The tray's first-steps box ------------------------------------------------------------------

TEST(FirstStepsBox, StandsInTheScreensCornerNearestTheTrayMenu) {
    // Screen and box sizes are passed in, so the results do not depend on the display the test
    // runs on.
    const SIZE screen = {1024, 768}, box = {300, 400};
    struct Case {
        POINT at;
        int pixelsPerInch;
        POINT place;
    };
    // Each place is the box's top left corner. At 96 pixels per inch the layout counts with 640 x
    // 480: a right-hand click gives x = 1024 - 640 = 384, a left-hand one 640 - 300 = 340; a lower
    // one gives y = 768 - 480 = 288, an upper one 480 - 400 = 80. At 120 both measures grow by
    // 120/96 to 800 x 600, so the lower right becomes 224, 168. The point 512, 384 is exactly half
    // the screen and counts as left and lower.
    const Case cases[] = {
        {{1000, 740}, 96, {1024 - 640, 768 - 480}},   // lower right: against the bottom right
        {{20, 740}, 96, {640 - 300, 768 - 480}},      // lower left: its right edge at 640
        {{1000, 20}, 96, {1024 - 640, 480 - 400}},    // upper right: its bottom at 480
        {{20, 20}, 96, {640 - 300, 480 - 400}},
        {{512, 384}, 96, {640 - 300, 768 - 480}},     // on both centre lines: left, lower
        {{1000, 740}, 120, {1024 - 800, 768 - 600}},  // large fonts: 800 x 600
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " at " + std::to_string(c.pixelsPerInch));
        const POINT place = Gui_How_To_Begin_Dialog::TrayPlace(c.at, screen, box, c.pixelsPerInch);
        EXPECT_EQ(c.place.x, place.x);
        EXPECT_EQ(c.place.y, place.y);
    }
}

TEST(FirstStepsBox, EachTemplateJoinsItsOwnStrings) {
    const CString tray = Gui_How_To_Begin_Dialog::TextOf(669);
    const CString first = Gui_How_To_Begin_Dialog::TextOf(673);
    const CString begin = Gui_How_To_Begin_Dialog::TextOf(143);
    // Find gives the position, or -1 when the text is absent: 0 demands that the text begins with
    // these words, anything but -1 that it holds them somewhere.
    EXPECT_EQ(0, tray.Find("Your phonebook is empty."));
    EXPECT_NE(-1, tray.Find("not yet in your phonebook"));
    EXPECT_EQ(0, first.Find("You have made your first"));
    EXPECT_NE(-1, first.Find("Send To"));
    // "How to Begin": its two strings with a blank between.
    CString one, two;
    one.LoadString(15462);
    two.LoadString(15463);
    EXPECT_EQ(one + " " + two, begin);
    // A number that belongs to none of the boxes yields an empty text.
    EXPECT_TRUE(Gui_How_To_Begin_Dialog::TextOf(1).IsEmpty());
}

TEST_F(PhonebookWindow, PropertiesRenameAndTheDefaultsForNewEntriesOpenTheirSheets) {
    Commands_Register();
    AddEntry("Ann");
    AddEntry("Bob");
    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    std::vector<std::pair<std::string, int>> sheets;  // the entry's name and the sheet's mode
    // While this object lives, the runner is called in place of the real sheet, so nothing modal
    // opens, and IDCANCEL makes each sheet end as if cancelled. It is declared after the vector it
    // writes to and so is destroyed before it.
    Osc_Hook_Scope<Cmd_Entry_Sheet_Runner> sheet(Cmd_EntrySheetRunnerHook(),
                                                 [&](Aps_Kestravon_Entry& entry, CString&) -> INT_PTR {
                                                     sheets.emplace_back(std::string(entry.getName()),
                                                                         entry.getDialogMode());
                                                     return IDCANCEL;
                                                 });
    SelectOnly({"Bob"});
    m_frame->SendMessage(WM_COMMAND, ID_PHONEBOOK_PROPERTIES);
    m_frame->SendMessage(WM_COMMAND, ID_PHONEBOOK_RENAME);
    m_frame->SendMessage(WM_COMMAND, ID_PHONEBOOK_NEW_ENTRY_DEFAULTS);
    ASSERT_EQ(3u, sheets.size());
    // The mode is turned into an int so that the pair has the same type as the vector's elements.
    EXPECT_EQ(std::make_pair(std::string("Bob"), int(Aps_Kestravon_Entry::Properties)), sheets[0]);
    EXPECT_EQ(std::make_pair(std::string("Bob"), int(Aps_Kestravon_Entry::Rename)), sheets[1]);
    // For the defaults only the mode is compared; the name of the entry handed over is left open.
    EXPECT_EQ(int(Aps_Kestravon_Entry::NewEntryDefaults), sheets[2].second);
    EXPECT_EQ(std::vector<std::string>{"Bob"}, SelectedNames()) << "the entry stays selected";
}

// The window's print commands find the phonebook's list near the focus: it prints under the
// page set-up "Phonebook" (with no printable window there the commands would stay grayed).
TEST_F(PhonebookWindow, ThePrintCommandsFindTheListAndItsPageSetupName) {
    AddEntry("Ann");
    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    // The search for the print parent starts from the focus, so the list must have it first.
    List()->SetFocus();
    Gfc_Print_Parent_Interface* document = m_frame->getPhonebookView()->findPrintParent();
    ASSERT_NE(nullptr, document);
    EXPECT_STREQ("Phonebook", document->getPageSetupName());
    // Compared as the interface pointer, since a base part of the list object can have another
    // address than the object itself.
    EXPECT_EQ(static_cast<Gfc_Print_Child_Interface*>(List()), document->getPrintChild());
}

TEST_F(PhonebookWindow, SelectAllAndInvertSelectionFromTheMenuReachTheFocusedList) {
    Commands_Register();
    for (const char* name : {"Ann", "Bob", "Carl"}) AddEntry(name);
    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    // SelectedNames follows the order of the rows; sorting makes the comparison independent of it.
    // The parameter is a copy, so sorting it touches nothing else.
    auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    // The commands below go to the frame, not to the list; the focus is what leads them there.
    List()->SetFocus();
    SelectOnly({"Bob"});
    m_frame->SendMessage(WM_COMMAND, Cmd_Select_All::kId);
    EXPECT_EQ((std::vector<std::string>{"Ann", "Bob", "Carl"}), sorted(SelectedNames()));
    // Select All has left all three selected, so the inversion starts again from Bob alone and
    // must give the other two.
    SelectOnly({"Bob"});
    m_frame->SendMessage(WM_COMMAND, Cmd_Invert_Selection::kId);
    EXPECT_EQ((std::vector<std::string>{"Ann", "Carl"}), sorted(SelectedNames()));
}

// ---- The views of the list -------------------------------------------------------------------

namespace {

// The region of the window still to be painted, as a rectangle (empty when none).
CRect StillToPaint(HWND window) {
    RECT rect = {};
    // FALSE asks for no erasing, and the call does not validate the region, so looking leaves the
    // pending paint as it is.
    return ::GetUpdateRect(window, &rect, FALSE) ? CRect(rect) : CRect();
}

CRect ItemRect(HWND list, int row, int part) {
    // LVM_GETITEMRECT reads the wanted part from the left member and then overwrites the whole
    // rectangle, in client coordinates. If it fails, the result is an empty rectangle, which the
    // caller's check for emptiness catches.
    RECT rect = {part, 0, 0, 0};
    return ::SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect)) ? CRect(rect) : CRect();
}

// Takes client coordinates, the same as ItemRect returns. The result is -1 where no row lies.
int RowAt(HWND list, CPoint point) {
    LVHITTESTINFO hit = {};
    hit.pt = point;
    return static_cast<int>(::SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

}  // namespace

// A new user's road: the phonebook opens empty in its first view (large icons), the first
// entry comes through the wizard, then each view is chosen from the bar. Each view lays the
// rows out as its own and the whole list is painted anew.
TEST_F(PhonebookWindow, EachViewChosenAfterTheFirstEntryLaysTheRowsOutAndRepaintsTheList) {
    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    NewEntry(watch, "bob@example.com", "Bob");
    ASSERT_EQ((std::vector<std::string>{"Bob"}), StoredNames());
    Gui_Container_List_Control* list = List();
    const HWND hwnd = list->GetSafeHwnd();
    ASSERT_EQ(1, list->GetItemCount());
    CRect client;
    list->GetClientRect(&client);

    struct View {
        UINT command;
        int style;
        const char* name;
    };
    // Every step leaves the view before it, beginning from the large icons the window opens in,
    // because a repaint is expected each time. Details comes twice, so it is also reached after
    // all the others have been used.
    for (const View& view : {View{ID_GUI_BAR_DETAILS_VIEW, LVS_REPORT, "details"},
                             View{ID_GUI_BAR_LIST_VIEW, LVS_LIST, "list"},
                             View{ID_GUI_BAR_LARGE_ICONS_VIEW, LVS_ICON, "large icons"},
                             View{ID_GUI_BAR_DETAILS_VIEW, LVS_REPORT, "details again"}}) {
        SCOPED_TRACE(view.name);
        PumpFor(100);
        // Nothing may be waiting to be painted at this point; otherwise the region found after the
        // command could stem from something earlier.
        ASSERT_TRUE(StillToPaint(hwnd).IsRectEmpty()) << "the list was painted before the view changes";
        m_frame->SendMessage(WM_COMMAND, view.command);
        // The type is a number within the mask, not a set of flags: LVS_ICON is 0 and LVS_LIST
        // contains the bit of LVS_REPORT. Only comparing the whole masked value tells them apart.
        EXPECT_EQ(view.style, static_cast<int>(::GetWindowLongA(hwnd, GWL_STYLE) & LVS_TYPEMASK));
        // The list's own layout follows the style (its view as the control itself tells it).
        EXPECT_EQ(view.style == LVS_REPORT ? LV_VIEW_DETAILS : view.style == LVS_LIST ? LV_VIEW_LIST : LV_VIEW_ICON,
                  static_cast<int>(::SendMessageA(hwnd, LVM_GETVIEW, 0, 0)));
        // The whole list is to be painted anew, not only the row.
        EXPECT_EQ(client, StillToPaint(hwnd)) << "the list waits to be painted in its new view";
        PumpFor(200);
        EXPECT_TRUE(StillToPaint(hwnd).IsRectEmpty()) << "and is painted";

        const CRect bounds = ItemRect(hwnd, 0, LVIR_BOUNDS);
        const CRect icon = ItemRect(hwnd, 0, LVIR_ICON);
        ASSERT_FALSE(bounds.IsRectEmpty());
        EXPECT_EQ(0, RowAt(hwnd, icon.CenterPoint())) << "the row is found under its icon";
        if (view.style == LVS_REPORT) {
            // The first row stands right below the header, across the columns.
            CRect header;
            ::GetWindowRect(ListView_GetHeader(hwnd), &header);
            // The header's rectangle was read in screen coordinates; it must be in the list's own
            // before its bottom can be compared with the row's top.
            list->ScreenToClient(&header);
            EXPECT_TRUE(::IsWindowVisible(ListView_GetHeader(hwnd)));
            EXPECT_EQ(header.bottom, bounds.top);
            int across = 0;
            // The row has to span all columns, so their widths are added up for the comparison.
            for (int column = 0; column < Aps_Kestravon_Entry::ColumnCount; ++column) across += list->GetColumnWidth(column);
            EXPECT_EQ(across, bounds.Width());
            EXPECT_LT(bounds.Height(), ::GetSystemMetrics(SM_CYICON)) << "a row of small icons";
            EXPECT_EQ(std::string("Bob"), std::string(list->GetItemText(0, Aps_Kestravon_Entry::NameColumn)));
            EXPECT_EQ(std::string("bob@example.com"),
                      std::string(list->GetItemText(0, Aps_Kestravon_Entry::UniqueNameColumn)));
        } else if (view.style == LVS_LIST) {
            // This view has no header, so the first row begins at the very top.
            EXPECT_EQ(0, bounds.top);
            EXPECT_LT(bounds.Height(), ::GetSystemMetrics(SM_CYICON)) << "a row of small icons";
        } else {
            EXPECT_GE(icon.Height(), ::GetSystemMetrics(SM_CYICON)) << "a large icon above the name";
        }
    }
}

// The list bar's three view buttons show the current view pressed and the other two not,
// whether the view was changed by a button or by the list's View menu, once the window's idle
// update ran.
TEST_F(PhonebookWindow, TheViewButtonOfTheCurrentViewAloneShowsPressed) {
    AddEntry("Ann");
    Window_Watch watch;
    ASSERT_NE(nullptr, Open());
    Aps_Phonebook_Bar& bar = m_frame->getPhonebookView()->getBar();
    ASSERT_NE(nullptr, bar.getToolBar());
    HWND buttons = bar.getToolBar()->GetSafeHwnd();
    const UINT views[] = {ID_GUI_BAR_LARGE_ICONS_VIEW, ID_GUI_BAR_LIST_VIEW, ID_GUI_BAR_DETAILS_VIEW};
    auto pressed = [&] {
        // MFC sends this message when its message loop falls idle. Sending it here brings the
        // buttons up to date at a known moment.
        m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        std::vector<UINT> ids;
        for (UINT id : views) {
            const LRESULT state = ::SendMessageA(buttons, TB_GETSTATE, id, 0);
            // TB_GETSTATE answers -1 for a button that is not there. With all its bits set, that
            // would pass for pressed, so it is ruled out before the mask is applied.
            if (state != -1 && (state & (TBSTATE_CHECKED | TBSTATE_PRESSED))) ids.push_back(id);
        }
        return ids;
    };
    struct Change {
        const char* how;
        UINT command;  // to the bar (its button) or to the list (its View menu)
        bool byMenu;
        // The button that must show pressed. It equals the command for the button cases but not
        // for the menu ones: ID_GUI_VIEW_LIST, say, must press ID_GUI_BAR_LIST_VIEW.
        UINT shown;
    };
    // No case asks for the view that the one before it left, so each has a real change to show.
    const Change changes[] = {
        {"Details button", ID_GUI_BAR_DETAILS_VIEW, false, ID_GUI_BAR_DETAILS_VIEW},
        {"Large Icons button", ID_GUI_BAR_LARGE_ICONS_VIEW, false, ID_GUI_BAR_LARGE_ICONS_VIEW},
        {"List button", ID_GUI_BAR_LIST_VIEW, false, ID_GUI_BAR_LIST_VIEW},
        {"View menu's Details", ID_GUI_VIEW_DETAILS, true, ID_GUI_BAR_DETAILS_VIEW},
        {"View menu's Large Icons", ID_GUI_VIEW_LARGE_ICONS, true, ID_GUI_BAR_LARGE_ICONS_VIEW},
        {"View menu's List", ID_GUI_VIEW_LIST, true, ID_GUI_BAR_LIST_VIEW},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.how);
        // A button is clicked with the mouse; the View menu's item reaches the list.
        if (c.byMenu) {
            List()->SendMessage(WM_COMMAND, c.command);
        } else {
            RECT rect = {};
            // TB_GETITEMRECT wants the button's position, not its command, so the command is
            // translated first.
            const LRESULT index = ::SendMessageA(buttons, TB_COMMANDTOINDEX, c.command, 0);
            ::SendMessageA(buttons, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
            // The middle of the button in the toolbar's client coordinates: a rectangle from 24,0
            // to 48,22 gives 36,11. Press and release use the same point, as a click counts only
            // when both fall on the same button.
            const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            ::SendMessageA(buttons, WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::SendMessageA(buttons, WM_LBUTTONUP, 0, at);
        }
        PumpPending();
        const int style = c.shown == ID_GUI_BAR_LARGE_ICONS_VIEW ? LVS_ICON
                          : c.shown == ID_GUI_BAR_LIST_VIEW      ? LVS_LIST
                                                                 : LVS_REPORT;
        EXPECT_EQ(style, List()->getViewStyle()) << "the list shows the view";
        // The whole vector is compared, so a second button left pressed fails as surely as the
        // right one missing.
        EXPECT_EQ(std::vector<UINT>{c.shown}, pressed());
    }
}
