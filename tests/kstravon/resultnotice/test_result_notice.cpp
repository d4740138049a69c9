// The delivery result notice: each code's reason (and the one for a code it does not know),
// the dialog each code gets and when it shows, the report mailed after a success and after a
// missed deadline (a stand-in takes the place of Simple MAPI; a mail that fails is told and
// the notice goes on), the record's stored form, and the user's choice applied to the entry's
// queue file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/records/filfixif.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/files/utl_file_size.h"
#include <afx_help.h>
#include <commctrl.h>
#include "product_test_support.h"
#include "record_mutations.h"
#include "queue/aps_send_entry_container.h"
#include "resultnotice/aps_kestravon_sent_message.h"
#include "resultnotice/aps_sent_message_dialog.h"
#include "resultnotice/aps_sent_message_ids.h"
#include "support/wait.h"
#include "settings/aps_instant_delivery_settings.h"

using namespace kv_test;
using Message = Aps_Kestravon_Sent_Message;

namespace {

std::vector<std::string> g_boxes;
// Takes the place of the system's message box: it keeps the text and answers OK at once, so that
// no box waits for a user during the run.
int WINAPI RecordBox(HWND, LPCSTR text, LPCSTR, UINT, WORD) {
    g_boxes.push_back(text);
    return IDOK;
}

}  // namespace

TEST(ResultNotice, EachCodeHasItsReason) {
    // Of these texts only that of code 6 contains the deadline. Code 15 is the highest with a
    // reason of its own; 16, 20 and the negative -7 fall through to the text that repeats the
    // number.
    const std::map<int, std::string> reasons = {
        {1, "The other PC answered, but Kestravon was not waiting for calls."},
        {2, "The other PC answered, but Kestravon refused to accept your call."},
        {3, "The other PC did not answer."},
        {4, "The other PC's phone was busy."},
        {5, "A connection could not be made to the other PC."},
        {6, "The file(s) were not sent by the specified deadline of 12/13/26 17:00."},
        {7, "You clicked Cancel before the delivery was completed."},
        {8, "The other user clicked Cancel before the delivery was completed."},
        {9, "A virus signature was detected in a file."},
        {10, "An error occurred while unzipping a file."},
        {11, "A virus signature was detected in a zipped file."},
        {12, "The connection to the other PC was lost."},
        {13, "The error limit was exceeded."},
        {14, "There was no response from the other PC."},
        {15, "Received file was older than existing file."},
        {16, "Undefined error 16."},
        {20, "Undefined error 20."},
        {-7, "Undefined error -7."},
    };
    for (const auto& [code, reason] : reasons) {
        SCOPED_TRACE(code);
        EXPECT_EQ(reason, std::string(Message::ReasonText(code, "12/13/26 17:00")));
    }
}

