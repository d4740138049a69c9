// The delivery commands as the entry's window runs them (posted WM_COMMANDs, routed through
// the view to the file collector): what each hands to the entry's task, what it asks and shows,
// and what it stores (the queued-for-pickup flag, the pending note, the pickup request flag);
// the delivery wizard's first page (its choices for a delivery tried again) and its place above
// other programs' windows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "classes/transport/link/request_ids.h"
#include "delivery_window_fixture.h"
#include "deliverycmds/delivery_choices.h"
#include "settings/aps_cover_note.h"
#include "settings/aps_queued_file_settings.h"
#include "settings_pages/aps_page_ids.h"

using namespace kv_test;

namespace {

using Fields = Aps_Instant_Delivery_Settings::Fields_Data;

// Takes the recorded boxes out of the recorder: what one call returns, the next no longer sees.
// The loops below lean on this, as they clear requests and note modes between cases but not boxes.
// Each text is cut to 40 characters to compare with the constants below; a shorter text, such as
// "No files were queued for pickup.", is compared whole.
std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const RecordedBox& box : TakeRecordedBoxes()) texts.push_back(box.text.substr(0, 40));
    return texts;
}

// Copies the list while holding the lock, so the caller can compare it without the lock. The mutex
// is not recursive: calling this while already holding Recorded().lock would hang.
std::vector<int> NoteModes() {
    std::lock_guard<std::mutex> hold(Recorded().lock);
    return Recorded().noteModes;
}

// Opens the note table afresh, so it sees what was stored and not what the window holds in memory.
// True only for exactly one note with some content; an empty note or a second one gives false.
bool NoteStored() {
    Aps_Cover_Note_Container notes;
    notes.SetQualifier("Ann");
    return notes.GetCount() == 1 && notes.GetFirst()->getContent().GetLength() > 0;
}

// The expected openings are cut just as BoxTexts cuts the real ones. This one becomes "You need to
// drag and drop files into the", exactly 40 characters, so the line break and the words after it
// play no part in the comparison. An opening written shorter than 40 characters would no longer
// match a longer box text.
const std::string kEmptyNotConnected = std::string("You need to drag and drop files into the File Collector\nbefore").substr(0, 40);
const std::string kWaitForCalls = std::string("For the other person to be able to pick up the files").substr(0, 40);
// This and the next prompt read almost alike but differ from the first word, so the cut to 40
// characters still tells them apart.
const std::string kNoteWithFiles = std::string("Do you want to send the files in the File Collector").substr(0, 40);
const std::string kQueuePrompt = std::string("If you want to send the files in the file collector").substr(0, 40);

class DeliveryCommands : public DeliveryWindowTest {};

}  // namespace

// One window serves all the cases, so each round sets its own files, settings and answer and
// clears what the round before recorded. With files and a confirmed note the requests must come as
// the note first and the files' commit second; the comparison is by order, not just by content.
TEST_F(DeliveryCommands, DeliverNowSendsTheCollectionWithTheNoteTheEntryAsksFor) {
    struct Case {
        const char* what;
        bool files;
        int promptNote;
        int noteAnswer;
        std::vector<std::string> boxes;
        std::vector<int> modes;  // notes shown
        std::vector<int> requests;
    } cases[] = {
        {"empty collector: told, nothing sent", false, 0, IDOK, {kEmptyNotConnected}, {}, {}},
        {"files, no note asked for", true, 0, IDOK, {}, {}, {Request_Id::FileSendCommit}},
        {"files and a cover note", true, 1, IDOK, {}, {Aps_Cover_Note::CoverNoteTo},
         {Request_Id::TaskCoverNote, Request_Id::FileSendCommit}},
        {"the note cancelled: nothing sent", true, 1, IDCANCEL, {}, {Aps_Cover_Note::CoverNoteTo}, {}},
    };
    ASSERT_TRUE(Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyQueue();
        if (c.files) QueueFiles({"C:\\a.txt", "C:\\b.txt"});
        Fields fields;
        fields.promptForCoverNote = c.promptNote;
        SetDeliverySettings(fields);
        {
            // The braces end the lock before the command runs and before NoteModes locks the same
            // mutex on this thread.
            std::lock_guard<std::mutex> hold(Recorded().lock);
            Recorded().requests.clear();
            Recorded().noteModes.clear();
            Recorded().noteAnswer = c.noteAnswer;
        }
        ASSERT_TRUE(Run(Delivery_Command::DeliverNow));
        EXPECT_EQ(c.boxes, BoxTexts());
        EXPECT_EQ(c.modes, NoteModes());
        EXPECT_EQ(c.requests, Recorded().Requests());
    }
    // The note comes from the third case, the one confirmed with IDOK. The fourth is cancelled and
    // must leave it in place, so this also shows that cancelling does not wipe a note stored
    // earlier.
    EXPECT_TRUE(NoteStored()) << "the confirmed note waits in the entry's note file";
}

