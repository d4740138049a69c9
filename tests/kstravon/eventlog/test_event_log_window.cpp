// The deliveries-log window: over a full ring of a thousand events stored out of order it
// lists them in time order with the newest selected and in view; it offers only the report
// view; an event raised while it is open arrives through the mailslot and is added; opening
// the row of a received cover note opens the note's file (through the shell), and a note
// whose file is gone opens nothing. Started as the program starts it, on a thread of its own,
// it has its two toolbars, its menu and the "Folder Contents" bar, which shows the folder it
// was opened on, the folder of a received file whose row is opened, and a folder a later
// request names.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <afxdlgs.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "classes/records/filfixif.h"
#include "classes/gui/gui_list_control_settings.h"
#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "classes/win32/tasks/dpy_event.h"
#include "eventlog/aps_event_mainframe.h"
#include "events/aps_event.h"
#include "events/aps_event_container.h"
#include "commands/cmd_program_options.h"
#include "commands/cmd_registered_app.h"
#include "commands/cmd_registration.h"
#include "commands/cmd_wait_for_calls.h"
#include "program/aps_program_start.h"
#include "settings/aps_call_settings.h"
#include "settings/aps_xfer_settings.h"
#include "support/frame_test_app.h"
#include "support/message_pump.h"
#include "support/wait.h"
#include "classes/win32/base/thd_mngr.h"
#include "eventlog/thd_deliveries_log.h"

using namespace kv_test;

namespace {

std::vector<std::string> g_opened;
void RecordOpen(const CString& path) { g_opened.push_back(std::string(path)); }

class EventLogWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        s_folder.Format("%skv_eventlog_%lu\\", temp, ::GetCurrentProcessId());
        ::CreateDirectoryA(s_folder, nullptr);
        Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&Folder);
        CString slot;
        slot.Format("\\\\.\\mailslot\\kv-test-eventlog-window-%lu", ::GetCurrentProcessId());
        Aps_Event::SetMailslotName(slot);
        Events_RegisterRecordMaker();
    }
    static void TearDownTestSuite() {
        ::DeleteFileA(s_folder + "Deliveries.Dat");
        ::RemoveDirectoryA(s_folder);
        Fil_Fixed_Len_Interface::SetDefaultDirectorySource(nullptr);
    }
    void SetUp() override {
        ClearLog();
        Aps_Event::SetShellOpener(&RecordOpen);
        g_opened.clear();
    }
    void TearDown() override { Aps_Event::SetShellOpener(nullptr); }
    static CString Folder() { return s_folder; }
    // The process keeps the log file open: its records are removed, the file stays.
    static void ClearLog() {
        Aps_Event_Container log;
        while (log.GetCount() > 0) {
            log.GetFirst();
            log.RemoveCurrent();
        }
    }

    // A thousand and fifty events a minute apart, stored in a shuffled order: the ring keeps
    // the last thousand written.
    static void FillRing() {
        Aps_Event_Container log;
        for (int i = 0; i < 1050; ++i) {
            const int minute = (i * 7919) % 1050;  // every minute once, out of order
            Aps_Event event(Aps_Event::ConnectionOpened, "e" + CString(std::to_string(minute).c_str()), "app");
            event.SetEventText("Connection Opened");
            event.setTimeStamp(COleDateTime(2026, 12, 1, 0, 0, 0) + COleDateTimeSpan(0, 0, minute, 0));
            log.Insert(&event);
        }
    }

    inline static CString s_folder;
};

Aps_Event* RowEvent(Gui_Container_List_Control* list, int row) { return dynamic_cast<Aps_Event*>(list->getRecord(row)); }

}  // namespace

