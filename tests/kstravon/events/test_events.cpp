// Delivery events: each kind's text, the record in the deliveries log's ring file, and the
// trip through the mailslot to an open log window, whose reader skips what is no record.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classes/base/stm_flags.h"
#include "classes/records/filfixif.h"
#include "classes/records/frmiter.h"
#include "classes/win32/base/oscmbxcl.h"
#include "classes/win32/tasks/dpy_event.h"
#include "covernotes/req_note_events.h"
#include "events/aps_event.h"
#include "events/aps_event_container.h"
#include "events/aps_event_reader.h"
#include "events/aps_receive_folders.h"
#include "settings/aps_xfer_settings.h"
#include "product_test_support.h"
#include "support/mutation_fuzz.h"
#include "support/wait.h"

using namespace kv_test;

namespace {

// Makes delivery events of each kind, lets them write their records to the log, and reads those
// records back as rows to check their fields. The fixture first points the log at a temporary
// folder, names a mailslot and installs the record maker, and each test then starts from an empty
// log. Other tests take a record through its text form, through the mailslot to a reader, or
// through the open action, where recorders stand in for the shell and the log window. Those
// recorders, the folder source and the mailslot name are set through static calls, so tests put
// the recorders back to null when done.
constexpr Stm_Flags kFileFlags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_File;

// A folder as the receive folder of an entry of the test's own while the object lives.
class KnownReceiveFolder {
public:
    KnownReceiveFolder(const CString& entry, const CString& folder) : m_entry(entry) {
        Aps_Xfer_Settings settings(entry);
        settings.m_receiveFolder = folder;
        Aps_Xfer_Settings_Container table;
        table.SetQualifier(entry);
        Aps_StoreAsFirst(table, settings);
    }
    // The settings row lives in the registry and would outlast the process, so the entry's whole
    // key goes. The unnamed settings object only supplies the table's key; the entry's name below
    // it is the qualifier the constructor stored under.
    ~KnownReceiveFolder() { ::RegDeleteTreeA(HKEY_CURRENT_USER, Aps_Xfer_Settings().GetTableKey() + "\\" + m_entry); }
    // A copy's destructor would delete the registry key while the first object still counts on it.
    KnownReceiveFolder(const KnownReceiveFolder&) = delete;
    KnownReceiveFolder& operator=(const KnownReceiveFolder&) = delete;

private:
    CString m_entry;
};

// One folder for the program's deliveries log (the process keeps one table), a mailslot of
// this process's own, and the record maker installed.
class EventsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        // GetTempPathA ends its path with a backslash, so the name follows directly. The process
        // id keeps two runs at the same time apart, and the closing backslash matters because file
        // names are appended to s_folder as they are.
        s_folder.Format("%skv_events_%lu\\", temp, ::GetCurrentProcessId());
        ::CreateDirectoryA(s_folder, nullptr);
        Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&Folder);
        CString slot;
        slot.Format("\\\\.\\mailslot\\kv-test-eventlog-%lu", ::GetCurrentProcessId());
        Aps_Event::SetMailslotName(slot);
        Events_RegisterRecordMaker();
    }
    // The log file goes first, since RemoveDirectoryA removes only an empty folder.
    static void TearDownTestSuite() {
        ::DeleteFileA(LogPath());
        ::RemoveDirectoryA(s_folder);
        Fil_Fixed_Len_Interface::SetDefaultDirectorySource(nullptr);
    }
    void SetUp() override { ClearLog(); }
    static CString Folder() { return s_folder; }
    static CString LogPath() { return s_folder + "Deliveries.Dat"; }
    static void ClearLog() {
        Aps_Event_Container log;
        while (log.GetCount() > 0) {
            // RemoveCurrent needs a current row, so GetFirst makes one before each removal.
            log.GetFirst();
            log.RemoveCurrent();
        }
    }
    static std::unique_ptr<Aps_Event> LastLogged() {
        Aps_Event_Container log;
        if (log.GetCount() == 0) return nullptr;
        // The row from GetLast is copied because the container ends with this function, while the
        // caller goes on using the event. An empty log gives null, which callers check before they
        // look at a field.
        std::unique_ptr<Aps_Event> last(new Aps_Event(*log.GetLast()));
        return last;
    }
    inline static CString s_folder;
};

