// Restoring a backup: merged into the phonebook (updated or inserted, nothing removed), a file
// of another kind or a damaged one refused with nothing changed, the passwords this PC cannot
// read named, and the entry list told to refresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/backup_ids.h"
#include "backup/backup_test_support.h"
#include "entries/aps_kestravon_entry_container.h"
#include "settings/aps_security.h"

namespace kv_test {
namespace {

// Runs the restore command against a phonebook and a backup file that each test alters in its own
// way. The fixture stores Ann and Bob, backs them up and keeps the file's text in m_backup, from
// which damaged variants are cut. Effects are judged by the entries' notes, the recorded message
// boxes and registry snapshots taken before and after. The last tests run the command on a thread
// with its own main window to see which commands that window is posted. Entries are built here
// with a given receive folder, and Store puts them into the phonebook.
Aps_Kestravon_Entry Entry(const char* name, const char* notes, const char* password = "") {
    Aps_Kestravon_Entry entry(name, notes, 3);
    entry.getXferSettings().m_receiveFolder = "C:\\In";
    entry.getSecurity().setPassword(password);
    return entry;
}

// Updates an entry of the same name and inserts otherwise, so a test can change Ann without adding
// a second one.
void Store(Aps_Kestravon_Entry entry) {
    Aps_Kestravon_Entry_Container phonebook;
    if (phonebook.containsName(entry.getName()))
        phonebook.Update(&entry);
    else
        phonebook.Insert(&entry);
}

// The name must be one that is in the phonebook. The notes are returned by value, so they outlive
// the container.
CString NotesOf(const char* name) {
    Aps_Kestravon_Entry_Container phonebook;
    return phonebook.findByName(name)->getNotes();
}

int EntryCount() {
    Aps_Kestravon_Entry_Container phonebook;
    return phonebook.GetCount();
}

// Every table of the entry holds its one record.
::testing::AssertionResult OneRecordInEachTable(const char* name) {
    // A restore that inserted settings beside the old ones, rather than replacing them, would show
    // here as a count of 2.
    for (const char* table : {"\\Connect Settings Table", "\\File Transfer Settings Table", "\\Delivery Settings",
                              "\\Security Settings Table"}) {
        const int count = RecordCount(TablePath(table, name));
        if (count != 1) return ::testing::AssertionFailure() << table << " of " << name << " holds " << count;
    }
    return ::testing::AssertionSuccess();
}

// Drops the snapshot lines whose text contains \Icon Table and keeps the others in order, each
// with its line end. Two snapshots can then be compared although a restore sets the icon counters.
std::string WithoutIconTable(const std::string& snapshot) {
    std::string kept;
    std::size_t start = 0;
    while (start < snapshot.size()) {
        const std::size_t end = snapshot.find('\n', start);
        // The end of the line is taken along; a last line without one runs to the end of the text.
        const std::string line = snapshot.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
        if (line.find("\\Icon Table") == std::string::npos) kept += line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return kept;
}

// The class has the same name as the inherited command helper and hides it, which is why the tests
// write BackupTest::Restore().
class Restore : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        Store(Entry("Ann", "ann's notes"));
        Store(Entry("Bob", "bob's notes"));
        Backup();
        // Stops here if no file was written, since the tests cut and search its text.
        ASSERT_TRUE(PathExists(BackupPath()));
        m_backup = FileText(BackupPath());
        // The backup above asked for a path too; clearing the list lets a test count only its own
        // dialogs.
        User().dialogs.clear();
    }