TEST_F(EventLogWindow, AFullRingIsListedInTimeOrderWithTheNewestSelectedAndAnArrivingEventIsAdded) {
    FillRing();
    FrameTestApp app("EventLogWindow");
    Aps_Event_Container table;
    Aps_Event_MainFrame* frame = Aps_Event_MainFrame::Open(&table, "Kestravon+ Deliveries Log", nullptr);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(frame->GetSafeHwnd(), ::FindWindowA("EventLogger", nullptr)) << "found by its class";
    Gui_Container_List_Control* list = frame->getEventList();
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(1000, list->GetItemCount());
    for (int row = 1; row < list->GetItemCount(); ++row) {
        ASSERT_LT(RowEvent(list, row - 1)->getTimeStamp(), RowEvent(list, row)->getTimeStamp()) << row;
    }
    const int last = list->GetItemCount() - 1;
    EXPECT_EQ(LVIS_SELECTED, list->GetItemState(last, LVIS_SELECTED));
    EXPECT_EQ(1, static_cast<int>(list->GetSelectedCount()));
    EXPECT_GE(list->GetTopIndex() + list->GetCountPerPage(), last) << "the newest is in view";
    EXPECT_EQ(CString("e1049"), RowEvent(list, last)->getSource());
    // Its columns: time, source, event, and the file and its folder under five blanks each.
    HWND header = reinterpret_cast<HWND>(list->SendMessage(LVM_GETHEADER));
    std::vector<std::string> headings;
    for (int column = 0; column < static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)); ++column) {
        char text[64] = {};
        HDITEMA item = {};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(header, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
        headings.push_back(text);
    }
    EXPECT_EQ((std::vector<std::string>{"Date and Time", "Event Source", "Event", "     ", "     "}), headings);
    EXPECT_EQ(1, list->allowedViewCount());
    EXPECT_TRUE(list->isViewAllowed(LVS_REPORT));

    // An event raised while the window is open comes through the mailslot.
    Dpy_Event events;
    ASSERT_TRUE(events.StartEvents());
    ASSERT_TRUE(events.Post(Req_Connect_Event("Zoe", "")));
    EXPECT_TRUE(PumpUntil([&] { return list->GetItemCount() == 1001; }, 30000));
    bool zoe = false;
    for (int row = 0; row < list->GetItemCount(); ++row) zoe |= RowEvent(list, row)->getSource() == "Zoe";
    EXPECT_TRUE(zoe);
    frame->DestroyWindow();
    PumpPending();
}

// The settings of the log's list (its column widths) as a first opening finds them: none.
void ForgetListSettings(const CString& settingsName) {
    Gui_List_Control_Settings_Container table;
    table.SetQualifier(settingsName);
    while (table.GetCount() > 0) {
        table.GetFirst();
        table.RemoveCurrent();
    }
}

