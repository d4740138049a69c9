// The entry file's context menu: its items byte for byte with their grayed states, the
// address popup, the help texts cut to the caller's buffer, and what each verb does: the
// program started with the entry's switch (through the extension's start seam), the
// disconnect posted to the entry's window, delete, and properties and rename following the
// entry file to the new name.
#include <shlobj.h>

#include <fstream>
#include <iterator>

#include "entries/aps_entry_windows.h"
#include "foldhook_test_support.h"

namespace kv_test {
namespace {

using Fh_Menu = Foldhook_Test;

// A copy of one menu item, which outlives the menu. The popup handle does not: once the host menu
// is destroyed it is good only for a test against null.
struct Menu_Item {
    std::string text;
    UINT state;
    UINT type;
    UINT id;
    HMENU popup;
};

// Reads the items by position, because separators and the popup's item have no id of their own to
// ask by. An invalid menu counts as -1 items and gives an empty list.
std::vector<Menu_Item> ItemsOf(HMENU menu) {
    std::vector<Menu_Item> items;
    for (int at = 0; at < ::GetMenuItemCount(menu); ++at) {
        char text[256] = "";
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        info.dwTypeData = text;
        // The call overwrites cch with the length of the text, so each item starts with a fresh
        // structure and the full buffer size.
        info.cch = sizeof text;
        ::GetMenuItemInfoA(menu, static_cast<UINT>(at), TRUE, &info);
        items.push_back({text, info.fState, info.fType, info.wID, info.hSubMenu});
    }
    return items;
}

// Stands in for an entry's open window: a real window of the class the product derives from the
// entry's name. It belongs to the test's thread, so messages posted to it wait in that thread's
// queue.
class Entry_Window {
public:
    explicit Entry_Window(const char* entryName) : m_class(Aps_EntryWindowClass(entryName)) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = m_class;
        ::RegisterClassA(&wc);
        m_window = ::CreateWindowA(m_class, "entry", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, wc.hInstance,
                                   nullptr);
    }
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    ~Entry_Window() {
        ::DestroyWindow(m_window);
        ::UnregisterClassA(m_class, ::GetModuleHandleA(nullptr));
    }
    HWND Get() const { return m_window; }

private:
    CString m_class;
    HWND m_window;
};

// Holds one extension object, through two of its interfaces, for the file of an entry named Ann.
// Load must come before Query, Invoke or any use of m_menu.
class Fh_Menu_On_Ann : public Fh_Menu {
protected:
    // The objects go before the apartment that made them.
    void TearDown() override {
        m_menu.Reset();
        m_init.Reset();
        Fh_Menu::TearDown();
    }
    void Load(bool connected = false, const char* address = "") {
        MakeEntry("Ann", 0, connected, address);
        m_file = WriteEntryFile("Ann");
        ASSERT_EQ(S_OK, InitializedOn({m_file}, m_init));
        ASSERT_EQ(S_OK, m_init->QueryInterface(IID_IContextMenu, m_menu.Receive()));
    }
    // Fills a new popup menu with ids from 100 to 200 and returns its items. The popup's own items
    // go to m_popupItems, which keeps its former content when the menu has no popup.
    std::vector<Menu_Item> Query(UINT flags = CMF_NORMAL, HRESULT* result = nullptr) {
        HMENU host = ::CreatePopupMenu();
        const HRESULT got = m_menu->QueryContextMenu(host, 0, 100, 200, flags);
        if (result) *result = got;
        std::vector<Menu_Item> items = ItemsOf(host);
        for (Menu_Item& item : items) {
            // Read before DestroyMenu, which destroys the popups along with their host.
            if (item.popup) m_popupItems = ItemsOf(item.popup);
        }
        ::DestroyMenu(host);
        return items;
    }
    // The offset counts from the first id given to QueryContextMenu: with 100 as the first, id 106
    // is offset 6. A pointer whose high part is zero marks the verb as an offset instead of a
    // string.
    HRESULT Invoke(UINT_PTR offset) {
        CMINVOKECOMMANDINFO info = {};
        info.cbSize = sizeof info;
        info.lpVerb = reinterpret_cast<LPCSTR>(offset);
        return m_menu->InvokeCommand(&info);
    }

