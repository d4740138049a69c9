// Files dropped on a record table become records of it: each file fills a copy of the record
// through its edit side, a file the record refuses is skipped, and a file whose record the
// table holds already is handled as the duplicate handler answers. Two or more files show a
// progress display naming each, one file the wait cursor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classes/files/fil_name.h"
#include "classes/records/frmcont.h"
#include "classes/records/frmstore.h"
#include "classes/base/gfccast.h"
#include "classes/gui/gui_edit_interface.h"
#include "classes/win32/gui/shell/drop_test_support.h"
#include "classes/win32/gui/dragdrop/utl_contained_file_drop_worker.h"

namespace {

// Points at the running fixture's event list between SetUp and TearDown and is null otherwise, so
// code with no access to the fixture, such as the progress display and the application object, can
// still report to the test.
std::vector<std::string>* g_events = nullptr;

// Does nothing while no list is set, so an event raised outside a running test is dropped instead
// of writing through a null pointer.
void Note(const std::string& event) {
    if (g_events) g_events->push_back(event);
}

// A record made from a dropped file: its key is the file's name; ".skip" files are refused.
class Drop_Record : public Gfc_Contained, public Gui_Edit_Interface {
public:
    CString name;

    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override { return os << static_cast<const char*>(name); }
    // Ignores case, so "B.TXT" and "b.txt" are the same record. The other record must be a
    // Drop_Record too, as its name is read through a cast.
    int Compare(const Gfc_Contained& other) const override {
        return name.CompareNoCase(Gfc_Reference_Cast<const Drop_Record>(other).name);
    }
    // Without contents the clone is a fresh record with an empty name. Either way the caller gets
    // a new heap object.
    Gfc_Contained* Clone(bool copyContents) const override {
        return copyContents ? new Drop_Record(*this) : new Drop_Record;
    }
    void Assign(const Gfc_Contained& other) override { name = Gfc_Reference_Cast<const Drop_Record>(other).name; }

    // The extension is tested before the name is stored, so a refused file such as "e.skip" leaves
    // the record with the name it had. The comparison ignores case.
    bool setFromFile(const Fil_FileSystem_Name& file) override {
        if (file.GetExtension(false).CompareNoCase("skip") == 0) return false;
        name = file.GetFileName();
        return true;
    }
    void getEditText(CString& text) override { text = name; }
    bool deleteItem() override { return false; }
};

// A table that keeps the names inserted, duplicates too, in one list that its copies share
// (so that what a copy is given shows as well).
class Shared_Table : public Frm_Container<Drop_Record> {
public:
    Shared_Table() : Frm_Container<Drop_Record>(Frm_Storage_Memory), names(std::make_shared<std::vector<std::string>>()) {}
    // The flag is ignored: the copy constructor copies the shared pointer, so the clone appends to
    // the very list the original reads.
    Frm_Container_Base* Clone(bool) override { return new Shared_Table(*this); }
    // Keeps only the name and doesn't call the base class, so the record itself is never stored
    // and may be refilled for the next file. Duplicates are appended as they come, which lets a
    // test see that one was really added.
    Drop_Record* Insert(Drop_Record* record) override {
        names->push_back(static_cast<const char*>(record->name));
        return record;
    }
    // Searches the same list Insert appends to, so a file added earlier in a drop counts as held
    // just like a name put there beforehand.
    bool Contains(Drop_Record* key) override {
        for (const std::string& name : *names)
            if (key->name.CompareNoCase(name.c_str()) == 0) return true;
        return false;
    }

