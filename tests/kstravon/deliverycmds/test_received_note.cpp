// A received note in the note dialog: the caption names whom it came from ("Cover Note from
// Ann", one blank before the name), the dialog holds the stored rich text, and the user's
// answer is what the entry goes by (Cancel lets the note go). The program's start installs this
// dialog for the entries' received notes.
#include <gtest/gtest.h>

#include <richedit.h>

#include <fstream>
#include <string>

#include "deliverycmds/entry_delivery_hooks.h"
#include "entrywindow/entry_delivery.h"
#include "support/dialog_script.h"

using namespace kv_test;

namespace {

std::string ScratchNote() {
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "kv-received-note-" + std::to_string(::GetCurrentProcessId()) + ".rtf";
}

std::string ControlText(HWND dialog, int id) {
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

}  // namespace

TEST(ReceivedNote, ShowsTheNoteFromTheEntryAndReturnsTheAnswer) {
    const std::string path = ScratchNote();
    {
        std::ofstream file(path, std::ios::binary);
        file << "{\\rtf1\\ansi Lunch at one?\\par}";
    }
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        std::string text;
        Dialog_Script script{"Cover Note from Ann", [&](HWND dialog) {
                                 text = ControlText(dialog, IDC_DELIVERY_COVER_NOTE_TEXT);
                                 ::PostMessageA(dialog, WM_COMMAND, answer, 0);
                             }};
        WhenDialogOpens(script);
        EXPECT_EQ(answer, EntryDelivery_ShowReceivedNote("Ann", path.c_str(), nullptr));
        EndDialogScript();
        EXPECT_TRUE(script.ran) << "the dialog's caption names the sender";
        EXPECT_NE(std::string::npos, text.find("Lunch at one?")) << text;
    }
    ::DeleteFileA(path.c_str());
}

TEST(ReceivedNote, TheProgramsStartInstallsTheDialog) {
    const Entry_Delivery::Note_Shower before = Entry_Delivery::SetNoteShower(nullptr);
    EntryDelivery_InstallHooks();
    const Entry_Delivery::Note_Shower installed = Entry_Delivery::SetNoteShower(before);
    using Shower_Function = int (*)(const CString&, const CString&, HWND);
    const Shower_Function* target = installed.target<Shower_Function>();
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(&EntryDelivery_ShowReceivedNote, *target);
}