TEST_F(EventLogWindow, AtTheFirstOpeningItsColumnsShowTheirTextsWholeAndLaterTheWidthsTheUserLeft) {
    const CString folder = "C:\\Kestravon Deliveries\\";
    {
        Aps_Event_Container log;
        Aps_Event sent(Aps_Event::FileSent, "Ann Smith at home", "app");
        sent.SetEventText("Tried to send (Refused because it already exists)");
        sent.SetFileText("price list for the spring.xls");
        sent.SetDetailText(folder);
        sent.setTimeStamp(COleDateTime(2026, 12, 13, 22, 33, 44));
        log.Insert(&sent);
        Aps_Event opened(Aps_Event::ConnectionOpened, "Bob", "app");
        opened.SetEventText("Connection Opened");
        opened.setTimeStamp(COleDateTime(2026, 12, 13, 22, 30, 0));
        log.Insert(&opened);
    }
    FrameTestApp app("EventLogColumns");
    Aps_Event_Container table;
    Aps_Event_MainFrame* frame = Aps_Event_MainFrame::Open(&table, "Kestravon+ Deliveries Log", nullptr);
    ASSERT_NE(nullptr, frame);
    Gui_Container_List_Control* list = frame->getEventList();
    const CString settingsName = list->getSettingsName();
    frame->DestroyWindow();
    PumpPending();
    ForgetListSettings(settingsName);

    frame = Aps_Event_MainFrame::Open(&table, "Kestravon+ Deliveries Log", nullptr);
    ASSERT_NE(nullptr, frame);
    list = frame->getEventList();
    ASSERT_EQ(2, list->GetItemCount());
    // A cell shows its text whole when the text and the list's margins on either side of it
    // (five pixels each) fit the cell.
    for (int row = 0; row < list->GetItemCount(); ++row) {
        for (int column = 0; column < Aps_Event::kColumnCount; ++column) {
            const CString text = list->GetItemText(row, column);
            RECT cell = {LVIR_LABEL, column, 0, 0};
            ASSERT_TRUE(list->SendMessage(LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell)));
            EXPECT_GE(cell.right - cell.left, list->GetStringWidth(text) + 10) << "row " << row << " column " << column << ": " << text;
        }
    }
    // A width fitted to these rows is not kept as the column's: the settings hold each column's
    // first width (its width in characters, "Www" a third at a time), and the next opening
    // fits its rows again.
    std::vector<int> first, fitted;
    {
        CClientDC dc(list);
        CFont* previous = dc.SelectObject(list->GetFont());
        const int perCharacter = dc.GetTextExtent("Www").cx / 3;
        dc.SelectObject(previous);
        for (int column = 0; column < Aps_Event::kColumnCount; ++column) {
            first.push_back(perCharacter * Aps_Event::ColumnWidthInChars(column));
            fitted.push_back(list->GetColumnWidth(column));
        }
    }
    ASSERT_NE(first, fitted) << "the rows' texts widened columns";
    frame->DestroyWindow();
    PumpPending();
    {
        Gui_List_Control_Settings_Container stored;
        stored.SetQualifier(settingsName);
        ASSERT_GT(stored.GetCount(), 0);
        const Gui_List_Control_Settings* settings = stored.GetFirst();
        ASSERT_NE(nullptr, settings);
        for (int column = 0; column < Aps_Event::kColumnCount; ++column)
            EXPECT_EQ(first[column], settings->getColumnWidth(column)) << "column " << column;
    }
    frame = Aps_Event_MainFrame::Open(&table, "Kestravon+ Deliveries Log", nullptr);
    ASSERT_NE(nullptr, frame);
    list = frame->getEventList();
    for (int column = 0; column < Aps_Event::kColumnCount; ++column)
        EXPECT_EQ(fitted[column], list->GetColumnWidth(column)) << "column " << column << " fitted again";

    // What the user makes of a column stays.
    list->SetColumnWidth(1, 40);
    list->SetColumnWidth(3, 300);
    frame->DestroyWindow();
    PumpPending();
    frame = Aps_Event_MainFrame::Open(&table, "Kestravon+ Deliveries Log", nullptr);
    ASSERT_NE(nullptr, frame);
    list = frame->getEventList();
    EXPECT_EQ(40, list->GetColumnWidth(1));
    EXPECT_EQ(300, list->GetColumnWidth(3));
    frame->DestroyWindow();
    PumpPending();
    ForgetListSettings(settingsName);
}

TEST_F(EventLogWindow, OpeningAReceivedNotesRowOpensItsFileWhileItExists) {
    // The folder is an entry's receive folder: a note row opens nothing anywhere else.
    const CString entry = "Event Log Window Ann";
    {
        Aps_Xfer_Settings settings(entry);
        settings.m_receiveFolder = s_folder;
        Aps_Xfer_Settings_Container table;
        table.SetQualifier(entry);
        Aps_StoreAsFirst(table, settings);
    }
    struct Forget {
        CString key;
        ~Forget() { ::RegDeleteTreeA(HKEY_CURRENT_USER, key); }
    } forget{Aps_Xfer_Settings().GetTableKey() + "\\" + entry};
    const CString note = s_folder + "note 1.knt";
    HANDLE file = ::CreateFileA(note, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ::CloseHandle(file);
    struct Case {
        const char* name;
        int type;
        const char* fileName;
        bool opens;
    };
    const Case cases[] = {
        {"received note", Aps_Event::NoteReceived, "note 1.knt", true},
        {"received note, file gone", Aps_Event::NoteReceived, "note 2.knt", false},
        {"received note without a file", Aps_Event::NoteReceived, "", false},
        {"received file", Aps_Event::FileReceived, "note 1.knt", false},
        {"sent note", Aps_Event::NoteSent, "note 1.knt", false},
    };
    FrameTestApp app("EventLogOpen");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        {
            Aps_Event_Container log;
            Aps_Event event(c.type, "Ann", "app");
            event.SetEventText("Cover note received from Ann.");
            event.SetFileText(c.fileName);
            event.SetDetailText(s_folder);
            log.Insert(&event);
        }
        g_opened.clear();
        Aps_Event_Container table;
        Aps_Event_MainFrame* frame = Aps_Event_MainFrame::Open(&table, "Kestravon+ Deliveries Log", nullptr);
        ASSERT_NE(nullptr, frame);
        Gui_Container_List_Control* list = frame->getEventList();
        ASSERT_EQ(1, list->GetItemCount());
        RowEvent(list, 0)->doubleClick(list);
        EXPECT_EQ(c.opens ? std::vector<std::string>{std::string(note)} : std::vector<std::string>{}, g_opened);
        frame->DestroyWindow();
        PumpPending();
    }
    ::DeleteFileA(note);
}