    std::string m_file;
    Com<IShellExtInit> m_init;
    Com<IContextMenu> m_menu;
    std::vector<Menu_Item> m_popupItems;
};

TEST_F(Fh_Menu_On_Ann, ItemsByteForByteInTheirOrder) {
    Load();
    HRESULT result = E_FAIL;
    const std::vector<Menu_Item> items = Query(CMF_NORMAL, &result);
    // On success the code is the highest offset used plus one: ids 100 to 107 give 7 + 1 = 8.
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 8), result);
    const struct {
        const char* text;
        UINT id;
    } expected[] = {{"", 0},
                    {"C&hat with Ann", 100},
                    {"S&end a Note", 101},
                    {"Pick &Up Queued Files", 102},
                    {"Run Delivery Wi&zard", 103},
                    {"D&isconnect", 104},
                    {"", 0},
                    {"Sho&w Their IP Address", 0},
                    {"", 0},
                    {"Properties &for Ann", 105},
                    {"De&lete Ann", 106},
                    {"Ren&ame Ann", 107}};
    ASSERT_EQ(sizeof expected / sizeof expected[0], items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(expected[i].text, items[i].text) << i;
        const bool separator = (items[i].type & MFT_SEPARATOR) != 0;
        EXPECT_EQ(expected[i].text[0] == '\0', separator) << i;
        // The item that opens the popup carries no command, so its id is not compared.
        if (!items[i].popup) {
            EXPECT_EQ(expected[i].id, items[i].id) << i;
        }
    }
    EXPECT_NE(nullptr, items[7].popup);
    ASSERT_EQ(1u, m_popupItems.size());
    EXPECT_EQ("Unknown", m_popupItems[0].text);
    EXPECT_TRUE(m_popupItems[0].state & MFS_GRAYED);
}

// CMF_DEFAULTONLY empties the menu when it comes alone, but not together with CMF_EXPLORE. An
// empty menu goes with a code of 0, a full one of 12 items with 8.
TEST_F(Fh_Menu_On_Ann, NothingWhenTheShellAsksOnlyForTheDefaultVerb) {
    Load();
    const struct {
        UINT flags;
        size_t items;
    } cases[] = {{CMF_DEFAULTONLY, 0}, {CMF_NOVERBS, 0}, {CMF_DEFAULTONLY | CMF_EXPLORE, 12}, {CMF_VERBSONLY, 12},
                 {CMF_EXPLORE, 12}, {CMF_CANRENAME, 12}};
    for (const auto& c : cases) {
        HRESULT result = E_FAIL;
        EXPECT_EQ(c.items, Query(c.flags, &result).size()) << std::hex << c.flags;
        EXPECT_EQ(c.items ? 8 : 0, HRESULT_CODE(result)) << std::hex << c.flags;
    }
}

TEST_F(Fh_Menu_On_Ann, NothingWhenTheShellLeavesTooFewIds) {
    Load();
    HMENU host = ::CreatePopupMenu();
    // 100 to 106 is seven ids, one short of the eight needed, so nothing may be added, not even
    // the part that would fit. The host is still empty for the next call, where 107 makes the
    // range just large enough.
    EXPECT_EQ(0, HRESULT_CODE(m_menu->QueryContextMenu(host, 0, 100, 106, CMF_NORMAL)));
    EXPECT_EQ(0, ::GetMenuItemCount(host));
    EXPECT_EQ(8, HRESULT_CODE(m_menu->QueryContextMenu(host, 0, 100, 107, CMF_NORMAL)));
    ::DestroyMenu(host);
}

// MFS_GRAYED is made of two bits, and either of them counts as grayed here.
bool Grayed(const Menu_Item& item) { return (item.state & MFS_GRAYED) != 0; }