TEST(ResultNotice, TheDialogOfEachCodeAndWhenItAndTheMailHappen) {
    EXPECT_EQ(198u, Message::DialogFor(-1));
    EXPECT_EQ(197u, Message::DialogFor(0));
    // Failures share one dialog, whether the code has a reason of its own (1, 3, 6, 15) or not
    // (20).
    for (int code : {1, 3, 6, 15, 20}) EXPECT_EQ(196u, Message::DialogFor(code));
    EXPECT_FALSE(Message::ShowsViewFiles(5));
    EXPECT_TRUE(Message::ShowsViewFiles(6));

    struct Case {
        const char* name;
        int code;
        bool notifySuccess, successPopUp, successMail, notifyFailure, failurePopUp, failureMail;
        bool dialog;
        // The address the one mail must go to; empty when no mail may be sent.
        const char* mailTo;
    };
    // The notify switch rules the other two: when it is off, neither pop-up nor mail happens even
    // if both are set. Code 0 follows the success switches and code 6 the failure ones. Code 3
    // breaks the pattern: its dialog is due with failurePopUp off, and no mail goes out with
    // failureMail on.
    const Case cases[] = {
        {"success, nothing asked", 0, false, true, true, false, true, true, false, ""},
        {"success, pop-up", 0, true, true, false, false, false, false, true, ""},
        {"success, mail only", 0, true, false, true, false, false, false, false, "ok@example.net"},
        {"no answer: always the dialog, never mail", 3, true, false, true, true, false, true, true, ""},
        {"deadline, nothing asked", 6, false, true, true, false, true, true, false, ""},
        {"deadline, pop-up and mail", 6, false, false, false, true, true, true, true, "fail@example.net"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aps_Instant_Delivery_Settings delivery;
        auto& f = delivery.fields();
        f.notifyOnSuccess = c.notifySuccess;
        f.successPopUp = c.successPopUp;
        f.successMail = c.successMail;
        f.notifyOnFailure = c.notifyFailure;
        f.failurePopUp = c.failurePopUp;
        f.failureMail = c.failureMail;
        // Two different addresses, so the recorded recipient also shows which set of switches was
        // used.
        f.successAddress = "ok@example.net";
        f.failureAddress = "fail@example.net";
        std::vector<std::string> sent;
        // The return value says whether the dialog is still to be shown; the mail itself goes to
        // the function passed in, which here only notes the recipient.
        const bool dialog = Message::MailIfAsked(c.code, delivery, Message::Figures(),
                                                 [&](const Message::Mail& mail) { sent.push_back(std::string(mail.recipient)); },
                                                 nullptr);
        EXPECT_EQ(c.dialog, dialog);
        // Comparing whole lists catches a second mail as well as a missing one: an empty mailTo
        // demands an empty list.
        EXPECT_EQ(*c.mailTo ? std::vector<std::string>{c.mailTo} : std::vector<std::string>{}, sent);
    }
}

TEST(ResultNotice, TheMailOfASuccessAndOfAMissedDeadline) {
    // Sizes and times are passed as finished text and only the counts as numbers, so the expected
    // mails contain these strings unchanged.
    Message::Figures figures;
    figures.entryName = "Ann";
    figures.time = "5:02 PM";
    figures.userName = "Bob";
    figures.deliveredCount = 3;
    figures.deliveredSize = "1.50MB";
    figures.refusedCount = 1;
    figures.refusedSize = "2KB";
    figures.errorCount = 0;
    figures.errorSize = "0 bytes";
    figures.unsentReason = "deadline";
    figures.unsentCount = 2;
    figures.unsentSize = "40KB";
    Aps_Instant_Delivery_Settings delivery;
    delivery.fields().notifyOnSuccess = 1;
    delivery.fields().successMail = 1;
    delivery.fields().successPopUp = 0;
    delivery.fields().notifyOnFailure = 1;
    delivery.fields().failureMail = 1;
    delivery.fields().successAddress = "ok@example.net";
    delivery.fields().failureAddress = "fail@example.net";

    std::vector<Message::Mail> sent;
    // Keeps a copy of each mail, so the first can still be checked after the figures have been
    // changed for the next.
    auto stand_in = [&](const Message::Mail& mail) { sent.push_back(mail); };
    Message::MailIfAsked(0, delivery, figures, stand_in, nullptr);
    // A count of 1 selects the other wording: "one file with a size of 512 bytes" in place of "3
    // files with a total size of 1.50MB".
    figures.deliveredCount = 1;
    figures.deliveredSize = "512 bytes";
    Message::MailIfAsked(0, delivery, figures, stand_in, nullptr);
    Message::MailIfAsked(6, delivery, figures, stand_in, nullptr);
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ("ok@example.net", std::string(sent[0].recipient));
    EXPECT_EQ("Kestravon+ delivery to Ann has completed.", std::string(sent[0].subject));
    // The comparison includes the line ends: the success mail uses \n, the failure report below
    // \r\n.
    EXPECT_EQ("Kestravon+ successfully delivered 3 files with a total size of 1.50MB to Ann at 5:02 PM.\n\nRegards,\n\nBob",
              std::string(sent[0].text));
    EXPECT_EQ("Kestravon+ successfully delivered one file with a size of 512 bytes to Ann at 5:02 PM.\n\nRegards,\n\nBob",
              std::string(sent[1].text));
    EXPECT_EQ("fail@example.net", std::string(sent[2].recipient));
    EXPECT_EQ("Kestravon+ was unable to deliver one or more files.", std::string(sent[2].subject));
    EXPECT_EQ("Refused because files already existed: 1 files totaling 2KB\r\nNot sent because of file errors: 0 files "
              "totaling 0 bytes\r\nUnsent (deadline): 2 files totaling 40KB\r\n",
              std::string(sent[2].text));

    // A mail that fails is told, naming the recipient, and the notice goes on.
    Gui_Message_Box::System_Call before = Gui_Message_Box::setSystemCall(&RecordBox);
    // From here RecordBox receives the message boxes, so the list must hold only what the failing
    // mail causes.
    g_boxes.clear();
    // With the pop-up now asked for, a true result shows that the failed mail did not keep the
    // dialog from coming.
    delivery.fields().failurePopUp = 1;
    // The sender throws a pointer to the exception. MailIfAsked has to catch it itself and still
    // return its answer; if it let it through, the lines below would not run.
    const bool dialog = Message::MailIfAsked(
        6, delivery, figures, [](const Message::Mail&) { throw new Exc_Bad_Mapi_Call(2); }, nullptr);
    // Put back before the checks, since a failing ASSERT leaves the test at once and would leave
    // the recorder in place for later tests.
    Gui_Message_Box::setSystemCall(before);
    EXPECT_TRUE(dialog);
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_NE(std::string::npos, g_boxes[0].find("fail@example.net")) << g_boxes[0];
}

TEST(ResultNotice, TheTextsOfTheDialogs) {
    Message::Figures figures;
    figures.entryName = "Ann";
    figures.time = "5:02 PM";
    figures.deadline = "6:00 PM";
    figures.scheduledCount = 4;
    figures.scheduledSize = "2MB";
    figures.deliveredCount = 3;
    figures.deliveredSize = "1.50MB";
    // Both are outputs that each call fills anew, so the same pair serves all three codes.
    CString title, result;
    Message::BuildTexts(0, figures, title, result);
    EXPECT_EQ("The file(s) you sent to Ann were successfully delivered at 5:02 PM:", std::string(title));
    // Only the scheduled and delivered lines are expected; the figures for refused, faulty and
    // unsent files are left at their defaults here.
    EXPECT_EQ("A Kestravon+ delivery to Ann completed at 5:02 PM. Here are the results.\r\n\r\nScheduled for delivery: 4 "
              "files totaling 2MB\r\nSuccessfully delivered: 3 files totaling 1.50MB\r\n",
              std::string(result));
    Message::BuildTexts(6, figures, title, result);
    EXPECT_EQ("The file(s) you tried to send to Ann, at 5:02 PM, could not be delivered because:", std::string(title));
    // For a failure the result text is the code's reason, with the deadline taken from the
    // figures.
    EXPECT_EQ("The file(s) were not sent by the specified deadline of 6:00 PM.", std::string(result));
    Message::BuildTexts(-1, figures, title, result);
    EXPECT_EQ("The file(s) you failed to deliver to Ann, at 5:02 PM, are listed below:", std::string(title));
}

TEST(ResultNotice, StoredForm) {
    Message message(6);
    message.setChoice(Message::Retain);
    const std::string text = WrittenWith(kLinedFlags, message);
    // The result code comes first in the brackets and the choice second, so Retain is stored as 1.
    EXPECT_EQ("< 1 >(6 ,1)\n", text);
    Message read;
    ASSERT_TRUE(ReadWith(kLinedFlags, text, read));
    EXPECT_EQ(6, read.getResultCode());
    EXPECT_EQ(Message::Retain, read.getChoice());
    // Same layout with the choice 3, so it is the value that gets the text refused, not its form.
    EXPECT_FALSE(ReadWith(kLinedFlags, "< 1 >(6 ,3)\n", read)) << "no fourth choice";
    // Between equal choices the order follows the result code, with -1 before 0.
    EXPECT_LT(Message(-1).Compare(Message(0)), 0);
}

// Gives each test a folder of its own for the queue files, so that a container with the qualifier
// "Ann" works on SndQ_Ann.Dat there. The folder has to be set before a container is used.
class ResultNoticeQueue : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        // GetTempPathA ends its answer with a backslash, so the name can follow directly. The
        // process id keeps test programs running at the same time apart, and the closing backslash
        // lets file names be appended as they are.
        s_folder.Format("%skv_notice_%lu\\", temp, ::GetCurrentProcessId());
        ::CreateDirectoryA(s_folder, nullptr);
        // The source is asked through a plain function pointer, which is why Folder and the path
        // it returns are static.
        Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&Folder);
    }
    // The queue file has to go before the folder, because RemoveDirectoryA removes only an empty
    // one.
    void TearDown() override {
        Fil_Fixed_Len_Interface::SetDefaultDirectorySource(nullptr);
        ::DeleteFileA(s_folder + "SndQ_Ann.Dat");
        ::RemoveDirectoryA(s_folder);
    }
    static CString Folder() { return s_folder; }
    inline static CString s_folder;
};