namespace {

std::string WindowText(HWND window) {
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

HWND FindChildOfClass(HWND parent, const char* className) {
    struct Search {
        const char* className;
        HWND found;
    } search{className, nullptr};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            char name[64] = {};
            ::GetClassNameA(child, name, sizeof name);
            if (std::string(name) != s->className) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Whether a row of the list starts with the text.
bool ListShows(HWND list, const std::string& start) {
    const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        char text[MAX_PATH] = {};
        LVITEMA item = {};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
        if (std::string(text).rfind(start, 0) == 0) return true;
    }
    return false;
}

// A bar docked in the frame, by its id (docked bars live in the dock bars, whose ids run from
// AFX_IDW_DOCKBAR_TOP to AFX_IDW_DOCKBAR_BOTTOM; other windows inside the bars may carry the
// same ids).
HWND FindDescendant(HWND parent, int id) {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (::GetDlgCtrlID(child) != s->id) return TRUE;
            const int dock = ::GetDlgCtrlID(::GetParent(child));
            if (dock < AFX_IDW_DOCKBAR_TOP || dock > AFX_IDW_DOCKBAR_BOTTOM) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void MakeFile(const CString& path) {
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
}

}  // namespace

TEST_F(EventLogWindow, ItsBarsAndMenuAndTheFolderBarFollowsAReceivedFilesRowAndALaterRequest) {
    const CString received = s_folder + "received\\";
    const CString other = s_folder + "other\\";
    for (const CString& folder : {received, other}) ::CreateDirectoryA(folder, nullptr);
    MakeFile(received + "landed-here.txt");
    MakeFile(other + "somewhere-else.txt");

    FrameTestApp app("EventLogThread");
    ASSERT_EQ(nullptr, Thd_Manager::Instance().FindByName("EventLogger"));
    auto* log = new Thd_Deliveries_Log;  // deletes itself when it ends
    ASSERT_TRUE(log->Start(received));
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        frame = ::FindWindowA("EventLogger", nullptr);
        return frame && ::IsWindowVisible(frame);
    }));
    EXPECT_EQ("Kestravon+ Deliveries Log", WindowText(frame));

    // The two toolbars and the folder bar, each under its id.
    HWND first = FindDescendant(frame, Aps_Event_MainFrame::kFirstToolBarId);
    HWND second = FindDescendant(frame, Aps_Event_MainFrame::kSecondToolBarId);
    HWND folderBar = FindDescendant(frame, Aps_Event_MainFrame::kFolderBarId);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_NE(nullptr, folderBar);
    EXPECT_EQ("Deliveries Log", WindowText(first));
    EXPECT_EQ("Standard", WindowText(second));
    EXPECT_EQ(3, static_cast<int>(::SendMessageA(first, TB_BUTTONCOUNT, 0, 0)));
    EXPECT_EQ(7, static_cast<int>(::SendMessageA(second, TB_BUTTONCOUNT, 0, 0)));
    HMENU menu = ::GetMenu(frame);
    ASSERT_NE(nullptr, menu);
    std::vector<std::string> popups;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char text[64] = {};
        ::GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        popups.push_back(text);
    }
    EXPECT_EQ((std::vector<std::string>{"&File", "&View", "&Window", "&Help"}), popups);

    // The folder bar shows the folder the log was opened on.
    HWND folderList = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        folderList = FindChildOfClass(folderBar, "SysListView32");
        return folderList && ListShows(folderList, "landed-here");
    }));

    // Opening a received file's row shows that file's folder there.
    Aps_Event event(Aps_Event::FileReceived, "Ann", "app");
    event.SetEventText("Received file");
    event.SetFileText("somewhere-else.txt");
    event.SetDetailText(other);
    event.doubleClick(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return ListShows(folderList, "somewhere-else"); }));

    // A second request to open the log, with a folder, only points the bar there.
    log->OpenPath(received);
    EXPECT_TRUE(WaitUntil([&] { return ListShows(folderList, "landed-here"); }));
    EXPECT_EQ(frame, ::FindWindowA("EventLogger", nullptr));

    // The View menu hides and shows each bar.
    for (UINT command : {Aps_Event_MainFrame::kCmdToggleFolderBar, Aps_Event_MainFrame::kCmdToggleFirstToolBar,
                         Aps_Event_MainFrame::kCmdToggleSecondToolBar}) {
        SCOPED_TRACE(command);
        HWND bar = command == Aps_Event_MainFrame::kCmdToggleFolderBar ? folderBar
                   : command == Aps_Event_MainFrame::kCmdToggleFirstToolBar ? first : second;
        ::PostMessageA(frame, WM_COMMAND, command, 0);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(bar); }));
        ::PostMessageA(frame, WM_COMMAND, command, 0);
        EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(bar) != FALSE; }));
    }

    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([] { return Thd_Manager::Instance().FindByName("EventLogger") == nullptr; }));
    // With the window gone, a received file's row shows nothing anywhere.
    event.doubleClick(nullptr);
    ::DeleteFileA(received + "landed-here.txt");
    ::DeleteFileA(other + "somewhere-else.txt");
    ::RemoveDirectoryA(received);
    ::RemoveDirectoryA(other);
}