TEST_F(DeliveryCommands, QueueForPickupIsAToggleThatAsksOnlyWhenSetting) {
    QueueFiles({"C:\\a.txt"});
    Fields fields;
    // Telling the other person is switched on, so that the missing request below comes from the
    // answer No and not from this setting.
    fields.notifyOtherPerson = 1;
    SetDeliverySettings(fields);
    ASSERT_TRUE(Open());
    // The answer stays in force for both presses. No at the first press still sets the flag; the
    // second press must not ask at all, which the empty list of boxes shows.
    SetMessageBoxAnswer(IDNO);
    ASSERT_TRUE(Run(Delivery_Command::QueueForPickup));
    EXPECT_EQ(std::vector<std::string>{kWaitForCalls}, BoxTexts());
    EXPECT_TRUE(Aps_IsQueuedForPickup("Ann")) << "queued although the user would not wait for calls";
    EXPECT_TRUE(Recorded().Requests().empty()) << "but the other person is not told";

    ASSERT_TRUE(Run(Delivery_Command::QueueForPickup));
    EXPECT_TRUE(BoxTexts().empty()) << "pressed again: cleared without a question";
    EXPECT_FALSE(Aps_IsQueuedForPickup("Ann"));
    // The stored flag and the collector bar's own state are checked separately, since the bar
    // could go on showing the old state after the table has changed.
    EXPECT_FALSE(m_bar->isQueuedForPickup());
}

TEST_F(DeliveryCommands, QueueForPickupOfAnEmptyCollectorIsRefused) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Run(Delivery_Command::QueueForPickup));
    EXPECT_EQ(std::vector<std::string>{kEmptyNotConnected}, BoxTexts());
    EXPECT_FALSE(Aps_IsQueuedForPickup("Ann"));
}

// A note sent by itself opens in the NoteTo mode, unlike the CoverNoteTo of a delivery. The
// question about the files comes only when there are files and they are not queued for pickup; in
// the two cases that must not ask, the answer is still Yes, so a question wrongly asked would show
// as an extra box.
TEST_F(DeliveryCommands, ANoteGoesAloneOrWithTheCollectedFiles) {
    struct Case {
        const char* what;
        bool files;
        bool queued;
        int answer;
        std::vector<std::string> boxes;
        std::vector<int> requests;
    } cases[] = {
        {"no files: the note alone", false, false, IDYES, {}, {Request_Id::TaskCoverNote}},
        {"files, sent along", true, false, IDYES, {kNoteWithFiles}, {Request_Id::TaskCoverNote, Request_Id::FileSendCommit}},
        {"files kept back", true, false, IDNO, {kNoteWithFiles}, {Request_Id::TaskCoverNote}},
        {"files queued for pickup: not asked", true, true, IDYES, {}, {Request_Id::TaskCoverNote}},
    };
    ASSERT_TRUE(Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyQueue();
        if (c.files) QueueFiles({"C:\\a.txt"});
        // The flag goes straight into the stored settings, past the window, so a refresh of the
        // collector runs before the command under test.
        Aps_SetQueuedForPickup("Ann", c.queued);
        ASSERT_TRUE(Run(ID_FILE_COLLECTOR_REFRESH));
        {
            std::lock_guard<std::mutex> hold(Recorded().lock);
            Recorded().requests.clear();
            Recorded().noteModes.clear();
        }
        SetMessageBoxAnswer(c.answer);
        ASSERT_TRUE(Run(Delivery_Command::SendNote));
        EXPECT_EQ(c.boxes, BoxTexts());
        EXPECT_EQ(std::vector<int>{Aps_Cover_Note::NoteTo}, NoteModes());
        EXPECT_EQ(c.requests, Recorded().Requests());
    }
}