TEST_F(ResultNoticeQueue, TheChoiceActsOnEveryRecordByItsState) {
    // The queue after a failed delivery: a file waiting again (1: the delivery's failed files
    // are put back to it), one the delivery left committed (2), and the further states 4 and
    // 8. Discarding takes the waiting files too: the user is done with the selection.
    struct Case {
        int choice;
        // File name and state of each record that must remain, in the queue's order.
        std::vector<std::pair<std::string, int>> after;
    };
    // The record in state 8 goes whatever the choice. TryAgain leaves 1 and 2 alone and turns 4
    // into 2, so c.txt ends committed; Retain sets 2 and 4 back to 1, so all three wait; Discard
    // empties the queue.
    const Case cases[] = {
        {Message::TryAgain, {{"a.txt", 1}, {"b.txt", 2}, {"c.txt", 2}}},
        {Message::Retain, {{"a.txt", 1}, {"b.txt", 1}, {"c.txt", 1}}},
        {Message::Discard, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        ::DeleteFileA(s_folder + "SndQ_Ann.Dat");
        {
            // This container lives only in the inner block. It is gone before the next one opens
            // the same queue, so the check reads what was stored and not what the first still held
            // in memory.
            Aps_Send_Entry_Container queue;
            queue.SetQualifier("Ann");
            for (const auto& [name, state] : std::vector<std::pair<const char*, int>>{
                     {"a.txt", 1}, {"b.txt", 2}, {"c.txt", 4}, {"d.txt", 8}}) {
                Aps_Send_Entry entry(CString("C:\\files\\") + name);
                entry.setState(state);
                queue.Insert(&entry);
            }
            Message::ApplyChoice(queue, c.choice);
        }
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        std::vector<std::pair<std::string, int>> after;
        for (int i = 0; i < queue.GetCount(); ++i) {
            Aps_Send_Entry* entry = queue.GetAt(i);
            ASSERT_NE(nullptr, entry);
            // The 9 characters of "C:\files\" are cut off, so "C:\files\a.txt" is compared as
            // "a.txt".
            after.emplace_back(std::string(entry->GetValueName()).substr(9), entry->getState());
        }
        EXPECT_EQ(c.after, after);
    }
}

TEST(ResultNotice, MutatedStoredTextsAreRefusedOrReadBackTheSame) {
    Message retained(6);
    retained.setChoice(Message::Retain);
    // The two starting texts differ in both fields: one has a negative code with the default
    // choice, the other code 6 with Retain.
    EXPECT_TRUE(RefusedOrReadBackTheSame<Message>(
        kLinedFlags, {WrittenWith(kLinedFlags, Message(-1)), WrittenWith(kLinedFlags, retained)}));
}

// The entry's window as the notice sees it: what it was asked to do, in order.
struct Recording_Window : Message::Window {
    // All calls go into one list, so a test checks their order as well as their number.
    std::vector<std::string> calls;
    void RefreshCollector() override { calls.push_back("refresh"); }
    void SetNewDelivery(bool newDelivery) override { calls.push_back(newDelivery ? "flag 1" : "flag 0"); }
    void StartDeliveryWizard() override { calls.push_back("wizard"); }
};

TEST(ResultNotice, AfterOkTryingAFailureAgainOpensTheWizardAndAnythingElseOnlyRefreshes) {
    struct Case {
        int code;
        int choice;
        std::vector<std::string> calls;
    };
    // Both conditions are needed for the wizard: a code other than 0 and the choice TryAgain. The
    // last case has the choice without the failure and gets flag 0. The refresh comes first each
    // time, and the flag is set before the wizard starts.
    const Case cases[] = {
        {3, Message::TryAgain, {"refresh", "flag 1", "wizard"}},
        {6, Message::TryAgain, {"refresh", "flag 1", "wizard"}},
        {20, Message::TryAgain, {"refresh", "flag 1", "wizard"}},
        {3, Message::Retain, {"refresh", "flag 0"}},
        {6, Message::Discard, {"refresh", "flag 0"}},
        {0, Message::TryAgain, {"refresh", "flag 0"}},
    };
    for (const Case& c : cases) {
        // Written with its namespace because plain Message is the notice's class in this file.
        SCOPED_TRACE(testing::Message() << "code " << c.code << " choice " << c.choice);
        Recording_Window window;
        Message::FollowUp(c.code, c.choice, window);
        EXPECT_EQ(c.calls, window.calls);
    }
}

// The user at the failure dialog: reads what it says, picks a choice and ends it with a button.
struct Dialog_Visit {
    std::string reason;
    bool viewFilesShown = false;
    bool found = false;
};

// Runs on a thread of its own, because the dialog is modal and holds the test's thread until it
// ends. The choice is sent, so it has been handled when the call returns; the ending button is
// posted after it, so the dialog can't close before the choice is made and this thread doesn't
// wait for the closing.
Dialog_Visit AnswerFailureDialog(UINT choiceButton, UINT endButton) {
    Dialog_Visit visit;
    HWND dialog = nullptr;
    // Shown, so past its initialisation.
    visit.found = WaitUntil([&] {
        // The search is by caption alone, over the top-level windows of the desktop.
        dialog = ::FindWindowA(nullptr, "File(s) Could Not Be Delivered");
        return dialog && ::IsWindowVisible(dialog);
    });
    if (!visit.found) return visit;
    char text[512] = {};
    ::GetDlgItemTextA(dialog, IDC_SENT_REASON, text, sizeof text);
    visit.reason = text;
    // IsWindowVisible is also false for a child of a hidden window, so the answer means something
    // only because the dialog was already seen visible.
    visit.viewFilesShown = ::IsWindowVisible(::GetDlgItem(dialog, IDC_SENT_VIEW_FILES)) != FALSE;
    ::SendMessageA(::GetDlgItem(dialog, choiceButton), BM_CLICK, 0, 0);
    ::PostMessageA(dialog, WM_COMMAND, endButton, 0);
    return visit;
}

TEST_F(ResultNoticeQueue, TheFailureDialogSaysWhyAndOkAppliesTheChoiceWhileCancelKeepsTheEarlierOne) {
    struct Case {
        const char* name;
        int code;
        UINT end;
        bool viewFiles;
        int choice;
        // Counted in the same container after the notice returns; the four start in states 1, 2, 4
        // and 8.
        int left;  // records left of the four
        std::vector<std::string> followUp;  // what the entry's window was asked to do
        // A default member, so the cases that click Discard need not name a button; only the last
        // case sets another.
        UINT choiceButton = IDC_SENT_DISCARD;
    };
    // In the second case Discard is clicked too, but Cancel drops it: the message keeps the
    // TryAgain it was made with, all four records stay and the window is asked nothing. In the
    // third, TryAgain removes just the record in state 8, which leaves 3.
    const Case cases[] = {
        // Discard takes the waiting files too: a failed delivery's files wait again.
        {"no answer, discard, OK", 3, IDOK, false, Message::Discard, 0, {"refresh", "flag 0"}},
        {"deadline, discard, Cancel", 6, IDCANCEL, true, Message::TryAgain, 4, {}},
        {"lost line, try again, OK", 12, IDOK, true, Message::TryAgain, 3, {"refresh", "flag 1", "wizard"}, IDC_SENT_CHOICE},
    };
    Aps_Instant_Delivery_Settings delivery;
    delivery.fields().notifyOnFailure = 1;
    delivery.fields().failurePopUp = 1;
    Message::Figures figures;
    figures.entryName = "Ann";
    figures.time = "5:02 PM";
    figures.deadline = "6:00 PM";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileA(s_folder + "SndQ_Ann.Dat");
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        for (int state : {1, 2, 4, 8}) {
            Aps_Send_Entry entry("C:\\files\\f" + CString(std::to_string(state).c_str()) + ".txt");
            entry.setState(state);
            queue.Insert(&entry);
        }
        Dialog_Visit visit;
        // Has to be started before the notice is shown, since that call returns only once this
        // thread has ended the dialog.
        std::thread user([&] { visit = AnswerFailureDialog(c.choiceButton, c.end); });
        Message message(c.code);
        Recording_Window window;
        const int choice = Aps_ShowSentMessage(message, delivery, figures, queue, nullptr, nullptr, &window);
        // The visit is written by the other thread, so nothing in it may be read before this join.
        user.join();
        EXPECT_EQ(c.followUp, window.calls);
        ASSERT_TRUE(visit.found);
        EXPECT_EQ(std::string(Message::ReasonText(c.code, "6:00 PM")), visit.reason);
        EXPECT_EQ(c.viewFiles, visit.viewFilesShown);
        EXPECT_EQ(c.choice, choice);
        EXPECT_EQ(c.left, queue.GetCount());
    }
}

