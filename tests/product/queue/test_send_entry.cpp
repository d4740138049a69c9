// An entry's send queue in its fixed-length file: the record's bytes, the states and the
// iterator over the waiting files with their total size, a path of the system's longest
// length, and the size, date and estimate looked up again after the file changed.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfc_uint64.h"
#include "classes/records/filfixif.h"
#include "product_test_support.h"
#include "queue/aps_send_entry.h"
#include "queue/aps_send_entry_container.h"
#include "queue/aps_send_queue_throughput.h"
#include "support/mutation_fuzz.h"
#include "support/throws_own.h"

using namespace kv_test;

namespace {

// Checks the entries of a send queue as text records, as records in the queue file, and as rows of
// a list. SendQueueTest gives each of its tests a folder of its own, leads the record files there
// through a hook and sets the rate the estimates use. Where storage matters, a test inserts
// through one container and reads through a newly made one, so the values have gone through the
// file. The last test opens windows with known titles and checks which of them the container's
// NotifyViews reaches.
constexpr Stm_Flags kFileFlags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_File;

// A folder of the test's own for the queue files and the queued files, made the default
// folder of record files; the estimates use a throughput the test sets.
class SendQueueTest : public ::testing::Test {
protected:
    // The folder's name holds the process id and the test's name, so tests running at the same
    // time do not share a queue file. The rate starts at 0, which means none measured.
    void SetUp() override {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        s_folder.Format("%skv_sndq_%lu_%s\\", temp, ::GetCurrentProcessId(),
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ::CreateDirectoryA(s_folder, nullptr);
        SetRate(0);
    }
    // The files go before the folder, because RemoveDirectory fails on a folder that is not empty.
    // The containers are locals of the tests and are gone by the time this runs.
    void TearDown() override {
        Aps_SendQueue_SetThroughputSource(nullptr);
        for (const CString& file : m_files) ::DeleteFileA(file);
        ::DeleteFileA(QueuePath());
        ::RemoveDirectoryA(s_folder);
    }
    static CString Folder() { return s_folder; }
    // The name carries the qualifier that Queue sets, so the two must change together.
    static CString QueuePath() { return s_folder + "SndQ_Ann.Dat"; }
    // The source ignores the entry it is asked about, so all entries get the same rate. The rate
    // is captured by value because the source is called after this function has returned.
    static void SetRate(unsigned bytesPerSecond) {
        Aps_SendQueue_SetThroughputSource(
            [bytesPerSecond](const CString&) { return Utl_Throughput(Gfc_uInt64(bytesPerSecond), 10); });
    }
    // A file of the folder holding size bytes.
    CString MakeFile(const char* name, size_t size) {
        const CString path = s_folder + name;
        // The stream is a temporary, closed at the end of the statement, so the whole size is on
        // disk before a test looks it up.
        std::ofstream(static_cast<const char*>(path), std::ios::binary) << std::string(size, 'x');
        m_files.push_back(path);
        return path;
    }
    // Binary mode keeps the bytes untranslated, so positions in the string are positions in the
    // file.
    static std::string FileBytes(const CString& path) {
        std::ifstream in(static_cast<const char*>(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Makes a new container on each call, which lets a test see what the file holds and not what
    // an earlier container remembers.
    static std::unique_ptr<Aps_Send_Entry_Container> Queue() {
        std::unique_ptr<Aps_Send_Entry_Container> queue(new Aps_Send_Entry_Container);
        queue->SetQualifier("Ann");
        return queue;
    }

    // Static because the hook takes Folder as a plain function without an object.
    inline static CString s_folder;
    std::vector<CString> m_files;
    // Set while the fixture is constructed, before SetUp fills s_folder. That works because the
    // hook holds the function, and the folder is asked for later.
    Osc_Hook_Scope<Fil_Fixed_Len_Interface::Directory_Source> m_recordFolder{
        Fil_Fixed_Len_Interface::DefaultDirectorySourceHook(), &Folder};
};

}  // namespace

TEST(SendEntry, TheTextFormHoldsThePathFramedAndTheState) {
    Aps_Send_Entry entry("C:\\Q (1)\\a ,b).txt");
    entry.setState(Aps_Send_Entry::BeingSent);
    // The path's length, 18, stands before it, so the reader can take the blank, comma and
    // brackets in the path as plain characters and not as the end of the field. The 2 is the state
    // BeingSent.
    EXPECT_EQ("< 1 >(((18 ,0 ,C:\\Q (1)\\a ,b).txt)) ,2)(-1)", WrittenWith(kFileFlags, entry));

    Aps_Send_Entry read;
    ASSERT_TRUE(ReadWith(kFileFlags, WrittenWith(kFileFlags, entry), read));
    EXPECT_EQ(CString("C:\\Q (1)\\a ,b).txt"), read.getFile().GetFullPath());
    EXPECT_EQ(2, read.getState());
    // Size and shell details are not in the text, so an entry just read must have both marked for
    // looking up.
    EXPECT_TRUE(read.needsSizeRefresh());
    EXPECT_TRUE(read.needsShellRefresh());

    Aps_Send_Entry other("D:\\keep.txt");
    EXPECT_FALSE(ReadWith(kFileFlags, "< 2 >(((9 ,0 ,C:\\x.txt)) ,1)(-1)", other)) << "another version";
    EXPECT_EQ(CString("D:\\keep.txt"), other.getFile().GetFullPath());
}

// The queue file is input like any other: a damaged record is refused and leaves the entry as
// it was, or reads into one that writes and reads back the same.
TEST(SendEntry, DamagedRecordsAreRefusedWholeOrReadBackTheSame) {
    // One path is full of the form's own delimiters, the other is 15 + 200 + 4 = 219 characters
    // long and so has a length of three digits. The two states differ as well.
    Aps_Send_Entry waiting("C:\\Q (1)\\a ,b).txt"), sent("D:\\long folder\\" + CString('x', 200) + ".bin");
    sent.setState(Aps_Send_Entry::BeingSent);
    const std::vector<std::string> corpus = {WrittenWith(kFileFlags, waiting), WrittenWith(kFileFlags, sent)};
    EXPECT_TRUE(kv_test::SurvivesMutations(corpus, [](const std::string& mutant) -> ::testing::AssertionResult {
        Aps_Send_Entry read("D:\\keep.txt");
        if (!ReadWith(kFileFlags, mutant, read)) {
            // The entry was made from a path alone, so its state before the read is that of a
            // default entry.
            if (read.getFile().GetFullPath() != "D:\\keep.txt" || read.getState() != Aps_Send_Entry().getState())
                return ::testing::AssertionFailure() << "a refused record changed the entry";
            return ::testing::AssertionSuccess();
        }
        Aps_Send_Entry again;
        // Compare looks at path and state. It is held against the entry that was read, since an
        // accepted mutant may well name another path.
        if (!ReadWith(kFileFlags, WrittenWith(kFileFlags, read), again) || again.Compare(read) != 0)
            return ::testing::AssertionFailure() << "does not read back the same";
        return ::testing::AssertionSuccess();
    }));
}

TEST(SendEntry, RecordsAreTheSameOnlyWithTheSamePathAndState) {
    Aps_Send_Entry a("C:\\a.txt"), b("C:\\a.txt"), c("C:\\b.txt");
    EXPECT_EQ(0, a.Compare(b));
    // Now a and b differ in the state alone, while a and c differ in the path alone.
    b.markBeingSent();
    EXPECT_NE(0, a.Compare(b));
    EXPECT_NE(0, a.Compare(c));
    // The list's state stepping.
    const int expected[] = {1, 2, 4, 8, 1};
    // stepState returns the state from before the step. Five calls give 1, 2, 4, 8 and 1 again,
    // which leaves the entry at 2.
    for (int was : expected) EXPECT_EQ(was, a.stepState());
    EXPECT_EQ(2, a.getState());
}

TEST_F(SendQueueTest, TheQueueFileHoldsEachRecordInItsSlotByteForByte) {
    const CString path = MakeFile("a.txt", 3);
    Aps_Send_Entry entry(path);
    // The container is a temporary, gone at the end of the statement, so the bytes read next are
    // what it left in the file.
    Queue()->Insert(&entry);
    const std::string bytes = FileBytes(QueuePath());
    // 50 bytes stand before the first slot, and one slot takes 300.
    ASSERT_EQ(50u + 300u, bytes.size());
    const std::string framed = "(" + std::to_string(path.GetLength()) + " ,0 ," + std::string(path) + ")";
    const std::string slot = "-2 ,< 1 >((" + framed + ") ,1)(50)";
    // Only the length of the expected text is compared. The rest of the slot after it is not
    // checked.
    EXPECT_EQ(slot, bytes.substr(50, slot.size()));
}

TEST_F(SendQueueTest, APathOfTheLongestLengthIsStoredAndReadBackWhole) {
    // 259 characters, the longest path the system's file calls take (with its NUL: 260).
    CString path = s_folder;
    while (path.GetLength() < 250) path += "d";
    // The lengths run 250, 251 with the backslash, 255 with the name and 259 with the extension.
    // No such file is made: storing a path does not need the file to exist.
    path += "\\";
    while (path.GetLength() < 255) path += "n";
    path += ".txt";
    // Guards the padding above, which comes out at another length if the temporary folder is
    // already too long.
    ASSERT_EQ(259, path.GetLength());
    Aps_Send_Entry entry(path);
    EXPECT_TRUE(entry.FitsSlot());
    Queue()->Insert(&entry);
    std::unique_ptr<Aps_Send_Entry_Container> reread = Queue();
    ASSERT_EQ(1, reread->GetCount());
    EXPECT_EQ(path, reread->GetFirst()->getFile().GetFullPath());
}

TEST_F(SendQueueTest, ARecordThatDoesNotFitItsSlotIsRefusedWithTheFileNamed) {
    CString path = "C:\\";
    while (path.GetLength() < 400) path += "x";
    Aps_Send_Entry entry(path);
    // 400 characters are more than the whole slot of 300 bytes.
    EXPECT_FALSE(entry.FitsSlot());
    std::unique_ptr<Aps_Send_Entry_Container> queue = Queue();
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { queue->Insert(&entry); }, [&](Exc_Bad_Parameter& e) {
        std::string description;
        // The lambda is compiled for the type of each field it is given, so all of them must
        // convert to const char*, not just the description.
        Exc_Bad_Parameter::Fields(e, [&](const char* name, const auto& value) {
            if (std::string(name) == "Description") description = static_cast<const char*>(value);
        });
        EXPECT_NE(std::string::npos, description.find(static_cast<const char*>(path))) << "the user learns which file";
    }));
    // A new container reads the file, which shows that the refused record left nothing behind
    // there.
    EXPECT_EQ(0, Queue()->GetCount());
}

TEST_F(SendQueueTest, TheIteratorVisitsOnlyWaitingFilesAndAddsUpTheirSizes) {
    std::unique_ptr<Aps_Send_Entry_Container> queue = Queue();
    {
        // An empty queue must give totals of zero. The block ends this iterator before records are
        // inserted.
        Aps_Send_Entry_Iterator empty(queue.get());
        EXPECT_EQ(0u, empty.GetTotalSize().GetSize().GetValue());
        EXPECT_EQ(0, empty.GetTotalCount());
    }
    struct Queued {
        const char* name;
        size_t size;
        int state;
    };
    // Only state 1 counts as waiting: 1,000 + 234 = 1,234. A wrongly counted file would show in
    // the sum, for example 21,234 with the one being sent.
    const Queued files[] = {{"w1.txt", 1000, 1}, {"sent.txt", 20000, 2}, {"w2.txt", 234, 1},
                            {"s4.txt", 4000, 4}, {"s8.txt", 8000, 8}};
    for (const Queued& file : files) {
        Aps_Send_Entry entry(MakeFile(file.name, file.size));
        entry.setState(file.state);
        queue->Insert(&entry);
    }
    std::unique_ptr<Aps_Send_Entry_Container> reread = Queue();
    // The caller owns the iterator, and base keeps it while waiting is just a view of it. It is
    // declared after the container it walks, so it is destroyed first.
    std::unique_ptr<Frm_Iterator_Base> base(reread->CreateIterator());
    Aps_Send_Entry_Iterator* waiting = dynamic_cast<Aps_Send_Entry_Iterator*>(base.get());
    ASSERT_NE(nullptr, waiting);
    // The totals are there before First is called, so they do not depend on the walk below.
    EXPECT_EQ(1234u, waiting->GetTotalSize().GetSize().GetValue());
    EXPECT_EQ(2, waiting->GetTotalCount());
    std::vector<CString> visited;
    for (waiting->First(); !waiting->IsDone(); waiting->Next())
        visited.push_back(waiting->Current()->getFile().GetFileName());
    EXPECT_EQ((std::vector<CString>{"w1.txt", "w2.txt"}), visited);
}

TEST_F(SendQueueTest, SizeDateAndEstimateAreLookedUpAgainAfterALoadNotTakenFromTheDrop) {
    SetRate(1000);
    const CString path = MakeFile("grows.txt", 10);
    Aps_Send_Entry entry(path);
    // Makes the entry look up the size while the file has 10 bytes, so that a later 10 would give
    // away a value kept from here.
    EXPECT_EQ(10u, entry.getSize().GetSize().GetValue());
    Queue()->Insert(&entry);

    // The file changes while it waits.
    std::ofstream(static_cast<const char*>(path), std::ios::binary) << std::string(2500, 'y');
    FILETIME later = {};
    // The fields run year, month, day of the week, day, then the time. SystemTimeToFileTime
    // ignores the day of the week, so its 0 does no harm.
    SYSTEMTIME when = {2024, 5, 0, 17, 13, 14, 15, 0};
    ::SystemTimeToFileTime(&when, &later);
    HANDLE file = ::CreateFileA(path, FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ::SetFileTime(file, nullptr, nullptr, &later);
    ::CloseHandle(file);

    std::unique_ptr<Aps_Send_Entry_Container> reread = Queue();
    Aps_Send_Entry* read = reread->GetFirst();
    EXPECT_EQ(2500u, read->getSize().GetSize().GetValue());
    EXPECT_EQ(CString("5/17/24 1:14:15 PM"), read->getColumnText(Aps_Send_Entry::ColumnModified));
    // 2,500 / 1,000 is 2.5 seconds, counted as 3. The size column rounds up too: 2,500 bytes are
    // 2.44 KB and show as 3KB.
    EXPECT_DOUBLE_EQ(3.0, read->getEstimate().GetTotalSeconds()) << "2500 bytes at 1000 bytes/s, rounded up";
    EXPECT_EQ(CString("3KB"), read->getColumnText(Aps_Send_Entry::ColumnSize));

    // Read again through the same table: looked up again, not kept from the last reading.
    std::ofstream(static_cast<const char*>(path), std::ios::binary) << std::string(4000, 'z');
    // The pointer is asked for again through GetFirst, because it is that reading which makes the
    // size be looked up anew.
    EXPECT_EQ(4000u, reread->GetFirst()->getSize().GetSize().GetValue());
}

TEST_F(SendQueueTest, AFileThatIsGoneKeepsItsNameAndShowsNoSizeDateOrEstimate) {
    SetRate(0);
    Aps_Send_Entry gone(s_folder + "gone.abc");
    EXPECT_EQ(0u, gone.getSize().GetSize().GetValue());
    EXPECT_EQ(CString(), gone.getColumnText(Aps_Send_Entry::ColumnModified));
    EXPECT_EQ(CString(), gone.getColumnText(Aps_Send_Entry::ColumnEstimate));
    EXPECT_EQ(CString("gone.abc"), gone.getColumnText(Aps_Send_Entry::ColumnName));
    // The path column holds the folder without the name, with its closing backslash.
    EXPECT_EQ(s_folder, gone.getColumnText(Aps_Send_Entry::ColumnPath));
    // Without the shell's description the type comes from the extension.
    struct Case {
        const char* name;
        const char* type;
    };
    // Just the part after the last dot counts, in capitals, so two.tar.gz is a GZ File. Without a
    // dot the type is plain "File".
    const Case cases[] = {{"gone.abc", "ABC File"}, {"gone", "File"}, {"two.tar.gz", "GZ File"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aps_Send_Entry entry(s_folder + c.name);
        EXPECT_EQ(CString(c.type), entry.getTypeName());
    }
}

TEST_F(SendQueueTest, WithoutAMeasuredRateTheEstimateStaysEmpty) {
    SetRate(0);
    Aps_Send_Entry entry(MakeFile("a.txt", 5000));
    EXPECT_EQ(CString(), entry.getColumnText(Aps_Send_Entry::ColumnEstimate));
    SetRate(100);
    Aps_Send_Entry_Container().SetQualifier("Bob");  // another entry's queue: read again
    // A second entry for the same file is asked, not the one that has already shown an empty
    // estimate. 5,000 bytes at 100 bytes a second take 50 seconds.
    Aps_Send_Entry again(entry.getFile().GetFullPath());
    EXPECT_DOUBLE_EQ(50.0, again.getEstimate().GetTotalSeconds());
}

// The Est. Time column at the rate an entry that never delivered is estimated at, 2,880 bytes
// a second: the seconds rounded up, shown as hours and minutes with a part of a minute counted
// whole, every hour of a long span counted (300 MB take 109,227 s, 30 h 20 min 27 s).
TEST_F(SendQueueTest, TheEstimateColumnShowsHoursAndMinutesSpeltOut) {
    SetRate(2880);
    struct Case {
        const char* name;
        long long bytes;
        const char* shown;
    };
    // The sizes are written as rate times seconds. One byte beyond 45 minutes makes 2,701 seconds,
    // and the minute just begun counts whole: 46 min. A full day stays in hours, as 24 h 0 min.
    const Case cases[] = {
        {"empty.bin", 0, "0 min"},
        {"byte.bin", 1, "1 min"},                              // 1 s
        {"under-a-minute.bin", 2880LL * 59, "1 min"},           // 59 s
        {"minutes.bin", 2880LL * 45 * 60, "45 min"},            // 2,700 s
        {"minutes-and-a-second.bin", 2880LL * 45 * 60 + 1, "46 min"},
        {"hours.bin", 2880LL * (6 * 3600 + 20 * 60), "6 h 20 min"},
        {"a-day.bin", 2880LL * 86400, "24 h 0 min"},
        {"over-a-day.bin", 300LL * 1024 * 1024, "30 h 21 min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = s_folder + c.name;
        HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        // Noted for deletion before the checks that follow, so the file is removed even if one of
        // them ends the test.
        m_files.push_back(path);
        LARGE_INTEGER size;
        size.QuadPart = c.bytes;
        // Past the end and cut there: the system need not write the bytes.
        EXPECT_TRUE(::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file));
        ::CloseHandle(file);
        Aps_Send_Entry entry(path);
        // Stops here if the size was not set, since the estimate would then be compared for the
        // wrong number of bytes.
        ASSERT_EQ(static_cast<unsigned long long>(c.bytes), entry.getSize().GetSize().GetValue());
        EXPECT_EQ(CString(c.shown), entry.getColumnText(Aps_Send_Entry::ColumnEstimate));
    }
}

TEST(SendEntryList, SortingComparesByColumnAndRefusesAForeignRow) {
    // Compared by character code, the capital B would come before the small a and turn the order
    // round. The files do not exist, and comparing names does not need them.
    Aps_Send_Entry a("C:\\nowhere\\apple.txt"), b("C:\\nowhere\\Banana.txt");
    EXPECT_LT(a.compare(&b, Aps_Send_Entry::ColumnName), 0) << "names without regard to case";
    // A column the list does not have makes all rows equal instead of failing.
    EXPECT_EQ(0, a.compare(&b, 99));
    // A row of another type that fits the same interface. compare takes any such pointer, so it
    // has to check the type before it reads the other row as an entry.
    struct Other : Gui_ListCtrl_Interface {
        void insertColumns(Gui_List_Control*) override {}
        int compare(Gui_ListCtrl_Interface*, int) override { return 0; }
        void fill(Gui_List_Item_Info&) override {}
        CString getSettingsName() override { return "x"; }
    } other;
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { a.compare(&other, 0); }));
    EXPECT_STREQ("File Send Entry List Control Settings", a.getSettingsName());
}

namespace {

// Top-level windows that record the commands posted to them.
std::vector<std::pair<std::string, WPARAM>> g_commands;

// Records a command under the window's title, which is read on dispatch, so the window must still
// exist then. Other messages take the default handling, which creating and destroying the window
// depend on.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        char title[64] = {};
        ::GetWindowTextA(window, title, sizeof title);
        g_commands.emplace_back(title, wParam);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// Registers the class on each call. After the first one the registration fails because the class
// exists, which is harmless: the window is made from the first registration. The window has no
// parent and is not made visible.
HWND MakeTitledWindow(const char* title) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KvSendQueueTestWindow";
    ::RegisterClassA(&windowClass);
    return ::CreateWindowA("KvSendQueueTestWindow", title, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                           ::GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

TEST(SendQueueViews, TheEntrysWindowAndTheDeliveryWindowAreToldThatTheQueueChanged) {
    g_commands.clear();
    Aps_Send_Entry_Container queue;
    queue.SetQualifier("Ann");
    queue.NotifyViews(TRUE, nullptr);  // no window open: nothing to tell, nothing fails
    HWND entryWindow = MakeTitledWindow("Kestravon+ to Ann");
    HWND otherEntry = MakeTitledWindow("Kestravon+ to Bob");
    HWND delivery = MakeTitledWindow("Kestravon Delivery");
    queue.NotifyViews(TRUE, nullptr);
    // Posted commands wait in this thread's queue and reach RecordingProc only when dispatched, so
    // the queue is emptied before the list is compared.
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
    // Bob's window has to be missing here: the title must match the entry, not just its beginning.
    // The order is that of the posting.
    const std::vector<std::pair<std::string, WPARAM>> expected = {{"Kestravon+ to Ann", 574}, {"Kestravon Delivery", 40090}};
    EXPECT_EQ(expected, g_commands);
    // Windows left open would be found by their titles in a later test of the same process.
    for (HWND window : {entryWindow, otherEntry, delivery}) ::DestroyWindow(window);
}