    std::string m_backup;
};

TEST_F(Restore, OnTheSameMachineOnlyTheContentsChange) {
    // Gives the restore something to undo: the backup still holds "ann's notes".
    Store(Entry("Ann", "changed since"));
    const std::string before = RegistrySnapshot();
    BackupTest::Restore();
    EXPECT_TRUE(User().boxes.empty());
    ASSERT_EQ(1u, User().dialogs.size());
    EXPECT_EQ(Backup_Dialog::OpenExisting, User().dialogs[0]);
    EXPECT_EQ(2, EntryCount());
    EXPECT_STREQ("ann's notes", NotesOf("Ann"));
    EXPECT_TRUE(OneRecordInEachTable("Ann"));
    EXPECT_TRUE(OneRecordInEachTable("Bob"));
    // Restored once more, no record changes (the icon table's counters are set by every
    // restore).
    const std::string restored = WithoutIconTable(RegistrySnapshot());
    // Shows that the filtered snapshot does react to a changed record, so the equality after the
    // second restore means something.
    EXPECT_NE(WithoutIconTable(before), restored);
    BackupTest::Restore();
    EXPECT_EQ(restored, WithoutIconTable(RegistrySnapshot()));
}

TEST_F(Restore, ADeletedEntryComesBackAndANewerOneStays) {
    {
        // The inner block ends the container's life before Store makes its own.
        Aps_Kestravon_Entry_Container phonebook;
        phonebook.removeByName("Bob");
    }
    Store(Entry("Cay", "made after the backup"));
    BackupTest::Restore();
    // Ann, the returned Bob and Cay: a restore merges and removes nothing.
    EXPECT_EQ(3, EntryCount());
    EXPECT_STREQ("bob's notes", NotesOf("Bob"));
    EXPECT_STREQ("made after the backup", NotesOf("Cay"));
    EXPECT_TRUE(OneRecordInEachTable("Bob"));
    // Its entry files come back with it.
    EXPECT_TRUE(PathExists(DesktopEntries() + "\\Bob.kvl"));
}

TEST_F(Restore, CancelRestoresNothing) {
    Store(Entry("Ann", "changed since"));
    User().cancels = true;
    BackupTest::Restore();
    EXPECT_STREQ("changed since", NotesOf("Ann"));
    EXPECT_TRUE(User().boxes.empty());
}

TEST_F(Restore, AFileOfAnotherKindSaysSoAndChangesNothing) {
    const std::string header = "(28 ,0 ,Kestravon Backup Version 1.0)";
    // The first case keeps the length of 28 and changes only the version. The last announces two
    // billion characters where 28 follow, so the length must be checked against the text before it
    // is used.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"another version", "((28 ,0 ,Kestravon Backup Version 2.0)" + m_backup.substr(1 + header.size())},
        {"another program's text", "((5 ,0 ,Hello) ,(0 ,) ,(0 ,) ,(0 ,) ,(0 ,) ,(0 ,))\r\n"},
        {"no opening parenthesis", m_backup.substr(1)},
        {"an empty file", ""},
        {"a header cut short", "((28 ,0 ,Kestravon Backup"},
        {"a huge header length", "((2000000000 ,0 ,Kestravon Backup Version 1.0)"},
    };
    // The first case skips 1 + 37 characters to replace the header, which is right only if the
    // file begins with exactly this text.
    ASSERT_EQ(0u, m_backup.find("(" + header));
    Store(Entry("Ann", "changed since"));
    // Taken after Ann was changed, so even a restore of the valid parts would show as a
    // difference.
    const std::string before = RegistrySnapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        User().boxes.clear();
        WriteFileText(BackupPath(), c.text);
        BackupTest::Restore();
        ASSERT_EQ(1u, User().boxes.size());
        EXPECT_EQ("Invalid Kestravon backup file.", User().boxes[0].text);
        // The style may carry button flags as well, so only the icon bits are compared.
        EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), User().boxes[0].style & MB_ICONMASK);
        EXPECT_EQ(before, RegistrySnapshot());
    }
}