// An idle entry has only Disconnect grayed. Being connected turns that round and grays pickup and
// wizard instead; an open window on an idle entry grays delete and rename as well as Disconnect.
// Chat, note and properties stay available in these three cases.
TEST_F(Fh_Menu, GrayedStatesFollowTheConnectedFlagAndTheEntrysWindow) {
    struct Case {
        bool connected;
        bool windowOpen;
        bool pickupAndWizardGrayed;
        bool disconnectGrayed;
        bool deleteAndRenameGrayed;
    } cases[] = {{false, false, false, true, false}, {true, false, true, false, false}, {false, true, false, true, true}};
    for (const Case& c : cases) {
        MakeEntry("Ann", 0, c.connected);
        const std::string file = WriteEntryFile("Ann");
        // Null when the case wants no window. The window ends with the pass, so it cannot change
        // the states of the next case.
        std::unique_ptr<Entry_Window> window(c.windowOpen ? new Entry_Window("Ann") : nullptr);
        Com<IShellExtInit> init;
        ASSERT_EQ(S_OK, InitializedOn({file}, init));
        Com<IContextMenu> menu;
        ASSERT_EQ(S_OK, init->QueryInterface(IID_IContextMenu, menu.Receive()));
        HMENU host = ::CreatePopupMenu();
        menu->QueryContextMenu(host, 0, 100, 200, CMF_NORMAL);
        const std::vector<Menu_Item> items = ItemsOf(host);
        ::DestroyMenu(host);
        ASSERT_EQ(12u, items.size());
        const std::string label = std::string(c.connected ? "connected" : "idle") + (c.windowOpen ? ", window open" : "");
        // The indexes are positions in the whole menu, separators included: 1 to 5 are chat, note,
        // pickup, wizard and disconnect, 9 to 11 properties, delete and rename.
        EXPECT_FALSE(Grayed(items[1])) << label;
        EXPECT_FALSE(Grayed(items[2])) << label;
        EXPECT_EQ(c.pickupAndWizardGrayed, Grayed(items[3])) << label;
        EXPECT_EQ(c.pickupAndWizardGrayed, Grayed(items[4])) << label;
        EXPECT_EQ(c.disconnectGrayed, Grayed(items[5])) << label;
        EXPECT_FALSE(Grayed(items[9])) << label;
        EXPECT_EQ(c.deleteAndRenameGrayed, Grayed(items[10])) << label;
        EXPECT_EQ(c.deleteAndRenameGrayed, Grayed(items[11])) << label;
    }
}

TEST_F(Fh_Menu_On_Ann, TheAddressPopupShowsTheLastKnownAddress) {
    Load(false, "10.1.2.3");
    Query();
    ASSERT_EQ(1u, m_popupItems.size());
    EXPECT_EQ("10.1.2.3", m_popupItems[0].text);
    // A second menu of the same object gets its own popup (the first menu took the first).
    Query();
    ASSERT_EQ(1u, m_popupItems.size());
    EXPECT_EQ("10.1.2.3", m_popupItems[0].text);
}

// Asks for the help text with a buffer eight characters longer than the size it states. The extra
// characters are '#' and must still be so afterwards, which shows a write past the end.
std::string HelpA(IContextMenu* menu, UINT_PTR offset, UINT size) {
    std::string buffer(size + 8, '#');
    EXPECT_EQ(S_OK, menu->GetCommandString(offset, GCS_HELPTEXTA, nullptr, &buffer[0], size));
    // Nothing past the size given is touched.
    EXPECT_EQ(std::string(8, '#'), buffer.substr(size)) << offset;
    // With a size of 0 not even a terminator is written, so reading as a C string would return the
    // guard characters.
    return size ? std::string(buffer.c_str()) : buffer.substr(0, size);
}

// The size counts wide characters, not bytes; the cast is there because the interface has a single
// char pointer for both forms. The size must be at least 1, as the text is read up to its
// terminator.
std::wstring HelpW(IContextMenu* menu, UINT_PTR offset, UINT size) {
    std::wstring buffer(size + 8, L'#');
    EXPECT_EQ(S_OK, menu->GetCommandString(offset, GCS_HELPTEXTW, nullptr, reinterpret_cast<LPSTR>(&buffer[0]), size));
    EXPECT_EQ(std::wstring(8, L'#'), buffer.substr(size)) << offset;
    return std::wstring(buffer.c_str());
}