    std::shared_ptr<std::vector<std::string>> names;
};

// Answers every duplicate the same, counting the questions.
class Duplicate_Answers : public Utl_Contained_File_Drop_Worker::Duplicate_Handler {
public:
    explicit Duplicate_Answers(int answer) : m_answer(answer) {}
    // Records the file name before answering, so the length of the list is the number of
    // questions. That is how answers that settle the rest of the drop (3 and 4) are told apart
    // from 1 and 2.
    int operator()(Fil_FileSystem_Name* file) override {
        asked.push_back(static_cast<const char*>(file->GetFileName()));
        return m_answer;
    }
    std::vector<std::string> asked;

private:
    int m_answer;
};

class Recording_Progress : public Gfc_Worker_Progress {
public:
    // Only Open and Update leave events; SetText is accepted silently, so the expected event lists
    // need no entries for it.
    bool Open(unsigned itemCount, const CString& title, const CString&, CWnd*) override {
        Note("open " + std::to_string(itemCount) + " " + static_cast<const char*>(title));
        return true;
    }
    bool SetText(const CString&) override { return true; }
    bool Update(unsigned itemIndex, const CString& text) override {
        Note("update " + std::to_string(itemIndex) + " " + static_cast<const char*>(text));
        return true;
    }
};

Gfc_Worker_Progress* MakeRecordingProgress() { return new Recording_Progress; }

// Constructing a CWinApp makes it the application MFC finds through AfxGetApp, so wait cursor
// requests arrive in the override below and become events: 1 begins the wait, -1 ends it.
class CursorApp : public CWinApp {
public:
    CursorApp() : CWinApp("DropTest") {}
    void DoWaitCursor(int nCode) override { Note("cursor " + std::to_string(nCode)); }
};

// Empty files in a folder of the test's own.
class DropFolder {
public:
    // The process id in the folder name keeps test processes running at the same time apart. Tests
    // of one process reuse the same path, one after the other.
    explicit DropFolder(const std::vector<std::string>& names) : m_names(names) {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        // GetTempPathA ends its result with a backslash, so the folder name is appended directly.
        m_folder = std::string(temp) + "kv-drop-worker-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        for (const std::string& name : names) {
            // CREATE_ALWAYS empties a file left from an earlier run. The handle is opened without
            // sharing, so it is closed at once or nobody else could open the file.
            HANDLE file = ::CreateFileA(Path(name), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
        }
    }
    ~DropFolder() {
        // The files must go first: RemoveDirectoryA fails on a folder that isn't empty.
        for (const std::string& name : m_names) ::DeleteFileA(Path(name));
        ::RemoveDirectoryA(m_folder.c_str());
    }
    CString Path(const std::string& name) const { return (m_folder + "\\" + name).c_str(); }

private:
    std::string m_folder;
    std::vector<std::string> m_names;
};

class FileDropWorker : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }

    std::vector<std::string> events;
    // Being a member, the hook is set before SetUp runs. It is declared after the event list and
    // so is destroyed before it.
    Osc_Hook_Scope<Gfc_Worker::Progress_Maker> progress{Gfc_Worker::ProgressMakerHook(), &MakeRecordingProgress};
};

}  // namespace

// The table starts with b.txt and d.txt. With answer 1, a.txt is added, b.txt is asked about and
// skipped, e.skip is refused, c.txt is added and d.txt is asked about and skipped: two added, two
// questions. Answer 3 gives the same records with one question, as d.txt is then skipped silently.
TEST_F(FileDropWorker, DuplicatesAreHandledAsTheHandlerAnswers) {
    struct Case {
        const char* name;
        int answer;  // -1: no handler
        bool completed;
        std::vector<std::string> added;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"0: the drop stops", 0, false, {"a.txt"}, {"b.txt"}},
        {"1: the duplicate is skipped", 1, true, {"a.txt", "c.txt"}, {"b.txt", "d.txt"}},
        {"2: the duplicate is added", 2, true, {"a.txt", "b.txt", "c.txt", "d.txt"}, {"b.txt", "d.txt"}},
        {"3: every duplicate is skipped", 3, true, {"a.txt", "c.txt"}, {"b.txt"}},
        {"4: every file is added without asking", 4, true, {"a.txt", "b.txt", "c.txt", "d.txt"}, {"b.txt"}},
        {"no handler: every file is added", -1, true, {"a.txt", "b.txt", "c.txt", "d.txt"}, {}},
    };
    // The refused file sits in the middle, so c.txt and d.txt arriving in the table shows that a
    // refusal doesn't end the drop.
    DropFolder folder({"a.txt", "b.txt", "e.skip", "c.txt", "d.txt"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv_test::DroppedData drop({folder.Path("a.txt"), folder.Path("b.txt"), folder.Path("e.skip"),
                                   folder.Path("c.txt"), folder.Path("d.txt")});
        Shared_Table table;
        *table.names = {"b.txt", "d.txt"};
        Duplicate_Answers answers(c.answer);
        Drop_Record record;
        Utl_Contained_File_Drop_Worker worker;
        worker.Setup(&drop.Object(), table, record, c.answer < 0 ? nullptr : &answers);

        EXPECT_EQ(c.completed, worker.Execute());

        // The first two names are the ones put in beforehand; what follows is what the worker
        // inserted, in drop order.
        std::vector<std::string> added(table.names->begin() + 2, table.names->end());
        EXPECT_EQ(c.added, added);
        EXPECT_EQ(static_cast<int>(c.added.size()), worker.GetAddedCount());
        // Counts all files of the drop, including the refused one and, with answer 0, those never
        // reached after b.txt.
        EXPECT_EQ(5, worker.GetDroppedCount());
        EXPECT_EQ(c.asked, answers.asked);
    }
}

// The names a table holds, in its order.
std::vector<std::string> Names(Frm_Container<Drop_Record>& table) {
    std::vector<std::string> names;
    for (int index = 0; index < table.GetCount(); ++index)
        names.push_back(static_cast<const char*>(table.GetAt(index)->name));
    return names;
}