// The case without files has to stay first: nothing empties the queue between rounds, so files
// added in the second case are still there in the third. The flag, in contrast, is cleared each
// round, so the Yes case starts unqueued.
TEST_F(DeliveryCommands, TheQueuePromptQueuesCollectedFilesOnYes) {
    struct Case {
        const char* what;
        bool files;
        int answer;
        bool asked;
        bool queued;
    } cases[] = {
        {"no files: nothing asked", false, IDYES, false, false},
        {"files, no", true, IDNO, true, false},
        {"files, yes", true, IDYES, true, true},
    };
    ASSERT_TRUE(Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.files) QueueFiles({"C:\\a.txt"});
        Aps_SetQueuedForPickup("Ann", false);
        ASSERT_TRUE(Run(ID_FILE_COLLECTOR_REFRESH));
        SetMessageBoxAnswer(c.answer);
        ASSERT_TRUE(Run(Delivery_Command::QueueForPickupPrompt));
        EXPECT_EQ(c.asked ? std::vector<std::string>{kQueuePrompt} : std::vector<std::string>{}, BoxTexts());
        EXPECT_EQ(c.queued, Aps_IsQueuedForPickup("Ann"));
    }
}

TEST_F(DeliveryCommands, PickingUpMarksTheRequestAndAsksThePeer) {
    // Files wait for pickup here too (an empty collector would clear the first flag).
    QueueFiles({"C:\\a.txt"});
    Aps_Queued_File_Settings_Container table;
    table.SetQualifier("Ann");
    Aps_Queued_File_Settings stored;
    stored.setPickupAllowed(true);
    table.Insert(&stored);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Run(Delivery_Command::PickupQueuedFiles));
    Aps_Queued_File_Settings_Container after;
    after.SetQualifier("Ann");
    // Still one record: the request is marked in the record stored above, not in a second one
    // beside it, which is how the other flag survives.
    ASSERT_EQ(1, after.GetCount());
    EXPECT_TRUE(after.GetFirst()->isPickupRequested());
    EXPECT_TRUE(after.GetFirst()->isPickupAllowed()) << "the other flag is kept";
    EXPECT_EQ(std::vector<int>{Request_Id::PickupQueuedFiles}, Recorded().Requests());

    ASSERT_TRUE(Run(Delivery_Command::NoFilesQueued));
    EXPECT_EQ(std::vector<std::string>{"No files were queued for pickup."}, BoxTexts());
}

// Each case leaves at least one trace to wait for: a request, a box or the flag. A case expecting
// none of them would meet the wait below at once, before the wizard's thread had done anything.
TEST_F(DeliveryCommands, TheWizardsFinishDeliversOrQueuesAsChosen) {
    struct Case {
        const char* what;
        bool files;
        int answer;
        int mode;
        std::vector<int> requests;
        bool queued;
        size_t boxes;
    } cases[] = {
        {"finished, deliver now", true, IDOK, Aps_Instant_Delivery_Settings::DeliverNow, {Request_Id::FileSendCommit}, false, 0},
        {"finished, queue: asked to wait for calls", true, IDOK, Aps_Instant_Delivery_Settings::QueueForPickup, {}, true, 1},
        {"finished without files: told", false, IDOK, Aps_Instant_Delivery_Settings::DeliverNow, {}, false, 1},
    };
    ASSERT_TRUE(Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyQueue();
        if (c.files) QueueFiles({"C:\\a.txt"});
        Aps_SetQueuedForPickup("Ann", false);
        Fields fields;
        fields.deliveryMode = c.mode;
        SetDeliverySettings(fields);
        SetMessageBoxAnswer(IDNO);
        {
            std::lock_guard<std::mutex> hold(Recorded().lock);
            Recorded().requests.clear();
            Recorded().wizardModes.clear();
            Recorded().wizardAnswer = c.answer;
        }
        ASSERT_TRUE(Run(Delivery_Command::InstantDelivery));
        // The wizard runs on a thread of its own; its end is seen in what it leaves.
        std::vector<RecordedBox> boxes;
        ASSERT_TRUE(WaitUntil([&] {
            // Each look empties the recorder, so boxes are gathered across the polls; otherwise
            // one seen before the requests arrive would be lost. The counts are tested with "at
            // least", so that a surplus box or request ends the wait and fails the exact
            // comparisons after it.
            for (RecordedBox& box : TakeRecordedBoxes()) boxes.push_back(box);
            return boxes.size() >= c.boxes && Recorded().Requests().size() >= c.requests.size() &&
                   Aps_IsQueuedForPickup("Ann") == c.queued;
        }));
        EXPECT_EQ(c.boxes, boxes.size());
        EXPECT_EQ(c.requests, Recorded().Requests());
        // Locked only for the direct read of wizardModes, after the call to Requests, and let go
        // at the end of the round before the next one locks again.
        std::lock_guard<std::mutex> hold(Recorded().lock);
        EXPECT_EQ(std::vector<int>{Aps_Kestravon_Entry::Delivery}, Recorded().wizardModes);
    }
}