TEST_F(Fh_Menu_On_Ann, HelpTextsWithTheEntrysName) {
    Load();
    // The index is the verb's offset. Offset 8 is the first beyond the last verb and still
    // succeeds, with a fallback text.
    const char* expected[] = {"Chat with Ann",
                              "Send a note to Ann",
                              "Pick up files queued up for you by Ann",
                              "Run the Delivery Wizard",
                              "Disconnect from Ann",
                              "Display properties for Kestravon entry Ann",
                              "Remove Kestravon entry Ann",
                              "Provide a new name for the Kestravon entry Ann",
                              "Invalid menu item"};
    for (UINT_PTR offset = 0; offset < 9; ++offset) {
        EXPECT_EQ(expected[offset], HelpA(m_menu.Get(), offset, 200)) << offset;
        EXPECT_EQ(Wide(expected[offset]), HelpW(m_menu.Get(), offset, 200)) << offset;
    }
    EXPECT_EQ("Invalid menu item", HelpA(m_menu.Get(), 1000, 200));
}

TEST_F(Fh_Menu_On_Ann, HelpTextsAreCutToTheCallersBuffer) {
    Load();
    // The size includes the terminator: 5 leaves room for four letters, and 1 for the terminator
    // alone.
    EXPECT_EQ("Chat", HelpA(m_menu.Get(), 0, 5));
    EXPECT_EQ("", HelpA(m_menu.Get(), 0, 1));
    // The check is inside HelpA: with size 0 the whole buffer is guard characters, and none may
    // change.
    HelpA(m_menu.Get(), 0, 0);
    EXPECT_EQ(L"Remo", HelpW(m_menu.Get(), 6, 5));
    EXPECT_EQ(L"", HelpW(m_menu.Get(), 6, 1));
    // Other requests write nothing.
    char verb[16] = "untouched";
    EXPECT_EQ(S_OK, m_menu->GetCommandString(0, GCS_VERBA, nullptr, verb, sizeof verb));
    EXPECT_STREQ("untouched", verb);
    EXPECT_EQ(S_OK, m_menu->GetCommandString(0, GCS_VALIDATEA, nullptr, verb, sizeof verb));
    EXPECT_STREQ("untouched", verb);
}

TEST_F(Fh_Menu_On_Ann, CommandVerbsStartTheProgramOnTheEntry) {
    Load();
    // The quotes enclose the switch together with the name, so a name with a space in it would
    // remain one argument.
    const char* expected[] = {"\"/eAnn\" /h", "\"/eAnn\" /s", "\"/eAnn\" /p", "\"/eAnn\" /i"};
    for (UINT_PTR offset = 0; offset < 4; ++offset) {
        // Cleared for each verb, so that the count of 1 below belongs to this verb alone. The
        // recorder answers TRUE, so no program runs and no failure box is due.
        Seams().starts.clear();
        EXPECT_EQ(S_OK, Invoke(offset)) << offset;
        ASSERT_EQ(1u, Seams().starts.size()) << offset;
        EXPECT_EQ("kvplus.exe", Seams().starts[0].first) << offset;
        EXPECT_EQ(expected[offset], Seams().starts[0].second) << offset;
    }
    EXPECT_TRUE(Seams().boxes.empty());
}

TEST_F(Fh_Menu_On_Ann, StringVerbsAndUnknownOffsets) {
    Load();
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof info;
    // A verb given as a string is accepted but does nothing, while an unknown offset is refused: 8
    // is the first past rename, and 0xFFFF the largest value that still counts as an offset.
    info.lpVerb = "open";
    EXPECT_EQ(S_OK, m_menu->InvokeCommand(&info));
    EXPECT_EQ(E_INVALIDARG, Invoke(8));
    EXPECT_EQ(E_INVALIDARG, Invoke(0xFFFF));
    EXPECT_TRUE(Seams().starts.empty());
    EXPECT_TRUE(HasEntry("Ann"));
    EXPECT_TRUE(FileExists(m_file));
}

TEST_F(Fh_Menu_On_Ann, DisconnectIsPostedToTheEntrysWindow) {
    Load(true);
    Entry_Window window("Ann");
    ASSERT_NE(nullptr, window.Get());
    EXPECT_EQ(S_OK, Invoke(4));
    MSG msg;
    // The filter's lower and upper bound are the same, so only the disconnect message is taken. It
    // is found here because it was posted; a sent one would go straight to the window procedure
    // and leave nothing in the queue.
    EXPECT_TRUE(::PeekMessageA(&msg, window.Get(), Aps_Entry_Disconnect_Message, Aps_Entry_Disconnect_Message, PM_REMOVE));
    EXPECT_TRUE(Seams().starts.empty());
}