TEST_F(FileDropWorker, RecordsOfFilesDroppedOnATableInMemoryStayInThatTable) {
    // A table in memory has no store its copies share: the records must go into the table the
    // files were dropped on, and its records are the ones a duplicate is found among.
    struct Case {
        const char* name;
        int answer;  // -1: no handler
        bool completed;
        std::vector<std::string> held;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"0: the drop stops", 0, false, {"b.txt", "a.txt"}, {"b.txt"}},
        {"1: the duplicate is skipped", 1, true, {"b.txt", "a.txt", "c.txt"}, {"b.txt"}},
        {"3: every duplicate is skipped", 3, true, {"b.txt", "a.txt", "c.txt"}, {"b.txt"}},
    };
    DropFolder folder({"a.txt", "b.txt", "c.txt"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv_test::DroppedData drop({folder.Path("a.txt"), folder.Path("b.txt"), folder.Path("c.txt")});
        // The plain container, not Shared_Table: records inserted into a copy of it would not show
        // up here, which is what this test is about.
        Frm_Container<Drop_Record> table(Frm_Storage_Memory);
        Drop_Record held;
        held.name = "b.txt";
        table.Insert(&held);
        Duplicate_Answers answers(c.answer);
        Drop_Record record;
        Utl_Contained_File_Drop_Worker worker;
        worker.Setup(&drop.Object(), table, record, c.answer < 0 ? nullptr : &answers);

        EXPECT_EQ(c.completed, worker.Execute());
        EXPECT_EQ(c.held, Names(table));
        // One is taken off for the b.txt inserted beforehand. With answer 0 the table holds b.txt
        // and a.txt, so one record was added.
        EXPECT_EQ(static_cast<int>(c.held.size()) - 1, worker.GetAddedCount());
        EXPECT_EQ(c.asked, answers.asked);
    }
    // Without duplicates, every file dropped is a record of the table.
    kv_test::DroppedData drop({folder.Path("a.txt"), folder.Path("b.txt"), folder.Path("c.txt")});
    Frm_Container<Drop_Record> table(Frm_Storage_Memory);
    Drop_Record record;
    Utl_Contained_File_Drop_Worker worker;
    worker.Setup(&drop.Object(), table, record, nullptr);
    EXPECT_TRUE(worker.Execute());
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "c.txt"}), Names(table));
}

TEST_F(FileDropWorker, TwoOrMoreFilesShowTheirProgressOneFileTheWaitCursor) {
    DropFolder folder({"a.txt", "b.txt"});
    // Lives through both runs, so the first list below also shows that no wait cursor is requested
    // when the progress display is used.
    CursorApp app;
    {
        kv_test::DroppedData drop({folder.Path("a.txt"), folder.Path("b.txt")});
        Shared_Table table;
        Drop_Record record;
        Utl_Contained_File_Drop_Worker worker;
        worker.Setup(&drop.Object(), table, record, nullptr);
        EXPECT_TRUE(worker.Execute());
    }
    // Updates carry the zero-based index and name of each file. The last one has the index equal
    // to the count, 2, and an empty text.
    EXPECT_EQ((std::vector<std::string>{"open 2 Processing Dropped Files...", "update 0 a.txt", "update 1 b.txt",
                                        "update 2 "}),
              events);

    // Drops the first run's events, so the comparison below covers the single file alone.
    events.clear();
    {
        kv_test::DroppedData drop({folder.Path("a.txt")});
        Shared_Table table;
        Drop_Record record;
        Utl_Contained_File_Drop_Worker worker;
        worker.Setup(&drop.Object(), table, record, nullptr);
        EXPECT_TRUE(worker.Execute());
        EXPECT_EQ(1, worker.GetAddedCount());
    }
    // The wait cursor is begun and ended exactly once, and no progress display is opened.
    EXPECT_EQ((std::vector<std::string>{"cursor 1", "cursor -1"}), events);
}

TEST_F(FileDropWorker, NothingRunsForARecordWithoutAnEditSideOrADropWithoutFiles) {
    DropFolder folder({"a.txt"});
    // Shared by both blocks, so the check at the end covers both attempts.
    Shared_Table table;
    {
        // The data object carries text but no files, while the record could be filled from one;
        // the missing files are the only reason for Execute to return false.
        kv_test::DroppedData drop({}, {CString("just text")});
        Drop_Record record;
        Utl_Contained_File_Drop_Worker worker;
        worker.Setup(&drop.Object(), table, record, nullptr);
        EXPECT_FALSE(worker.Execute());
    }
    {
        // A record of a type that cannot be filled from a file.
        class Plain : public Gfc_Contained {
        public:
            std::istream& Read(std::istream& is) override { return is; }
            std::ostream& Write(std::ostream& os) const override { return os; }
            int Compare(const Gfc_Contained&) const override { return 0; }
            Gfc_Contained* Clone(bool) const override { return new Plain; }
            void Assign(const Gfc_Contained&) override {}
        } plain;
        // The reverse case: a real file that Drop_Record would accept, but a record type that
        // doesn't implement Gui_Edit_Interface.
        kv_test::DroppedData drop({folder.Path("a.txt")});
        Utl_Contained_File_Drop_Worker worker;
        worker.Setup(&drop.Object(), table, plain, nullptr);
        EXPECT_FALSE(worker.Execute());
    }
    EXPECT_TRUE(table.names->empty());
    // No progress display was opened either. Cursor requests would not show here, as this test
    // creates no CursorApp.
    EXPECT_TRUE(events.empty());
}
