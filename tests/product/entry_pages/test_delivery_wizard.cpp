// The delivery wizard ("Kestravon Delivery"), driven through its real pages: the files page
// lists the entry's waiting files with their total size and lets the user on only with files;
// the choices page's Finish stores the way of delivering and the notices in the entry; the
// other person's e-mail unique name is proposed for the pickup notice; "Set Delivery Deadline"
// steps the additional time, never below 30 minutes; the wizard stands above other programs'
// windows as "Keep this wizard on top" says, from the moment the box is clicked; opened on its
// choices page (a delivery tried again) it offers Back to the files and Finish.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "entries/aps_kestravon_entry_container.h"
#include "entries/entry_test_support.h"
#include "entry_pages/aps_entry_pages.h"
#include "queue/aps_send_entry_container.h"
#include "settings_pages/page_test_support.h"
#include "support/dialog_script.h"

using namespace kv_test;

namespace {

// The wizard's second page by index.
constexpr UINT kDeliveryChoicesPage = 1;

// Reads the live extended style rather than any setting, so a call straight after a click tells
// whether the window itself has already changed.
bool IsWizardTopmost(HWND window) { return (::GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Works for any child control of the dialog that has text; text longer than 255 characters comes
// back cut to fit the buffer.
std::string DialogText(HWND dialog, int id) {
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// One spin step of the deadline dialog's additional time, as the control reports it.
void Spin(HWND dialog, int delta) {
    // The notification is built by hand and sent straight to the dialog. The header names the
    // control by window, id and code, as a real up-down control does, so the dialog's normal
    // routing finds its handler. SendMessage returns only after the handler has run, so the new
    // text can be read at once.
    NMUPDOWN change = {};
    change.hdr.hwndFrom = ::GetDlgItem(dialog, IDC_APS_DEADLINE_SPIN);
    change.hdr.idFrom = IDC_APS_DEADLINE_SPIN;
    change.hdr.code = UDN_DELTAPOS;
    // The position plays no part in the expected result: from 30 minutes a delta of 15 must give
    // 45, not 65, so the dialog has to count from its own minutes.
    change.iPos = 50;
    change.iDelta = delta;
    ::SendMessageA(dialog, WM_NOTIFY, IDC_APS_DEADLINE_SPIN, reinterpret_cast<LPARAM>(&change));
}

// Each test starts with one stored entry, Ann, and no files. A test fills her queue with Queue,
// takes a copy of the entry with Stored and hands it to Run, which edits that copy through the
// real pages. The steps record what they see in the test's local variables, and most checks follow
// once the wizard has closed.
class DeliveryWizard : public EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        InstallMessageBoxRecorder();
        Aps_Kestravon_Entry entry("Ann", "", 2);
        // The pickup notice test expects exactly this address to be proposed, so the two have to
        // change together.
        entry.setUniqueName("ann@example.org");
        Aps_Kestravon_Entry_Container table;
        table.Insert(&entry);
    }
    void TearDown() override {
        EndDialogScript();
        EntryScratchTest::TearDown();
    }
    // Puts a real file of exactly that many bytes on disk and then a record for it in Ann's queue.
    // The record is given only the path, so sizes and estimates on the pages depend on the file
    // itself. A second call with the same name overwrites the file but inserts another record.
    static void Queue(const char* name, size_t bytes) {
        const std::string path = Folder("\\") + name;
        // The share mode of 0 keeps everyone else from opening the file while this handle is open,
        // so it is closed before the record is made.
        HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        const std::string data(bytes, 'd');
        DWORD written = 0;
        ::WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
        ::CloseHandle(file);
        Aps_Send_Entry_Container queue;
        // The qualifier says whose queue the record joins; it must be set before Insert and match
        // the name that Stored looks up.
        queue.SetQualifier("Ann");
        Aps_Send_Entry record;
        record.setFile(path.c_str());
        queue.Insert(&record);
    }
    // Returns a copy, because the container ends with this call. The lookup result is dereferenced
    // unchecked and relies on SetUp having inserted Ann.
    static Aps_Kestravon_Entry Stored() {
        Aps_Kestravon_Entry_Container table;
        return *table.findByName("Ann");
    }
    // Runs the wizard over Ann's entry as the delivery command does, opened on the page of
    // that index; the steps act on it.
    static INT_PTR Run(Aps_Kestravon_Entry& entry, std::vector<ScriptedWizard::Step> steps, WizardButtons& buttons,
                       UINT firstPage = 0) {
        // The mode is set before the pages are built over the entry, so that they meet it as a
        // delivery from the start.
        entry.setDialogMode(Aps_Kestravon_Entry::Delivery);
        Aps_Entry_Pages pages(entry);
        ScriptedWizard wizard(&pages, 0, nullptr, firstPage);
        // Watching begins before DoModal, because the first step already reads buttons.last for
        // the buttons set while the opening page came up.
        buttons.Watch(wizard);
        // The steps hold references to the caller's local variables. That is sound because DoModal
        // returns only after the wizard has closed, while those variables still exist.
        wizard.steps = std::move(steps);
        return wizard.DoModal();
    }
};

}  // namespace

TEST_F(DeliveryWizard, TheUserQueuesTheFilesAndTheOtherPersonIsToldAtTheProposedAddress) {
    Queue("one.txt", 2000);
    Queue("two.txt", 1000);
    Aps_Kestravon_Entry entry = Stored();
    WizardButtons buttons;
    std::string name, size;
    // The -1 here and in the button variables is a value no page gives, so a step that never ran
    // fails the checks instead of passing by chance.
    int rows = -1;
    UINT firstPage = 0, secondPage = 0;
    LPARAM firstButtons = -1, secondButtons = -1;
    std::string proposed;
    Dialog_Script other{"Notify Other Person to Pick Up Files", [&](HWND dialog) {
                            proposed = DialogText(dialog, IDC_APS_NOTIFY_ADDRESS);
                            ::SendMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
                        }};
    const INT_PTR result = Run(entry,
                               {[&](ScriptedWizard& w) {
                                    firstPage = ActiveTemplate(w);
                                    firstButtons = buttons.last;
                                    name = TextOf(Control(w, IDC_APS_DELIVERY_ENTRY_NAME));
                                    size = TextOf(Control(w, IDC_APS_DELIVERY_TOTAL_SIZE));
                                    rows = static_cast<int>(::SendMessageA(Control(w, IDC_APS_DELIVERY_FILES),
                                                                           LVM_GETITEMCOUNT, 0, 0));
                                    w.Click(ID_WIZNEXT);
                                },
                                [&](ScriptedWizard& w) {
                                    secondPage = ActiveTemplate(w);
                                    secondButtons = buttons.last;
                                    EXPECT_TRUE(ClickControl(w, IDC_APS_QUEUE_FOR_PICKUP));
                                    // The script must be waiting before the click: the click opens
                                    // the dialog, and the script is what reads it and presses OK.
                                    WhenDialogOpens(other);
                                    EXPECT_TRUE(ClickControl(w, IDC_APS_NOTIFY_OTHER));
                                    w.Click(ID_WIZFINISH);
                                }},
                               buttons);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(static_cast<UINT>(IDD_APS_DELIVERY_WIZARD_FILES), firstPage);
    // Next alone: as the first page, it has no Back to offer.
    EXPECT_EQ(PSWIZB_NEXT, firstButtons) << "files wait: Next";
    EXPECT_EQ("Ann", name);
    // 2,000 + 1,000 = 3,000 bytes. Cut down to whole units of 1,024 this would read 2KB, so the
    // check also catches a total that is rounded down.
    EXPECT_EQ("3KB", size);
    EXPECT_EQ(2, rows);
    EXPECT_EQ(static_cast<UINT>(IDD_APS_DELIVERY_WIZARD_CHOICES), secondPage);
    EXPECT_EQ(PSWIZB_BACK | PSWIZB_FINISH, secondButtons);
    EXPECT_TRUE(other.ran);
    EXPECT_EQ("ann@example.org", proposed) << "the other person's e-mail unique name is proposed";
    const Aps_Instant_Delivery_Settings::Fields_Data& chosen = entry.getDeliverySettings().fields();
    EXPECT_EQ(Aps_Instant_Delivery_Settings::QueueForPickup, chosen.deliveryMode);
    EXPECT_EQ(1, chosen.notifyOtherPerson);
    EXPECT_STREQ("ann@example.org", chosen.otherPersonAddress);
}

// The files page's estimate reads as hours and minutes: an entry that never delivered sends
// 2,880 bytes a second, so 11,145,600 bytes take 3,870 s, 64 minutes and a half.
TEST_F(DeliveryWizard, TheFilesPageShowsALongEstimateInHoursAndMinutes) {
    Queue("long.bin", 11145600);
    Aps_Kestravon_Entry entry = Stored();
    WizardButtons buttons;
    std::string estimate;
    const INT_PTR result = Run(entry,
                               {[&](ScriptedWizard& w) {
                                    estimate = TextOf(Control(w, IDC_APS_DELIVERY_ESTIMATE));
                                    w.Click(IDCANCEL);
                                }},
                               buttons);
    EXPECT_EQ(IDCANCEL, result);
    // The half minute rounds up: 64.5 becomes 65 minutes, which is 1 hour and 5 minutes. Dropping
    // the fraction would show 1 h 4 min.
    EXPECT_EQ("1 h 5 min", estimate);
}

TEST_F(DeliveryWizard, WithoutFilesThereIsNoWayOn) {
    Aps_Kestravon_Entry entry = Stored();
    WizardButtons buttons;
    // Starts at -1 because 0 is the expected answer: the page must actually have set the buttons
    // to none, not merely have left them alone.
    LPARAM arrival = -1;
    const INT_PTR result = Run(entry,
                               {[&](ScriptedWizard& w) {
                                    arrival = buttons.last;
                                    w.Click(IDCANCEL);
                                }},
                               buttons);
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(0, arrival) << "no button while the queue is empty";
}

TEST_F(DeliveryWizard, TheDeadlineDialogKeepsAtLeastHalfAnHour) {
    // The size does not matter here; a file has to wait only so that the files page offers Next.
    Queue("one.txt", 10);
    Aps_Kestravon_Entry entry = Stored();
    WizardButtons buttons;
    std::vector<std::string> shown;
    Dialog_Script deadline{"Set Delivery Deadline", [&](HWND dialog) {
                               shown.push_back(DialogText(dialog, IDC_APS_DEADLINE_ADDITIONAL));
                               Spin(dialog, -1);  // below 30 minutes: ignored
                               shown.push_back(DialogText(dialog, IDC_APS_DEADLINE_ADDITIONAL));
                               // Also shows that the refused step left nothing behind: 30 + 15 =
                               // 45, whereas a hidden 29 would now give 44.
                               Spin(dialog, 15);
                               shown.push_back(DialogText(dialog, IDC_APS_DEADLINE_ADDITIONAL));
                               ::SendMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
                           }};
    std::string label;
    const INT_PTR result = Run(entry,
                               {[&](ScriptedWizard& w) { w.Click(ID_WIZNEXT); },
                                [&](ScriptedWizard& w) {
                                    // The failure notice is switched on first, since a deadline
                                    // has a meaning only once failures are to be reported.
                                    EXPECT_TRUE(ClickControl(w, IDC_APS_NOTIFY_FAILURE));
                                    WhenDialogOpens(deadline);
                                    EXPECT_TRUE(ClickControl(w, IDC_APS_SET_DEADLINE));
                                    label = TextOf(Control(w, IDC_APS_NOTIFY_FAILURE));
                                    w.Click(ID_WIZFINISH);
                                }},
                               buttons);
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(deadline.ran);
    EXPECT_EQ((std::vector<std::string>{"30 min", "30 min", "45 min"}), shown);
    EXPECT_EQ(45, static_cast<int>(entry.getDeliverySettings().fields().additionalTime.GetTotalMinutes()));
    // Only the beginning is compared, because the deadline that follows depends on when the test
    // runs. The ampersand is part of the raw label text and marks the access key.
    EXPECT_EQ(0u, label.find("Noti&fy me if unable to deliver by ")) << label;
}

TEST_F(DeliveryWizard, TheWizardStaysOnTopWhileTheBoxIsCheckedAndTheChoiceIsKept) {
    struct Case {
        int stored;
        bool onTopAtOpen;
    } cases[] = {{1, true}, {0, false}};
    // Queued once for both cases: finishing the wizard here leaves the file waiting, so the second
    // pass can go on to the choices page too.
    Queue("one.txt", 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Aps_Kestravon_Entry entry = Stored();
        // Changed only in this loaded copy, so neither case affects what the next one loads.
        entry.getDeliverySettings().fields().keepOnTop = c.stored;
        WizardButtons buttons;
        // onTopOnChoices starts as true because false is expected, so the second step must really
        // have looked at the window.
        bool checkedAtOpen = false, onTopAtOpen = false, onTopOnChoices = true;
        std::vector<bool> afterClicks;
        const INT_PTR result = Run(entry,
                                   {[&](ScriptedWizard& w) {
                                        checkedAtOpen = IsChecked(w, IDC_APS_KEEP_ON_TOP);
                                        onTopAtOpen = IsWizardTopmost(w.m_hWnd);
                                        for (int click = 0; click < 3; ++click) {
                                            EXPECT_TRUE(ClickControl(w, IDC_APS_KEEP_ON_TOP));
                                            afterClicks.push_back(IsWizardTopmost(w.m_hWnd));
                                        }
                                        // Three clicks from where it stood: the box is now
                                        // the other way; leave it cleared.
                                        if (IsChecked(w, IDC_APS_KEEP_ON_TOP))
                                            EXPECT_TRUE(ClickControl(w, IDC_APS_KEEP_ON_TOP));
                                        w.Click(ID_WIZNEXT);
                                    },
                                    [&](ScriptedWizard& w) {
                                        onTopOnChoices = IsWizardTopmost(w.m_hWnd);
                                        w.Click(ID_WIZFINISH);
                                    }},
                                   buttons);
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ(c.onTopAtOpen, checkedAtOpen);
        EXPECT_EQ(c.onTopAtOpen, onTopAtOpen);
        // Each click turns the window over at once. Opened on top, it goes off, on, off and the
        // box ends cleared; opened not on top, it goes on, off, on and needs the extra click. Both
        // cases therefore reach the choices page with the box cleared.
        EXPECT_EQ((std::vector<bool>{!c.onTopAtOpen, c.onTopAtOpen, !c.onTopAtOpen}), afterClicks);
        EXPECT_FALSE(onTopOnChoices) << "the choices page keeps what the box said";
        EXPECT_EQ(0, entry.getDeliverySettings().fields().keepOnTop);
    }
}

TEST_F(DeliveryWizard, OpenedOnItsChoicesPageItOffersBackToTheFilesAndFinish) {
    struct Case {
        bool files;
        // An empty queue must still show Finish, but greyed, which is a different flag from having
        // no Finish at all.
        LPARAM buttons;
    } cases[] = {
        // The queue starts empty; the second case adds a file.
        {false, PSWIZB_BACK | PSWIZB_DISABLEDFINISH},
        {true, PSWIZB_BACK | PSWIZB_FINISH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        if (c.files) Queue("one.txt", 10);
        Aps_Kestravon_Entry entry = Stored();
        WizardButtons buttons;
        UINT opened = 0, back = 0;
        LPARAM openedButtons = -1;
        bool onTop = false;
        const INT_PTR result = Run(entry,
                                   {[&](ScriptedWizard& w) {
                                        opened = ActiveTemplate(w);
                                        openedButtons = buttons.last;
                                        // The files page, never shown, does not keep the
                                        // wizard from standing on top.
                                        onTop = IsWizardTopmost(w.m_hWnd);
                                        EXPECT_TRUE(ClickControl(w, IDC_APS_QUEUE_FOR_PICKUP));
                                        w.Click(ID_WIZBACK);
                                    },
                                    [&](ScriptedWizard& w) {
                                        back = ActiveTemplate(w);
                                        // With a file the user goes forward again and the third
                                        // step finishes; without one there is no Next, so the
                                        // wizard is cancelled here and the third step never runs.
                                        c.files ? w.Click(ID_WIZNEXT) : w.Click(IDCANCEL);
                                    },
                                    [&](ScriptedWizard& w) { w.Click(ID_WIZFINISH); }},
                                   buttons, kDeliveryChoicesPage);
        EXPECT_EQ(static_cast<UINT>(IDD_APS_DELIVERY_WIZARD_CHOICES), opened);
        EXPECT_EQ(c.buttons, openedButtons);
        // Relies on keepOnTop being set in an entry whose delivery settings nobody has touched, as
        // Ann's are after SetUp.
        EXPECT_TRUE(onTop);
        EXPECT_EQ(static_cast<UINT>(IDD_APS_DELIVERY_WIZARD_FILES), back);
        EXPECT_EQ(c.files ? IDOK : IDCANCEL, result);
        // DeliverNow is the value the entry had before the click, so Cancel has to undo a choice
        // made on a page the user has already left.
        EXPECT_EQ(c.files ? Aps_Instant_Delivery_Settings::QueueForPickup : Aps_Instant_Delivery_Settings::DeliverNow,
                  entry.getDeliverySettings().fields().deliveryMode)
            << "the choice made before going back is kept on Finish, put back on Cancel";
    }
}

TEST_F(DeliveryWizard, FilesADeliveryStillHoldsLetTheWizardFinish) {
    // A delivery cut off, or tried again from its result notice, keeps its files committed
    // (being sent): the wizard opened to try again must still be able to finish.
    Queue("committed.txt", 10);
    {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        ASSERT_EQ(1, queue.GetCount());
        // The state is changed on a copy, and reaches the queue only through Update.
        Aps_Send_Entry changed(*queue.GetAt(0));
        changed.setState(Aps_Send_Entry::BeingSent);
        queue.GetAt(0);
        queue.Update(&changed);
    }
    Aps_Kestravon_Entry entry = Stored();
    WizardButtons buttons;
    LPARAM onChoices = -1, onFiles = -1;
    const INT_PTR result = Run(entry,
                               {[&](ScriptedWizard& w) {
                                    onChoices = buttons.last;
                                    w.Click(ID_WIZBACK);
                                },
                                [&](ScriptedWizard& w) {
                                    onFiles = buttons.last;
                                    w.Click(IDCANCEL);
                                }},
                               buttons, kDeliveryChoicesPage);
    // A file being sent counts like a waiting one on both pages; with an empty queue these would
    // be a greyed Finish and no buttons.
    EXPECT_EQ(PSWIZB_BACK | PSWIZB_FINISH, onChoices);
    EXPECT_EQ(PSWIZB_NEXT, onFiles);
    EXPECT_EQ(IDCANCEL, result);
}