TEST_F(Fh_Menu_On_Ann, AProgramThatCannotStartIsReportedAndTheVerbEnds) {
    Load();
    // The real start, of a program registered where there is none.
    InstallSeams(false);
    const char* appPath = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kvplus.exe";
    const std::string missing = m_scratch + "\\Missing\\kvplus.exe";
    // Sets the key's default value, which is where App Paths holds a program's full path. The
    // folder Missing is never made, so the start has to fail.
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueA(HKEY_LOCAL_MACHINE, appPath, REG_SZ, missing.c_str(),
                                            static_cast<DWORD>(missing.size())));
    // The result is kept until the registration is removed, because a failing ASSERT would leave
    // the test with the machine's key still in place.
    const HRESULT invoked = Invoke(0);
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, appPath);
    // The failed start is told to the user through the box and the log, not to the shell: the verb
    // still returns S_OK.
    EXPECT_EQ(S_OK, invoked);
    ASSERT_EQ(1u, Seams().boxes.size());
    EXPECT_EQ("Kestravon could not be started for Ann.", Seams().boxes[0]);
    // The failure is in the extension's log, beside the library (the program's folder), with
    // the menu's catch site.
    std::ifstream in(std::string(ExtensionFolder()) + "kvfoldhk.exc", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. The log may
    // hold other records as well, so it is only searched for the two texts.
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, log.find("fhookmnu")) << log;
    EXPECT_NE(std::string::npos, log.find("Kestravon+ Shell Extension")) << log;
}

// The chat verb with the real start: the program registered for "kvplus.exe" is the built
// one, and it opens Ann's window for the chat.
TEST_F(Fh_Menu_On_Ann, ChatStartsTheRegisteredProgramOnTheEntry) {
    Load();
    // Only the box stays recorded, so this verb launches a real process.
    InstallSeams(false);
    const char* appPath = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kvplus.exe";
    const std::string program = WindowsPath(KV_PROGRAM);
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueA(HKEY_LOCAL_MACHINE, appPath, REG_SZ, program.c_str(),
                                            static_cast<DWORD>(program.size())));
    const HRESULT invoked = Invoke(0);
    HWND entryWindow = nullptr;
    // The window appears in another process some time after the verb returns, so it is polled for
    // every 100 ms, for up to about 60 seconds.
    for (int waited = 0; waited < 60000 && !entryWindow; waited += 100) {
        ::Sleep(100);
        entryWindow = Aps_FindEntryWindow("Ann");
    }
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, appPath);
    EXPECT_EQ(S_OK, invoked);
    EXPECT_TRUE(Seams().boxes.empty());
    ASSERT_NE(nullptr, entryWindow) << "no window of Ann's entry appeared";
    // The program this test started ends with it.
    DWORD processId = 0;
    ::GetWindowThreadProcessId(entryWindow, &processId);
    // SYNCHRONIZE is needed for the wait. The process should be gone before TearDown deletes the
    // registry key and the queue files it may be using.
    if (HANDLE started = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId)) {
        ::TerminateProcess(started, 0);
        ::WaitForSingleObject(started, 10000);
        ::CloseHandle(started);
    }
}

TEST_F(Fh_Menu_On_Ann, DeleteRemovesTheEntryAndItsFile) {
    Load();
    // Offset 6 is the delete verb. A question put through the box seam gets the record's default
    // answer, IDOK.
    EXPECT_EQ(S_OK, Invoke(6));
    EXPECT_FALSE(FileExists(m_file));
    EXPECT_FALSE(HasEntry("Ann"));
}