TEST_F(DeliveryCommands, AnOpenWizardOfTheEntryIsOnlyBroughtForward) {
    ASSERT_TRUE(Open());
    // A "Kestravon Delivery" window of this process whose data names Ann.
    const CString key = "Ann";
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KvOpenDeliveryWizard";
    ::RegisterClassA(&windowClass);
    // Created on the test's thread, so a message posted to it lands in this thread's queue, where
    // PeekMessage below can take it out.
    HWND wizard = ::CreateWindowA("KvOpenDeliveryWizard", "Kestravon Delivery", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ::SetWindowLongPtrA(wizard, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&key));
    ASSERT_TRUE(Run(Delivery_Command::InstantDelivery));
    // The command thread has posted 40090 to the open wizard by the time it ends.
    MSG message = {};
    ASSERT_TRUE(WaitUntil([&] {
        return ::PeekMessageA(&message, wizard, WM_COMMAND, WM_COMMAND, PM_REMOVE) != FALSE;
    }));
    EXPECT_EQ(static_cast<WPARAM>(Delivery_Command::ShowDeliveryWindow), message.wParam);
    std::lock_guard<std::mutex> hold(Recorded().lock);
    EXPECT_TRUE(Recorded().wizardModes.empty()) << "no second wizard";
    ::DestroyWindow(wizard);
}

TEST_F(DeliveryCommands, TheWizardOpensOnItsChoicesForADeliveryTriedAgainUntilOneIsFinished) {
    struct Case {
        const char* what;
        bool triedAgain;
        int answer;
        int page;
        bool markAfter;
    } cases[] = {
        {"a fresh delivery", false, IDOK, Cmd_Instant_Delivery::kFilesPage, false},
        {"tried again, cancelled: still marked", true, IDCANCEL, Cmd_Instant_Delivery::kChoicesPage, true},
        {"tried again, finished: the mark goes", true, IDOK, Cmd_Instant_Delivery::kChoicesPage, false},
    };
    ASSERT_TRUE(Open());
    // Shown, so that a cancelled wizard leaves the window open (a minimised one goes with it).
    ::ShowWindowAsync(m_frame, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return !::IsIconic(m_frame); }));
    QueueFiles({"C:\\a.txt"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Despite the name, true here stands for a delivery tried again: the wizard then opens on
        // kChoicesPage instead of kFilesPage. Cancelling keeps the mark for the next attempt,
        // finishing clears it.
        m_thread->SetNewDelivery(c.triedAgain);
        {
            std::lock_guard<std::mutex> hold(Recorded().lock);
            Recorded().requests.clear();
            Recorded().wizardPages.clear();
            Recorded().wizardAnswer = c.answer;
        }
        ASSERT_TRUE(Run(Delivery_Command::InstantDelivery));
        // The wizard runs on a thread of its own: a finished one ends in the delivery.
        const size_t requests = c.answer == IDOK ? 1 : 0;
        ASSERT_TRUE(WaitUntil([&] {
            std::lock_guard<std::mutex> hold(Recorded().lock);
            return Recorded().wizardPages.size() == 1 && Recorded().requests.size() == requests;
        }));
        {
            std::lock_guard<std::mutex> hold(Recorded().lock);
            EXPECT_EQ(std::vector<int>{c.page}, Recorded().wizardPages);
        }
        EXPECT_EQ(c.markAfter, m_thread->IsNewDelivery());
    }
    EXPECT_TRUE(::IsWindow(m_frame));
}