// ---- The program's commands on the toolbars ------------------------------------------------------

namespace {

constexpr const char* kAppPathKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kvplus.exe";

// The program registered at path (App Paths), or not at all (null).
[[nodiscard]] ::testing::AssertionResult RegisterProgramAt(const char* path) {
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAppPathKey);
    if (!path) return ::testing::AssertionSuccess();
    HKEY key = nullptr;
    const LONG made =
        ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kAppPathKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (made != ERROR_SUCCESS) return ::testing::AssertionFailure() << "the program's key was not made: " << made;
    ::RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), static_cast<DWORD>(strlen(path) + 1));
    ::RegCloseKey(key);
    return ::testing::AssertionSuccess();
}

// The programs the commands started (on the log's thread).
std::mutex g_startedLock;
std::vector<std::string> g_started;
bool RecordStart(const CString& program, const CString& arguments) {
    std::lock_guard<std::mutex> hold(g_startedLock);
    g_started.push_back(std::string(program) + " " + std::string(arguments));
    return true;
}
std::vector<std::string> Started() {
    std::lock_guard<std::mutex> hold(g_startedLock);
    return g_started;
}

// The options sheet as the user answers it: the pages it had, then OK or Cancel.
std::atomic<int> g_sheetPages{0};
std::atomic<int> g_sheetAnswer{IDCANCEL};
INT_PTR AnswerSheet(CPropertySheet& sheet) {
    g_sheetPages = sheet.GetPageCount();
    return g_sheetAnswer.load();
}

// Answer mode's window as the command finds it: it counts the requests to stop listening.
std::atomic<int> g_stopRequests{0};
LRESULT CALLBACK AnswerModeStandIn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 0x501) ++g_stopRequests;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

void ClearCallSettings() {
    Aps_Call_Settings_Container table;
    while (table.GetCount() > 0) {
        table.GetFirst();
        table.RemoveCurrent();
    }
}

bool ButtonEnabled(HWND toolbar, UINT command) { return ::SendMessageA(toolbar, TB_ISBUTTONENABLED, command, 0) != 0; }
bool ButtonChecked(HWND toolbar, UINT command) { return ::SendMessageA(toolbar, TB_ISBUTTONCHECKED, command, 0) != 0; }

}  // namespace