// Runs rename (offset 7) and properties (offset 5) with the sheet answered by the recorder. A new
// name accepted with IDOK must move both the entry and its file; an empty name or IDCANCEL must
// leave both alone, even though the cancelled sheet returned "Bob".
TEST_F(Fh_Menu, RenameMovesTheEntryFileInItsOwnFolder) {
    struct Case {
        int verb;
        const char* newName;
        INT_PTR answer;
        const char* fileAfter;  // empty: the file stays as it was
        const char* entryAfter;
    } cases[] = {
        {7, "Bob", IDOK, "Bob.kvl", "Bob"},
        {7, "ann", IDOK, "ann.kvl", "ann"},   // a change of letter case is a new name
        {5, "Bob", IDOK, "Bob.kvl", "Bob"},   // properties with a new name
        {5, "", IDOK, "", "Ann"},             // properties, name unchanged
        {7, "Bob", IDCANCEL, "", "Ann"},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.verb) + " " + c.newName;
        MakeEntry("Ann");
        // A folder other than the scratch folder's top, so the file has to be renamed where it
        // lies.
        const std::string folder = m_scratch + "\\Somewhere";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        const std::string file = WriteEntryFile("Ann", 0, folder);
        FILETIME written = {};
        {
            WIN32_FILE_ATTRIBUTE_DATA data;
            ::GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data);
            // Taken before the verb runs, to show later that an unchanged entry's file was not
            // even rewritten.
            written = data.ftLastWriteTime;
        }
        // AnswerSheet copies this name into the extension's buffer and returns the answer set
        // below it, as if the user had filled in the sheet.
        Seams().sheetNewName = c.newName;
        Seams().sheetAnswer = c.answer;
        Seams().sheets.clear();
        Com<IShellExtInit> init;
        ASSERT_EQ(S_OK, InitializedOn({file}, init)) << label;
        Com<IContextMenu> menu;
        ASSERT_EQ(S_OK, init->QueryInterface(IID_IContextMenu, menu.Receive()));
        CMINVOKECOMMANDINFO info = {};
        info.cbSize = sizeof info;
        info.lpVerb = MAKEINTRESOURCEA(c.verb);
        EXPECT_EQ(S_OK, menu->InvokeCommand(&info)) << label;
        ASSERT_EQ(1u, Seams().sheets.size()) << label;
        // Both verbs open the same sheet, and the recorded mode tells which of them asked for it.
        EXPECT_EQ(c.verb == 7 ? Aps_Kestravon_Entry::Rename : Aps_Kestravon_Entry::Properties, Seams().sheets[0].second)
            << label;
        EXPECT_TRUE(Seams().boxes.empty()) << label << ": " << (Seams().boxes.empty() ? "" : Seams().boxes[0]);
        EXPECT_TRUE(HasEntry(c.entryAfter)) << label;
        if (*c.fileAfter) {
            const std::string after = folder + "\\" + c.fileAfter;
            WIN32_FIND_DATAA found;
            // The lookup ignores letter case, but the name it finds is the one stored on disk, so
            // "ann.kvl" can be told from "Ann.kvl".
            HANDLE search = ::FindFirstFileA(after.c_str(), &found);
            ASSERT_NE(INVALID_HANDLE_VALUE, search) << label;
            ::FindClose(search);
            EXPECT_STREQ(c.fileAfter, found.cFileName) << label;
            // After a change of case only, the old path still finds the renamed file, so its
            // absence cannot be asked for.
            if (std::string(c.entryAfter) != "ann") {
                EXPECT_FALSE(FileExists(file)) << label;
            }
            Aps_Kestravon_Entry entry;
            Aps_Kestravon_Entry_Container table;
            // The moved file must also carry the new name inside, so it is loaded back and its
            // entry's name compared.
            EXPECT_EQ(Aps_Entry_File::Load_Result::Loaded, Aps_Entry_File::Load(after.c_str(), table, entry)) << label;
            EXPECT_EQ(c.entryAfter, std::string(entry.getName())) << label;
        } else {
            WIN32_FILE_ATTRIBUTE_DATA data;
            ASSERT_TRUE(::GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data)) << label;
            // 0 means equal times: the file was not written again.
            EXPECT_EQ(0, ::CompareFileTime(&written, &data.ftLastWriteTime)) << label;
        }
        // The next case starts from Ann alone.
        Aps_Kestravon_Entry_Container table;
        for (const char* name : {"Ann", "Bob"})
            if (table.containsName(name)) table.removeByName(name);
        // File names are matched without regard to case, so this also removes "ann.kvl". A name
        // that is not there just makes the call fail, which is of no concern here.
        DeleteFileA((folder + "\\Ann.kvl").c_str());
        DeleteFileA((folder + "\\Bob.kvl").c_str());
    }
}

}  // namespace
}  // namespace kv_test