namespace {

std::vector<std::pair<UINT, DWORD_PTR>> g_help;
// Stands in for the help call: notes command and topic and reports success, so no help window
// opens.
BOOL AFXAPI RecordHelp(HWND, LPCTSTR, UINT command, DWORD_PTR data) {
    g_help.emplace_back(command, data);
    return TRUE;
}

// The list view copies the text into this buffer through the pointer in the item, which works
// because the dialog belongs to the same process. The row goes in the message's wParam, the column
// in iSubItem, and cchTextMax limits the copy.
std::string ItemText(HWND list, int row, int column) {
    char text[MAX_PATH] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// What the list of files not delivered showed.
struct List_Visit {
    bool found = false;
    // Starts at -1, so a list that was never read can't pass for an empty one.
    int rows = -1;
    std::vector<std::string> names;
    std::string totalSize, fileCount;
    bool smallIconsOffered = true;
    LONG style = 0;
};

}  // namespace

TEST_F(ResultNoticeQueue, ViewFilesListsTheQueueWithItsSizeAndCountAndHelpAsksForTheCodesTopic) {
    // Three files of known sizes in the queue.
    std::vector<CString> paths;
    for (int i = 0; i < 3; ++i) {
        CString path;
        path.Format("%sfile%d.bin", static_cast<const char*>(s_folder), i);
        HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        // The files hold 2048, 4096 and 6144 bytes, three different sizes that add up to 12288.
        const std::string bytes(2048 * (i + 1), 'x');
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(file);
        paths.push_back(path);
    }
    ::DeleteFileA(s_folder + "SndQ_Ann.Dat");
    Aps_Send_Entry_Container queue;
    queue.SetQualifier("Ann");
    for (const CString& path : paths) {
        Aps_Send_Entry entry(path);
        entry.setState(Aps_Send_Entry::Waiting);
        queue.Insert(&entry);
    }
    g_help.clear();
    const KV_WIN_HELP_HANDLER before = KvSetWinHelpHandler(&RecordHelp);
    Aps_Instant_Delivery_Settings delivery;
    Message::Figures figures;
    figures.entryName = "Ann";
    figures.time = "5:02 PM";
    figures.deadline = "6:00 PM";

    List_Visit seen;
    // Plays the user through both dialogs. Help and View Files are posted, not sent: a sent View
    // Files would not return until the list it opens is closed, and this thread is the one that
    // closes it.
    std::thread user([&] {
        HWND failure = nullptr;
        if (!WaitUntil([&] {
                failure = ::FindWindowA(nullptr, "File(s) Could Not Be Delivered");
                return failure && ::IsWindowVisible(failure);
            }))
            return;
        ::PostMessageA(failure, WM_COMMAND, IDHELP, 0);
        ::PostMessageA(failure, WM_COMMAND, IDC_SENT_VIEW_FILES, 0);
        HWND files = nullptr;
        seen.found = WaitUntil([&] {
            files = ::FindWindowA(nullptr, "File(s) Not Delivered");
            return files && ::IsWindowVisible(files);
        });
        if (seen.found) {
            HWND list = ::GetDlgItem(files, IDC_SENT_LIST);
            seen.rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
            for (int row = 0; row < seen.rows; ++row) seen.names.push_back(ItemText(list, row, 0));
            // The mask leaves only the bits for the kind of view, so other style bits don't
            // disturb the comparison with LVS_REPORT.
            seen.style = ::GetWindowLongA(list, GWL_STYLE) & LVS_TYPEMASK;
            char text[64] = {};
            ::GetDlgItemTextA(files, IDC_SENT_TOTAL_SIZE, text, sizeof text);
            seen.totalSize = text;
            ::GetDlgItemTextA(files, IDC_SENT_FILE_COUNT, text, sizeof text);
            seen.fileCount = text;
            ::PostMessageA(files, WM_COMMAND, IDOK, 0);
            // The list has to be gone before the failure dialog underneath is cancelled.
            WaitUntil([&] { return !::IsWindow(files); });
        }
        ::PostMessageA(failure, WM_COMMAND, IDCANCEL, 0);
    });
    delivery.fields().notifyOnFailure = 1;
    delivery.fields().failurePopUp = 1;
    Message message(6);
    Recording_Window window;
    Aps_ShowSentMessage(message, delivery, figures, queue, nullptr, nullptr, &window);
    user.join();
    // Restored before the first ASSERT, which could otherwise leave the recorder in place.
    KvSetWinHelpHandler(before);

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(3, seen.rows);
    // Sorted first, so the order of the rows doesn't matter; the names must come without their
    // folder.
    std::sort(seen.names.begin(), seen.names.end());
    EXPECT_EQ((std::vector<std::string>{"file0.bin", "file1.bin", "file2.bin"}), seen.names);
    EXPECT_EQ(LVS_REPORT, seen.style);
    EXPECT_EQ("3", seen.fileCount);
    // The expected text is formatted by the same class from the sum of 12288 bytes, so the test
    // checks the total and the kilobyte mode without fixing the wording.
    Utl_File_Size total(Utl_File_Size::modeKilobytes, false);
    total = static_cast<DWORD>(2048 + 4096 + 6144);
    EXPECT_EQ(std::string(total.GetText()), seen.totalSize);
    // The whole list is compared, so a second help call would fail too.
    EXPECT_EQ((std::vector<std::pair<UINT, DWORD_PTR>>{{HELP_CONTEXT, 0x10006}}), g_help);
    EXPECT_TRUE(window.calls.empty()) << "cancelled: nothing follows";
    // TearDown removes only the queue file itself; any other file left here would keep the folder
    // from being removed.
    for (const CString& path : paths) ::DeleteFileA(path);
}