namespace {

// The delivery wizard of this process once it shows, else null.
HWND ShownDeliveryWizard() {
    // Handed to the callback through its LPARAM, since a lambda used as a Windows callback cannot
    // capture. Returning FALSE ends the search at the first match.
    struct Search {
        HWND found = nullptr;
    } search;
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            char title[64] = "";
            ::GetWindowTextA(window, title, sizeof title);
            // A wizard that is created but not yet visible is passed over, so callers poll until
            // it shows. The process check keeps out a window of the same title from another
            // running program.
            if (process != ::GetCurrentProcessId() || std::string(title) != "Kestravon Delivery" ||
                !::IsWindowVisible(window))
                return TRUE;
            reinterpret_cast<Search*>(data)->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The control of the wizard's page now shown, or null.
HWND WizardControl(HWND wizard, int id) {
    // Looks only on the current page, so a null result also tells that the wizard is on another
    // page. The test below recognises the choices page by IDC_APS_DELIVER_NOW and the files page
    // by IDC_APS_KEEP_ON_TOP.
    HWND page = reinterpret_cast<HWND>(::SendMessageA(wizard, PSM_GETCURRENTPAGEHWND, 0, 0));
    return page ? ::GetDlgItem(page, id) : nullptr;
}

bool IsOnTop(HWND window) { return (::GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

}  // namespace

// The wizard itself, as the user meets it after trying a failed delivery again: on its choices
// page, above other programs' windows; back on the files page the user takes it off the top,
// and Finish stores that with the entry and delivers.
TEST_F(DeliveryCommands, TheWizardOfARetriedDeliveryOpensOnTopOnItsChoicesAndKeepsTheUsersChoice) {
    Cmd_Instant_Delivery::SetWizardRunner(nullptr);
    ASSERT_TRUE(Open());
    // The wizard's owner is the entry's window; a minimised owner hides what it owns.
    ::ShowWindowAsync(m_frame, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return !::IsIconic(m_frame); }));
    QueueFiles({MakeFile("retry.txt", 100).c_str()});
    m_thread->SetNewDelivery(true);
    ASSERT_TRUE(Run(Delivery_Command::InstantDelivery));

    HWND wizard = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (wizard = ShownDeliveryWizard()) != nullptr; }));
    EXPECT_NE(nullptr, WizardControl(wizard, IDC_APS_DELIVER_NOW)) << "opened on the choices page";
    EXPECT_EQ(nullptr, WizardControl(wizard, IDC_APS_KEEP_ON_TOP));
    EXPECT_TRUE(IsOnTop(wizard));

    ::PostMessageA(wizard, PSM_PRESSBUTTON, PSBTN_BACK, 0);
    HWND keepOnTop = nullptr;
    // The button press is only posted, so the page changes some time later; the control's
    // appearance is the sign that it has.
    ASSERT_TRUE(WaitUntil([&] { return (keepOnTop = WizardControl(wizard, IDC_APS_KEEP_ON_TOP)) != nullptr; }));
    EXPECT_EQ(BST_CHECKED, ::SendMessageA(keepOnTop, BM_GETCHECK, 0, 0));
    ::SendMessageA(keepOnTop, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsOnTop(wizard); }));

    ::PostMessageA(wizard, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    ASSERT_TRUE(WaitUntil([&] { return WizardControl(wizard, IDC_APS_DELIVER_NOW) != nullptr; }));
    // Changing pages must not put the wizard back on top once the user has cleared the box.
    EXPECT_FALSE(IsOnTop(wizard));
    ::PostMessageA(wizard, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
    ASSERT_TRUE(WaitUntil([] { return Recorded().Requests() == std::vector<int>{Request_Id::FileSendCommit}; }));
    // The delivery starts only after the wizard has closed, so once the request is there the
    // window must be gone.
    EXPECT_FALSE(::IsWindow(wizard));
    EXPECT_FALSE(m_thread->IsNewDelivery());
    Aps_Kestravon_Entry_Container table;
    // Read through a newly opened table, so the 0 is the stored choice and not the state of the
    // closed wizard's check box.
    EXPECT_EQ(0, table.findByName("Ann")->getDeliverySettings().fields().keepOnTop);
}