TEST_F(EventLogWindow, ItsToolbarsRunTheProgramsCommands) {
    Commands_Register();
    Osc_Hook_Scope recordStarts(Aps_ProgramStarterHook(), &RecordStart);
    Osc_Hook_Scope answerSheets(Cmd_Kestravon_Plus_Options::SheetRunnerHook(), &AnswerSheet);
    g_started.clear();
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    // Registered at a file that is not there: the commands that start the program are off.
    ASSERT_TRUE(RegisterProgramAt((std::string(s_folder) + "missing\\kvplus.exe").c_str()));

    FrameTestApp app("EventLogCommands");
    auto* log = new Thd_Deliveries_Log;  // deletes itself when it ends
    ASSERT_TRUE(log->Start(s_folder));
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        frame = ::FindWindowA("EventLogger", nullptr);
        return frame && ::IsWindowVisible(frame);
    }));
    HWND first = FindDescendant(frame, Aps_Event_MainFrame::kFirstToolBarId);
    HWND second = FindDescendant(frame, Aps_Event_MainFrame::kSecondToolBarId);
    ASSERT_TRUE(first && second);
    // The buttons follow their commands each time the window's thread is idle.
    auto buttonsShow = [&](bool startsProgram) {
        return WaitUntil([&] {
            ::PostMessageA(frame, WM_NULL, 0, 0);
            return ButtonEnabled(first, Cmd_Wait_For_Calls::kId) && ButtonEnabled(first, Cmd_Kestravon_Plus_Options::kId) &&
                   ButtonEnabled(first, Cmd_Run_Phonebook::kId) == startsProgram &&
                   ButtonEnabled(second, Cmd_New_Entry::kId) == startsProgram;
        });
    };
    EXPECT_TRUE(buttonsShow(false)) << "no program to start";
    ASSERT_TRUE(RegisterProgramAt(self));
    EXPECT_TRUE(buttonsShow(true));

    // Each command as its button gives it to the window.
    auto click = [&](UINT command) { ::PostMessageA(frame, WM_COMMAND, command, 0); };
    click(Cmd_Run_Phonebook::kId);
    click(Cmd_New_Entry::kId);
    EXPECT_TRUE(WaitUntil([] { return Started().size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"kvplus.exe -b", "kvplus.exe -n"}), Started());

    // Waiting for calls: answer mode starts when it does not listen; while it listens the
    // button is checked and answer mode's window is told to stop.
    ASSERT_FALSE(ButtonChecked(first, Cmd_Wait_For_Calls::kId));
    click(Cmd_Wait_For_Calls::kId);
    EXPECT_TRUE(WaitUntil([] { return Started().size() == 3; }));
    EXPECT_EQ("kvplus.exe /a", Started().back());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &AnswerModeStandIn;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "Kestravon_Doorman";
    ::RegisterClassA(&wc);
    HWND answerMode = ::CreateWindowA("Kestravon_Doorman", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, answerMode);
    HANDLE listening = ::CreateSemaphoreA(nullptr, 1, 10000, "Kestravon_Doorman_Listening");
    EXPECT_TRUE(WaitUntil([&] {
        ::PostMessageA(frame, WM_NULL, 0, 0);
        return ButtonChecked(first, Cmd_Wait_For_Calls::kId);
    }));
    g_stopRequests = 0;
    click(Cmd_Wait_For_Calls::kId);
    EXPECT_TRUE(PumpUntil([] { return g_stopRequests.load() == 1; }));
    EXPECT_EQ(3u, Started().size()) << "nothing more started";
    ::CloseHandle(listening);
    ::DestroyWindow(answerMode);
    ::UnregisterClassA("Kestravon_Doorman", wc.hInstance);

    // The options: the sheet of the program's options; Cancel stores nothing, OK stores them.
    ClearCallSettings();
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        g_sheetPages = 0;
        g_sheetAnswer = answer;
        click(Cmd_Kestravon_Plus_Options::kId);
        EXPECT_TRUE(WaitUntil([] { return g_sheetPages.load() != 0; }));
        EXPECT_EQ(5, g_sheetPages.load()) << "General, My Name and Address, Placing Calls, Waiting for Calls, Answer Via";
        EXPECT_TRUE(WaitUntil([&] { return Aps_Call_Settings_Container().GetCount() == (answer == IDOK ? 1 : 0); }));
    }
    ClearCallSettings();

    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([] { return Thd_Manager::Instance().FindByName("EventLogger") == nullptr; }));
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAppPathKey);
}