// A top-level window of the deliveries-log window's class, for the life of the object.
class Logger_Window {
public:
    Logger_Window() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ::DefWindowProcA;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = Req_Event::kLoggerWindowClass;
        ::RegisterClassA(&windowClass);
        // Without WS_VISIBLE the window never appears on the screen; with no parent it is still a
        // top-level window that can be found by its class.
        m_window = ::CreateWindowA(Req_Event::kLoggerWindowClass, "Deliveries", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                   nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }
    // Windows lets only the thread that created a window destroy it, so the object must end on the
    // thread that made it.
    ~Logger_Window() { ::DestroyWindow(m_window); }
    bool Exists() const { return m_window != nullptr; }

private:
    HWND m_window;
};

}  // namespace

TEST_F(EventsTest, EachKindOfEventHasItsText) {
    struct Case {
        const char* name;
        // Returns a new event that the caller owns; the loop below puts it into a unique_ptr at
        // once.
        std::function<Req_Event*()> make;
        int type;
        const char* text;
        const char* file;
        const char* folder;
    };
    // Direction 1 gives a sent row (type 3) and direction 2 a received one (type 4). Status 3 is
    // the success text, while 8 and 13 give the "Tried to" texts, the latter with the detail
    // worked into it: "EICAR" becomes "detected EICAR virus".
    auto fileEvent = [](int direction, int status, const char* path, const char* detail) {
        auto* event = new Req_File_Exchange_Event("Ann", direction, "");
        event->SetPath(path);
        event->SetStatus(status);
        event->SetDetail(detail);
        return event;
    };
    // The path is split after its last backslash, which stays with the folder: "D:\in\sub\r.doc"
    // is logged as file "r.doc" and folder "D:\in\sub\". Events without a file leave both empty.
    const Case cases[] = {
        {"connected", [] { return new Req_Connect_Event("Ann", ""); }, 1, "Connection Opened", "", ""},
        {"reason 1", [] { return new Req_Disconnect_Event("Ann", 1, ""); }, 2, "Total connection time exceeded", "", ""},
        {"reason 2", [] { return new Req_Disconnect_Event("Ann", 2, ""); }, 2, "Connection inactivity time exceeded", "", ""},
        {"reason 7", [] { return new Req_Disconnect_Event("Ann", 7, ""); }, 2, "Connection Closed", "", ""},
        {"sent", [&] { return fileEvent(1, 3, "C:\\out\\a b.txt", ""); }, 3, "Sent file", "a b.txt", "C:\\out\\"},
        {"received", [&] { return fileEvent(2, 3, "D:\\in\\sub\\r.doc", ""); }, 4, "Received file", "r.doc", "D:\\in\\sub\\"},
        {"send failed", [&] { return fileEvent(1, 8, "C:\\x.bin", ""); }, 3, "Tried to send (file error)", "x.bin", "C:\\"},
        {"virus", [&] { return fileEvent(2, 13, "C:\\v.exe", "EICAR"); }, 4, "Tried to receive (detected EICAR virus)", "v.exe", "C:\\"},
        {"note sent", [] { return new Req_Note_Sent_Event("Ann"); }, 5, "Cover note sent to Ann", "", ""},
        {"note received", [] { return new Req_Note_Received_Event("Ann", "D:\\in\\Note From Ann.rtf"); }, 6,
         "Cover note received from Ann.", "Note From Ann.rtf", "D:\\in\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Req_Event> event(c.make());
        // Prepare is what puts the record into the log, so it must come before LastLogged. Rows of
        // earlier cases stay there, which is why the last row is the one compared.
        ASSERT_TRUE(event->Prepare());
        std::unique_ptr<Aps_Event> logged = LastLogged();
        ASSERT_NE(nullptr, logged);
        EXPECT_EQ(c.type, logged->getType());
        EXPECT_EQ(CString(c.text), logged->getEventText());
        EXPECT_EQ(CString("Ann"), logged->getSource());
        EXPECT_EQ(CString(c.file), logged->getFileName());
        EXPECT_EQ(CString(c.folder), logged->getFolder());
        EXPECT_FALSE(logged->getApplication().IsEmpty()) << "the running program's name";
    }
}

TEST_F(EventsTest, TheRecordsTextFormHasItsFieldsInOrder) {
    Aps_Event event(3, "Ann", "kvplus");
    event.SetEventText("Sent file");
    event.SetFileText("a ,b).txt");
    event.SetDetailText("C:\\in\\");
    event.setTimeStamp(COleDateTime(2024, 5, 17, 13, 4, 5));
    // After the version and the type, each string is written with its length in front, the
    // application before the source although the constructor takes them the other way round. The
    // length lets a text hold delimiters: "a ,b).txt" counts 9 characters, so its comma and
    // bracket do not end the field.
    EXPECT_EQ("< 1 >(3 ,(6 ,0 ,kvplus) ,(3 ,0 ,Ann) ,(9 ,0 ,Sent file) ,(9 ,0 ,a ,b).txt) ,(6 ,0 ,C:\\in\\) ,"
              "(05/17/2024 13:04:05))(-1)",
              WrittenWith(kFileFlags, event));
    Aps_Event read;
    ASSERT_TRUE(ReadWith(kFileFlags, WrittenWith(kFileFlags, event), read));
    EXPECT_EQ(0, read.Compare(event));
    // Checked apart from Compare, whose order is tested below only for time, source, type and
    // text.
    EXPECT_EQ(CString("a ,b).txt"), read.getFileName());
    Aps_Event kept(1, "kept", "x");
    // A record of version 2 is refused, and the event passed in keeps the values it had.
    EXPECT_FALSE(ReadWith(kFileFlags, "< 2 >(3 ,(1 ,0 ,x))", kept));
    EXPECT_EQ(CString("kept"), kept.getSource());
}

TEST_F(EventsTest, EventsAreOrderedByTimeSourceTypeAndText) {
    const COleDateTime when(2024, 1, 2, 3, 4, 5);
    // The last argument is in days, the unit of COleDateTime's number: 0.001 is about 86 seconds.
    auto make = [&](int type, const char* source, const char* text, double later) {
        Aps_Event event(type, source, "app");
        event.SetEventText(text);
        event.setTimeStamp(COleDateTime(when.m_dt + later));
        return event;
    };
    // Source and type would both put the first event later, so only the time can make it the
    // smaller one.
    EXPECT_LT(make(2, "b", "x", 0).Compare(make(1, "a", "x", 0.001)), 0) << "earlier first";
    EXPECT_LT(make(2, "A", "x", 0).Compare(make(1, "b", "x", 0)), 0) << "source without case";
    EXPECT_EQ(0, make(2, "ANN", "x", 0).Compare(make(2, "ann", "x", 0)));
    EXPECT_LT(make(1, "a", "z", 0).Compare(make(2, "a", "a", 0)), 0) << "then type";
    // Upper-case "B" (66) comes before lower-case "a" (97) only when case counts; without case the
    // order would be the reverse.
    EXPECT_LT(make(2, "a", "B", 0).Compare(make(2, "a", "a", 0)), 0) << "then text with case";
}

TEST_F(EventsTest, TheLogIsARingOfAThousandRecords) {
    Aps_Event_Container log;
    // The bound is inclusive, so one event more than the ring holds goes in: e0 to e1000, 1001 in
    // all.
    for (int i = 0; i <= Aps_Event::kRingCapacity; ++i) {
        Aps_Event event(1, "e" + CString(std::to_string(i).c_str()), "app");
        log.Insert(&event);
    }
    // A second container is used so that the count and the rows come from the stored table and not
    // from what the inserting one remembers.
    Aps_Event_Container reread;
    EXPECT_EQ(Aps_Event::kRingCapacity, reread.GetCount());
    bool oldestThere = false, newestThere = false;
    Frm_Iterator<Aps_Event> walk(&reread);
    for (walk.First(); !walk.IsDone(); walk.Next()) {
        oldestThere |= walk.Current()->getSource() == "e0";
        newestThere |= walk.Current()->getSource() == "e1000";
    }
    EXPECT_FALSE(oldestThere) << "the 1001st event took the oldest one's slot";
    EXPECT_TRUE(newestThere);
}

TEST_F(EventsTest, AnEventWithLongTextsIsStoredWithItsFolderShortenedAndItsFileNameWhole) {
    // The folder is 3 + 200 + 1 + 40 + 1 = 245 characters and the name 94, together 339, more than
    // MAX_PATH. The checks below want the cut in the middle of the folder, with its drive, its end
    // and its closing backslash kept.
    const CString folder = "C:\\" + CString('f', 200) + "\\" + CString('g', 40) + "\\";
    const CString name = CString('n', 90) + ".txt";
    std::unique_ptr<Req_File_Exchange_Event> event(new Req_File_Exchange_Event("A long entry name", 2, ""));
    event->SetPath(folder + name);
    event->SetStatus(3);
    ASSERT_TRUE(event->Prepare());
    std::unique_ptr<Aps_Event> logged = LastLogged();
    ASSERT_NE(nullptr, logged);
    EXPECT_EQ(name, logged->getFileName());
    EXPECT_NE(-1, logged->getFolder().Find("...")) << logged->getFolder();
    EXPECT_EQ(CString("C:\\ff"), logged->getFolder().Left(5));
    EXPECT_EQ(CString("gg\\"), logged->getFolder().Right(3));
    EXPECT_EQ(CString("Received file"), logged->getEventText());
}

TEST_F(EventsTest, TheRecordGoesThroughTheMailslotOnlyWhileALogWindowIsOpen) {
    Aps_Event_Reader reader;
    // The reader opens before anything is posted: a mailslot exists only while its reading end is
    // open, and a message sent earlier would be lost.
    reader.Open();
    Dpy_Event events;
    ASSERT_TRUE(events.StartEvents());
    Aps_Event received;

    ASSERT_TRUE(events.Post(Req_Connect_Event("Ann", "")));
    // Until the queue has drained, silence in the mailslot would prove nothing about whether the
    // record was held back.
    ASSERT_TRUE(WaitUntil([&] { return events.IsQueueEmpty(); }));
    EXPECT_FALSE(reader.ReadNext(received, 300)) << "sent with no window open";
    ASSERT_NE(nullptr, LastLogged()) << "the log holds it all the same";

    Logger_Window window;
    ASSERT_TRUE(window.Exists());
    // Another name and another kind than the first event, so a late first record could not pass
    // for this one.
    ASSERT_TRUE(events.Post(Req_Disconnect_Event("Bob", 2, "")));
    ASSERT_TRUE(reader.ReadNext(received, kPatienceMs));
    EXPECT_EQ(CString("Bob"), received.getSource());
    EXPECT_EQ(CString("Connection inactivity time exceeded"), received.getEventText());
    EXPECT_EQ(0, received.Compare(*LastLogged()));
}

TEST_F(EventsTest, TheReaderSkipsMessagesThatAreNoRecordAndReadsTheNextOne) {
    Aps_Event_Reader reader;
    reader.Open();
    Osc_Mail_Box_Client client;
    client.Open(Aps_Event::GetMailslotName());
    Aps_Event good(4, "Cy", "app");
    good.SetEventText("Received file");
    good.setTimeStamp(COleDateTime(2024, 5, 17, 1, 2, 3));
    // Written with the Comm flag in place of the File flag used for the other texts, as this one
    // travels through the mailslot.
    const std::string goodText = WrittenWith(Stm_Flag_Comm | Stm_Flag_Versioned | Stm_Flag_Delimiters, good);
    const std::string bad[] = {
        "garbage",
        "< 2 >" + goodText.substr(5),                           // another version
        goodText.substr(0, goodText.size() / 2),                // cut short
        "< 1 >(4 ,(99999 ,0 ,x" + std::string(600, 'x'),       // a length beyond what it holds
        std::string(5000, '('),                                 // longer than any record
    };
    // A mailslot keeps message boundaries, so each write arrives as one message and a broken one
    // cannot run into the next.
    for (const std::string& message : bad) client.Write(message.data(), static_cast<DWORD>(message.size()));
    client.Write(goodText.data(), static_cast<DWORD>(goodText.size()));
    Aps_Event read;
    // One call has to pass over all five bad messages and return the sixth.
    ASSERT_TRUE(reader.ReadNext(read, kPatienceMs));
    EXPECT_EQ(0, read.Compare(good));
    EXPECT_EQ(5, reader.GetSkippedCount());
    EXPECT_FALSE(reader.ReadNext(read, 100)) << "nothing more waits";
}

TEST_F(EventsTest, MutatedRecordTextsFailOrReadBackTheSame) {
    Aps_Event event(6, "Ann", "kvplus");
    event.SetEventText("Cover note received from Ann.");
    event.SetFileText("note.rtf");
    event.SetDetailText("C:\\notes\\");
    event.setTimeStamp(COleDateTime(2024, 5, 17, 1, 2, 3));
    const std::vector<std::string> corpus = {WrittenWith(kFileFlags, event)};
    EXPECT_TRUE(SurvivesMutations(corpus, [&](const std::string& mutant) -> ::testing::AssertionResult {
        Aps_Event read(1, "untouched", "x");
        if (!ReadWith(kFileFlags, mutant, read)) {
            // The source stands for the whole event here: a failed read must leave it at
            // "untouched".
            if (read.getSource() != "untouched") return ::testing::AssertionFailure() << "a failed read changed it";
            return ::testing::AssertionSuccess();
        }
        Aps_Event again;
        // A mutant that still reads need not equal the first event, as a changed digit may be a
        // valid other value. It only has to give the same event again once written and read back.
        if (!ReadWith(kFileFlags, WrittenWith(kFileFlags, read), again) || again.Compare(read) != 0)
            return ::testing::AssertionFailure() << "does not read back the same";
        return ::testing::AssertionSuccess();
    }));
}

// A note row may come through the mailslot from any local process: its file opens only inside
// a receive folder the program knows (an entry's, or the one new entries get), whatever the
// row's folder and file name say.
TEST_F(EventsTest, ANoteRowOpensOnlyAFileInsideAReceiveFolderTheProgramKnows) {
    const CString received = s_folder + "received\\";
    // Beside it, under a name that begins as its name does.
    const CString elsewhere = s_folder + "received-not\\";
    const CString below = received + "below\\";
    for (const CString& folder : {received, elsewhere, below}) ::CreateDirectoryA(folder, nullptr);
    // Every file really exists, the one outside included, so a row that opens nothing was refused
    // for its place and not for a missing file.
    for (const CString& file : {received + "note.rtf", elsewhere + "run.rtf", below + "deep.rtf"}) {
        std::ofstream out(std::string(file), std::ios::binary);
        out << "{\\rtf1 x}";
    }
    std::vector<std::string> opened;
    Aps_Event::SetShellOpener([&](const CString& path) { opened.push_back(std::string(path)); });
    // The entry's name differs from the event's source "Ann": the folder counts because some entry
    // receives into it, not because it belongs to the sender.
    const KnownReceiveFolder known("Events Test Ann", received);
    CString upper = received;
    upper.MakeUpper();
    // The parent case begins with the known folder's text yet resolves to "received-not\run.rtf",
    // so comparing the beginnings of unresolved paths would let it through.
    const struct {
        const char* what;
        CString folder, file;
        bool opens;
    } cases[] = {
        {"a note in the entry's receive folder", received, "note.rtf", true},
        {"a file in a folder below it", received, "below\\deep.rtf", true},
        {"the folder written in upper case", upper, "NOTE.RTF", true},
        {"a folder the program does not receive into", elsewhere, "run.rtf", false},
        {"out of the receive folder by its parent", received, "..\\received-not\\run.rtf", false},
        {"a name that is a full path of its own", "", elsewhere + "run.rtf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        Aps_Event event(Aps_Event::NoteReceived, "Ann", "");
        event.SetFileText(c.file);
        event.SetDetailText(c.folder);
        event.doubleClick(nullptr);
        EXPECT_EQ(c.opens ? 1u : 0u, opened.size());
    }
    // The recorder holds a reference to the local vector and must not stay installed after the
    // test returns.
    Aps_Event::SetShellOpener(nullptr);
    // The default receive folder counts without any entry.
    const std::vector<CString> folders = Aps_KnownReceiveFolders();
    // DefaultReceiveFolder comes without a closing backslash, while the known folders carry one,
    // so it is added before comparing.
    EXPECT_NE(folders.end(), std::find_if(folders.begin(), folders.end(), [](const CString& f) {
                  return f.CompareNoCase(Aps_Xfer_Settings::DefaultReceiveFolder() + "\\") == 0;
              }));
    EXPECT_FALSE(Aps_IsInsideFolders(received, {received})) << "the folder itself is no file inside it";
    for (const CString& file : {received + "note.rtf", elsewhere + "run.rtf", below + "deep.rtf"}) ::DeleteFileA(file);
    // The inner folder goes before the one that holds it, and the files before both, as only empty
    // folders can be removed.
    for (const CString& folder : {below, received, elsewhere}) ::RemoveDirectoryA(folder);
}

// The open action of a row: a received note's file opens (when it is still there), a received
// file's folder is shown in the open log window, any other row does nothing.
TEST_F(EventsTest, OpeningARowOpensTheNoteOrShowsTheReceivedFilesFolder) {
    std::vector<std::string> opened, shown;
    Aps_Event::SetShellOpener([&](const CString& path) { opened.push_back(std::string(path)); });
    Aps_Event::SetLogFolderShower([&](const CString& path) { shown.push_back(std::string(path)); });
    // The note lies directly in s_folder, so that folder has to be a known receive folder or the
    // note would not open.
    const KnownReceiveFolder known("Events Test Ann", s_folder);
    const CString note = s_folder + "Note From Ann.rtf";
    {
        // The inner block closes the stream, so the note is complete on disk before any row is
        // opened.
        std::ofstream out(std::string(note), std::ios::binary);
        out << "{\\rtf1 hi}";
        ASSERT_TRUE(out.good());
    }
    struct Case {
        int type;
        CString file, folder;
    } cases[] = {
        {Aps_Event::NoteReceived, "Note From Ann.rtf", s_folder},
        {Aps_Event::NoteReceived, "Note From Gone.rtf", s_folder},  // deleted since: nothing
        {Aps_Event::NoteReceived, "", s_folder},
        {Aps_Event::FileReceived, "r.doc", "D:\\in\\"},
        {Aps_Event::FileReceived, "r.doc", ""},
        {Aps_Event::FileSent, "a.txt", "C:\\out\\"},
        {Aps_Event::NoteSent, "", ""},
    };
    for (const Case& c : cases) {
        Aps_Event event(c.type, "Ann", "");
        event.SetFileText(c.file);
        event.SetDetailText(c.folder);
        event.doubleClick(nullptr);
    }
    Aps_Event::SetShellOpener(nullptr);
    Aps_Event::SetLogFolderShower(nullptr);
    ::DeleteFileA(note);
    // Checked once after all rows, so a call made by a wrong row shows up as an extra element.
    // Only the first row may open a file and only the fourth may show a folder.
    EXPECT_EQ(std::vector<std::string>{std::string(note)}, opened);
    EXPECT_EQ(std::vector<std::string>{"D:\\in\\"}, shown);
}