// A file whose header is right but which breaks off or is damaged after the first table (or
// inside the second entry) changes nothing, and says why.
TEST_F(Restore, AFileDamagedHalfWayChangesNothing) {
    const std::size_t secondEntry = m_backup.find("< 1 >((3 ,0 ,Bob)");
    // Only entries were stored, so the four tables after the phonebook are all empty, and this run
    // of four marks the call settings.
    const std::size_t callSettings = m_backup.find(" ,(0 ,) ,(0 ,) ,(0 ,) ,(0 ,))");
    ASSERT_NE(std::string::npos, secondEntry);
    ASSERT_NE(std::string::npos, callSettings);
    std::string badVersion = m_backup;
    // Replaces the five characters of "< 1 >", so only the record's version changes and all else
    // stays in place.
    badVersion.replace(secondEntry, 5, "< 7 >");
    std::string badCount = m_backup;
    // The count becomes 3 with no record behind it, and the damage lies after a phonebook that
    // reads well.
    badCount.replace(callSettings, 6, " ,(3 ,");
    std::string badName = m_backup;
    // Both texts are 17 characters long, so the stated name length of 3 still fits and only the
    // colon is wrong.
    badName.replace(secondEntry, 17, "< 1 >((3 ,0 ,B:b)");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut inside the second entry", m_backup.substr(0, secondEntry + 40)},
        {"cut before the closing parenthesis", m_backup.substr(0, m_backup.size() - 3)},
        {"a second entry of another version", badVersion},
        {"a name no entry may have", badName},
        {"more call settings than the file holds", badCount},
        {"text after the end", m_backup + "(more)"},
    };
    {
        // With both entries gone, a restore that stored records while still reading would bring
        // back Ann, who stands whole before most of the damage.
        Aps_Kestravon_Entry_Container phonebook;
        phonebook.removeByName("Ann");
        phonebook.removeByName("Bob");
    }
    Store(Entry("Cay", "kept"));
    const std::string before = RegistrySnapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        User().boxes.clear();
        WriteFileText(BackupPath(), c.text);
        BackupTest::Restore();
        ASSERT_EQ(1u, User().boxes.size());
        EXPECT_EQ("The Kestravon backup file is damaged and cannot be restored.\nNothing was changed.",
                  User().boxes[0].text);
        EXPECT_EQ(before, RegistrySnapshot());
        EXPECT_EQ(1, EntryCount());
        // The entry's file on disk is not part of the registry snapshot, so it is checked on its
        // own.
        EXPECT_FALSE(PathExists(DesktopEntries() + "\\Ann.kvl"));
    }
}

// The command as the program runs it: on the thread of the window that issued it, whose main
// window that window is. What the window was posted is kept.
class Restoring_Thread : public CWinThread {
public:
    // The object lives on the caller's stack and is read after the thread ends, so MFC must not
    // delete it.
    Restoring_Thread() { m_bAutoDelete = FALSE; }

    // Does all the work here and returns FALSE, so the thread ends without entering a message
    // loop.
    BOOL InitInstance() override {
        CWnd window;
        if (!window.CreateEx(0, "STATIC", "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0)) return FALSE;
        // Has to be set before the command runs, as the refresh is posted to the thread's main
        // window.
        m_pMainWnd = &window;
        Cmd_Kestravon_Restore command;
        command.execute();
        MSG message = {};
        // Posted messages wait in the queue, so they are fetched before the window is destroyed
        // and its messages are lost.
        while (::PeekMessageA(&message, window.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            commands.push_back(message.wParam);
        // The window is a local, so the thread's pointer to it is cleared before it goes.
        m_pMainWnd = nullptr;
        window.DestroyWindow();
        // Stays false if the window could not be made, which tells that case from a restore that
        // posted nothing.
        ran = true;
        return FALSE;
    }

    std::vector<WPARAM> commands;
    bool ran = false;
};

// The commands the main window of the restoring thread was posted.
std::vector<WPARAM> PostedToTheMainWindow() {
    // The thread executes the command itself rather than through BackupTest::Run, so the dialog
    // and box hooks are installed here and stay until the thread has been waited for.
    Osc_Hook_Scope chooser(Backup_PathChooserHook(), &AnswerDialog);
    Osc_Hook_Scope boxes(Gui_Message_Box::systemCallHook(), &RecordBox);
    Restoring_Thread thread;
    EXPECT_TRUE(thread.CreateThread());
    // The results are read only after the thread has ended, so they need no lock. The wait is
    // limited to 30 seconds.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread.m_hThread, 30000));
    EXPECT_TRUE(thread.ran);
    return thread.commands;
}

// The entry list of the window that restored is refreshed (posted: the window may be busy).
TEST_F(Restore, TheThreadsMainWindowIsToldToRefreshItsEntries) {
    // Comparing the whole list demands exactly one command, not merely that a refresh is among
    // them.
    EXPECT_EQ(std::vector<WPARAM>{ID_KESTRAVON_REFRESH_ENTRIES}, PostedToTheMainWindow());
    EXPECT_TRUE(User().boxes.empty());
}

TEST_F(Restore, ARefusedFileRefreshesNothing) {
    // Half the file keeps the header but loses the end, so it is refused as damaged.
    WriteFileText(BackupPath(), m_backup.substr(0, m_backup.size() / 2));
    EXPECT_TRUE(PostedToTheMainWindow().empty());
    EXPECT_EQ(1u, User().boxes.size());
}

}  // namespace
}  // namespace kv_test
