// The entry file's icon, the copy hook over the folders the program keeps entry files in, and
// files dropped on an entry file: queued in the entry's send queue (read back through the
// product's own queue) and the program started to deliver them.
#include <shlobj.h>

#include <algorithm>

#include "foldhook_test_support.h"
#include "icons/aps_entry_icon.h"
#include "icons/aps_entry_icon_container.h"
#include "queue/aps_send_entry_container.h"

namespace kv_test {
namespace {

using Fh_Icon = Foldhook_Test;
using Fh_Copy_Hook = Foldhook_Test;
using Fh_Drop = Foldhook_Test;

// The icon's colour and mask pixels, 32 bits each.
std::vector<DWORD> PixelsOf(HICON icon) {
    // Stays empty for a null icon or one that cannot be read. Two such icons compare equal, so a
    // match means something only where one side is known to be a real icon.
    std::vector<DWORD> pixels;
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info)) return pixels;
    HDC screen = ::GetDC(nullptr);
    for (HBITMAP bitmap : {info.hbmColor, info.hbmMask}) {
        // An icon without colours has no colour bitmap, only a mask.
        if (!bitmap) continue;
        BITMAP shape = {};
        ::GetObjectA(bitmap, sizeof shape, &shape);
        BITMAPINFO format = {};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = shape.bmWidth;
        format.bmiHeader.biHeight = shape.bmHeight;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        // At 32 bits a pixel the rows need no padding, so width times height is the exact size: a
        // 32 by 32 bitmap takes 1024 values.
        std::vector<DWORD> rows(static_cast<size_t>(shape.bmWidth) * static_cast<size_t>(shape.bmHeight));
        ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(shape.bmHeight), rows.data(), &format, DIB_RGB_COLORS);
        // The width goes in front of the pixels. Otherwise bitmaps of 16 by 64 and 32 by 32, both
        // of 1024 pixels, could compare equal.
        pixels.push_back(static_cast<DWORD>(shape.bmWidth));
        pixels.insert(pixels.end(), rows.begin(), rows.end());
    }
    ::ReleaseDC(nullptr, screen);
    // GetIconInfo makes new bitmaps for the caller, which has to delete them even though the icon
    // stays in use.
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    return pixels;
}

class Fh_Icon_Of_Ann : public Fh_Icon {
protected:
    // The objects go before the apartment that made them.
    void TearDown() override {
        m_icon.Reset();
        m_persist.Reset();
        Fh_Icon::TearDown();
    }
    // Stores the icon, makes an entry that refers to it by id, writes the entry's file and loads
    // that file into a new object. The entry has to come before the load, which would otherwise
    // delete the file as stale.
    void Load(const Aps_Entry_Icon& icon, bool connected) {
        Aps_Entry_Icon_Container icons;
        // A copy, because Insert is given a pointer to a record that may be changed and the
        // caller's icon is const.
        Aps_Entry_Icon stored(icon);
        icons.Insert(&stored);
        MakeEntry("Ann", icon.getId(), connected);
        const std::string file = WriteEntryFile("Ann", icon.getId());
        ASSERT_EQ(S_OK, Create(IID_IPersistFile, m_persist));
        ASSERT_EQ(S_OK, m_persist->Load(Wide(file).c_str(), STGM_READ));
        ASSERT_EQ(S_OK, m_persist->QueryInterface(IID_IExtractIconA, m_icon.Receive()));
    }
    // Asks as the shell does: the location, then the icons.
    void Extract(HICON& large, HICON& small) {
        char location[MAX_PATH];
        // Filled with a visible letter so that the check below can tell a buffer cleared to its
        // end from one where only the first byte was set.
        memset(location, 'x', sizeof location);
        int index = -1;
        UINT flags = 0;
        EXPECT_EQ(S_OK, m_icon->GetIconLocation(GIL_FORSHELL, location, sizeof location, &index, &flags));
        EXPECT_EQ(0, index);
        // GIL_NOTFILENAME makes the shell call Extract instead of reading a file. The other two
        // keep it from sharing one entry's icon with other files or holding on to an old picture.
        EXPECT_EQ(static_cast<UINT>(GIL_PERINSTANCE | GIL_NOTFILENAME | GIL_DONTCACHE), flags);
        EXPECT_EQ(std::string(sizeof location, '\0'), std::string(location, sizeof location));
        // The sizes are packed into one value: the large icon's 32 in the low word, the small
        // icon's 16 in the high word.
        EXPECT_EQ(S_OK, m_icon->Extract(location, static_cast<UINT>(index), &large, &small, MAKELONG(32, 16)));
    }

    Com<IPersistFile> m_persist;
    Com<IExtractIconA> m_icon;
};

TEST_F(Fh_Icon_Of_Ann, ExtractGivesTheEntrysIconWithItsMarks) {
    Load(Aps_Entry_Icon(42, 1619L), true);
    HICON large = nullptr, small = nullptr;
    Extract(large, small);
    ASSERT_NE(nullptr, large);
    ASSERT_NE(nullptr, small);
    // What the product's icon record draws for the entry: its icon with the plus edition's
    // and the connection's marks.
    HICON expectedLarge = nullptr, expectedSmall = nullptr;
    // Drawn in the test's own process from an equal record, so the library's pixels are compared
    // with the product's drawing code and not with a stored picture.
    Aps_Entry_Icon(42, 1619L).drawIcon(expectedLarge, expectedSmall, Aps_Entry_Icon::PlusEdition | Aps_Entry_Icon::Connected);
    EXPECT_EQ(PixelsOf(expectedLarge), PixelsOf(large));
    EXPECT_EQ(PixelsOf(expectedSmall), PixelsOf(small));
    HICON unmarked = nullptr, unmarkedSmall = nullptr;
    // Drawn without the connection's mark, to prove that the mark changes pixels. If it did not,
    // the comparison above would also pass for an icon that lacks it.
    Aps_Entry_Icon(42, 1619L).drawIcon(unmarked, unmarkedSmall, Aps_Entry_Icon::PlusEdition);
    EXPECT_NE(PixelsOf(unmarked), PixelsOf(large));
    for (HICON icon : {large, small, expectedLarge, expectedSmall, unmarked, unmarkedSmall}) ::DestroyIcon(icon);
}

TEST_F(Fh_Icon_Of_Ann, AnIconThatCannotBeDrawnGivesTheDefaultIcon) {
    // The icon names a file that is never created, so the record loads but its drawing has to
    // fail.
    Load(Aps_Entry_Icon(43, CString((m_scratch + "\\missing.ico").c_str())), false);
    HICON large = nullptr, small = nullptr;
    Extract(large, small);
    // The expected pictures come from the library's own resources, at the two sizes that Extract
    // asks for.
    HICON expectedLarge = static_cast<HICON>(::LoadImageA(Extension(), MAKEINTRESOURCEA(573), IMAGE_ICON, 32, 32, 0));
    HICON expectedSmall = static_cast<HICON>(::LoadImageA(Extension(), MAKEINTRESOURCEA(573), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(nullptr, expectedLarge);
    EXPECT_EQ(PixelsOf(expectedLarge), PixelsOf(large));
    EXPECT_EQ(PixelsOf(expectedSmall), PixelsOf(small));
    for (HICON icon : {large, small, expectedLarge, expectedSmall}) ::DestroyIcon(icon);
}

TEST_F(Fh_Icon_Of_Ann, ALocationOfAFileIsNotOurs) {
    Load(Aps_Entry_Icon(42, 1619L), false);
    // Both start as non-null values, so the nulls below prove that the call cleared them.
    HICON large = reinterpret_cast<HICON>(1), small = reinterpret_cast<HICON>(1);
    // S_FALSE tells the shell to take the icon out of the named file itself.
    EXPECT_EQ(S_FALSE, m_icon->Extract("C:\\some.ico", 0, &large, &small, MAKELONG(32, 16)));
    EXPECT_EQ(nullptr, large);
    EXPECT_EQ(nullptr, small);
}

// ---- Copy hook ------------------------------------------------------------------------------
// Driven directly: Wine's shell file operations do not ask copy hooks (measured here: a rename
// of the guarded desktop folder through SHFileOperation went through with the extension
// registered for folders by the program).

std::string ShellFolder(int id) {
    // Stays an empty string if the folder cannot be found. The null token in the call below means
    // the current user.
    char path[MAX_PATH] = "";
    ::SHGetFolderPathA(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::string Upper(std::string text) {
    // toupper is defined only for values of an unsigned char, and a plain char above 127 may be
    // negative.
    for (char& c : text) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The questions are compared character by character, so the double spaces here and the space that
// ends the Start menu text are part of what is expected.
const char* const kDesktopQuestion =
    "Are you sure you want to delete the \\Kestravon Entries folder?\n\nA copy of each new Kestravon entry that you "
    "create is placed in this folder for  access from the Windows desktop. If you delete this folder,  Kestravon "
    "entries you create will no longer be placed here.";
const char* const kSendToQuestion =
    "Are you sure you want to delete the \\Kestravon Sites folder?\n\nIf you delete this folder, Kestravon Entries "
    "will no longer appear among the Send To destinations in the popup menu that displays when you right-click on "
    "file names.";
const char* const kStartMenuQuestion =
    "Are you sure you want to delete the \\Programs\\Kestravon\\Kestravon Entries folder?\n\nIf you delete this "
    "folder, you will no longer be able to open Kestravon entries from the Start menu. ";

TEST_F(Fh_Copy_Hook, GuardedFoldersAreKeptAndTheirDeleteAsks) {
    Com<ICopyHookA> hook;
    ASSERT_EQ(S_OK, Create(IID_IShellCopyHookA, hook));
    const struct {
        std::string path;
        const char* question;
    } folders[] = {
        {ShellFolder(CSIDL_DESKTOPDIRECTORY) + "\\Kestravon Entries", kDesktopQuestion},
        {ShellFolder(CSIDL_SENDTO) + "\\Kestravon Sites", kSendToQuestion},
        {ShellFolder(CSIDL_STARTMENU) + "\\Programs\\Kestravon\\Kestravon Entries", kStartMenuQuestion},
    };
    for (const auto& folder : folders) {
        // The same folder as the file system sees it: other letter case, a trailing backslash,
        // a "." step.
        const std::string spellings[] = {folder.path, Upper(folder.path), folder.path + "\\",
                                         FolderOf(folder.path) + "\\.\\" + folder.path.substr(folder.path.rfind('\\') + 1)};
        // For a folder ending in \Desktop\Kestravon Entries the last spelling is
        // \Desktop\.\Kestravon Entries, so comparing the text alone would miss it.
        for (const std::string& path : spellings) {
            Seams().boxes.clear();
            // Moving and renaming are refused outright, with no question, while copying goes ahead
            // because it leaves the folder in place.
            EXPECT_EQ(static_cast<UINT>(IDNO), hook->CopyCallback(nullptr, FO_MOVE, 0, path.c_str(), FILE_ATTRIBUTE_DIRECTORY, "D:\\x", 0)) << path;
            EXPECT_EQ(static_cast<UINT>(IDNO), hook->CopyCallback(nullptr, FO_RENAME, 0, path.c_str(), FILE_ATTRIBUTE_DIRECTORY, "D:\\x", 0)) << path;
            EXPECT_EQ(static_cast<UINT>(IDYES), hook->CopyCallback(nullptr, FO_COPY, 0, path.c_str(), FILE_ATTRIBUTE_DIRECTORY, "D:\\x", 0)) << path;
            EXPECT_TRUE(Seams().boxes.empty()) << path;
            // The user's answer has to come back unchanged. IDNO skips this folder only, while
            // IDCANCEL stops the shell's whole operation, so the two must not be merged.
            for (int answer : {IDYES, IDNO, IDCANCEL}) {
                Seams().boxes.clear();
                Seams().boxTypes.clear();
                // The seam answers the message box with this value, so no real box waits for a
                // user.
                Seams().boxAnswer = answer;
                EXPECT_EQ(static_cast<UINT>(answer), hook->CopyCallback(nullptr, FO_DELETE, 0, path.c_str(), FILE_ATTRIBUTE_DIRECTORY, nullptr, 0)) << path;
                ASSERT_EQ(1u, Seams().boxes.size()) << path;
                EXPECT_EQ(folder.question, Seams().boxes[0]) << path;
                // Only the button and icon bits are compared, which leaves the library free to add
                // other flags to the box.
                EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION), Seams().boxTypes[0] & (MB_TYPEMASK | MB_ICONMASK));
            }
        }
    }
}

TEST_F(Fh_Copy_Hook, OtherPathsGoAheadWithoutAQuestion) {
    Com<ICopyHookA> hook;
    ASSERT_EQ(S_OK, Create(IID_IShellCopyHookA, hook));
    const std::string desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY);
    // Near misses: the parent folder, a longer name with the same beginning, a file inside a
    // guarded folder, and a guarded name in the wrong place, since Send To guards Kestravon Sites.
    // An empty and a relative path follow.
    const std::string paths[] = {desktop, desktop + "\\Kestravon Entries2", desktop + "\\Kestravon Entries\\Ann.kvl",
                                 ShellFolder(CSIDL_SENDTO) + "\\Kestravon Entries", "", "relative"};
    for (const std::string& path : paths) {
        for (UINT operation : {FO_MOVE, FO_COPY, FO_DELETE, FO_RENAME})
            EXPECT_EQ(static_cast<UINT>(IDYES), hook->CopyCallback(nullptr, operation, 0, path.c_str(), 0, nullptr, 0)) << path;
    }
    // A null path has to be let through as well, before anything tries to read it.
    EXPECT_EQ(static_cast<UINT>(IDYES), hook->CopyCallback(nullptr, FO_DELETE, 0, nullptr, 0, nullptr, 0));
    // The list is not cleared in this test, so one check covers the 24 calls of the loop (six
    // paths, four operations) and the one with the null path.
    EXPECT_TRUE(Seams().boxes.empty());
}

// ---- Drop -----------------------------------------------------------------------------------

class Fh_Drop_On_Ann : public Fh_Drop {
protected:
    // The objects go before the apartment that made them.
    void TearDown() override {
        // The target goes first and the object it was asked from second. The base class comes
        // last, because a release after it would reach into an apartment that is gone.
        m_target.Reset();
        m_persist.Reset();
        Fh_Drop::TearDown();
    }
    // The entry file as the user may have renamed it.
    void Load(const char* fileName = "Ann.kvl") {
        MakeEntry("Ann");
        const std::string file = m_scratch + "\\" + fileName;
        // With the default name the file may already be at the wanted path. The second check
        // accepts that, whatever the move returns.
        ASSERT_TRUE(::MoveFileA(WriteEntryFile("Ann").c_str(), file.c_str()) || FileExists(file));
        ASSERT_EQ(S_OK, Create(IID_IPersistFile, m_persist));
        ASSERT_EQ(S_OK, m_persist->Load(Wide(file).c_str(), STGM_READ));
        ASSERT_EQ(S_OK, m_persist->QueryInterface(IID_IDropTarget, m_target.Receive()));
    }
    // Reads the queue through a container of its own, so it sees what the library stored and not
    // what it holds in memory. Each record also has to be waiting still, not yet sent.
    std::vector<std::string> Queued(const char* entryName = "Ann") {
        std::vector<std::string> paths;
        Aps_Send_Entry_Container queue;
        // The qualifier picks the entry whose queue is read, so it has to be set before the count
        // is asked for.
        queue.SetQualifier(entryName);
        for (int i = 0; i < queue.GetCount(); ++i) {
            const Aps_Send_Entry* record = queue.GetAt(i);
            EXPECT_EQ(Aps_Send_Entry::Waiting, record->getState());
            paths.push_back(std::string(record->getFile().GetFullPath()));
        }
        return paths;
    }

    Com<IPersistFile> m_persist;
    Com<IDropTarget> m_target;
};

TEST_F(Fh_Drop_On_Ann, DraggingOverAlwaysShowsCopy) {
    Load();
    Com<IDataObject> data;
    ShellDataObject({WriteScratchFile("a.txt", "a")}, data);
    for (DWORD keys : {0ul, static_cast<DWORD>(MK_CONTROL), static_cast<DWORD>(MK_SHIFT), static_cast<DWORD>(MK_ALT | MK_LBUTTON)}) {
        // The starting value lacks the copy effect, so finding it afterwards proves that the
        // method set it, even when copying was not among the effects offered.
        DWORD effect = DROPEFFECT_MOVE | DROPEFFECT_LINK;
        EXPECT_EQ(S_OK, m_target->DragEnter(data.Get(), keys, POINTL{0, 0}, &effect));
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
        // Reset between the calls, because the value left by DragEnter would hide a DragOver that
        // sets nothing.
        effect = DROPEFFECT_NONE;
        EXPECT_EQ(S_OK, m_target->DragOver(keys, POINTL{0, 0}, &effect));
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    }
    EXPECT_EQ(S_OK, m_target->DragLeave());
    // Dragging over and leaving again must not queue anything. Only a drop does.
    EXPECT_TRUE(Queued().empty());
}

TEST_F(Fh_Drop_On_Ann, DroppedFilesAreQueuedAndTheirDeliveryStarted) {
    Load();
    const std::vector<std::string> files = {WriteScratchFile("one.txt", "1"), WriteScratchFile("two.txt", "22"),
                                            WriteScratchFile("three.txt", "333")};
    Com<IDataObject> data;
    ShellDataObject(files, data);
    DWORD effect = DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, m_target->Drop(data.Get(), 0, POINTL{10, 10}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    // Kept in a variable because the search below needs its begin and end from the same vector,
    // and each call of Queued returns a new one.
    std::vector<std::string> queued = Queued();
    ASSERT_EQ(3u, queued.size());
    for (const std::string& file : files)
        EXPECT_NE(queued.end(), std::find_if(queued.begin(), queued.end(), [&](const std::string& q) {
                      // Any order is accepted, and so is another letter case, since neither
                      // changes which file is sent.
                      return lstrcmpiA(q.c_str(), file.c_str()) == 0;
                  })) << file;
    // Three files give one start, not three: the program is given the entry's name and not the
    // files.
    ASSERT_EQ(1u, Seams().starts.size());
    EXPECT_EQ("kvplus.exe", Seams().starts[0].first);
    EXPECT_EQ("\"/eAnn\" /v", Seams().starts[0].second);
    EXPECT_TRUE(Seams().boxes.empty());
}

TEST_F(Fh_Drop_On_Ann, ADropOnAnEntryFileOfAnotherNameGoesToTheEntryItNames) {
    // An entry file the user renamed still names Ann inside.
    Load("Somebody.kvl");
    Com<IDataObject> data;
    ShellDataObject({WriteScratchFile("one.txt", "1")}, data);
    DWORD effect = 0;
    EXPECT_EQ(S_OK, m_target->Drop(data.Get(), 0, POINTL{0, 0}, &effect));
    // The file name Somebody plays no part: the queue that grows is that of the name written
    // inside the file.
    EXPECT_EQ(1u, Queued("Ann").size());
}

TEST_F(Fh_Drop_On_Ann, AQueueThatCannotTakeTheFilesStartsNoDelivery) {
    Load();
    {
        // One file is queued beforehand so that the queue file exists and has something to lose.
        // The container ends with this block, before the file is opened for exclusive use.
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        Aps_Send_Entry before;
        before.setFile(CString(WriteScratchFile("before.txt", "0").c_str()));
        queue.Insert(&before);
    }
    const std::string queueFile = std::string(ExtensionFolder()) + "SndQ_Ann.Dat";
    ASSERT_TRUE(FileExists(queueFile));
    Com<IDataObject> data;
    ShellDataObject({WriteScratchFile("one.txt", "1"), WriteScratchFile("two.txt", "22")}, data);
    DWORD effect = 0;
    {
        // Another program holds the queue file for itself while the files are dropped.
        HANDLE held = ::CreateFileA(queueFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // A share mode of 0 refuses any other open until the handle is closed. Without a valid
        // handle the drop would succeed and the test would prove nothing.
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        // The drop answers S_OK although nothing could be queued, so the message box is the only
        // sign of the failure.
        EXPECT_EQ(S_OK, m_target->Drop(data.Get(), 0, POINTL{0, 0}, &effect));
        ::CloseHandle(held);
    }
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    // No delivery of a queue the user did not mean; the failure shown once; what was queued
    // before stays.
    EXPECT_TRUE(Seams().starts.empty());
    // Two files were dropped, but the user is told once and not once for each file.
    EXPECT_EQ(1u, Seams().boxes.size());
    // Read only after the handle is closed, since the exclusive hold would shut out this read too.
    EXPECT_EQ(1u, Queued().size());
}

// A drag source that lets go as soon as the drag asks: the drop falls on the window under
// the mouse.
class Immediate_Drop_Source : public IDropSource {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
            *object = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The source lives on the stack of the test, so the counts are fixed values and a release
    // never destroys it. It has to outlive the drag.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // The state of the mouse buttons is ignored, because none is pressed in the test. Answering
    // with a drop at the first question ends the drag at once, and Escape still cancels it.
    STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD) override { return escape ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP; }
    STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

TEST_F(Fh_Drop_On_Ann, ARealDragOfThreeFilesIsQueued) {
    Load();
    // Registering a drop target and running a drag need OLE to be initialised on the thread, which
    // plain COM initialisation does not do. S_FALSE, for a thread already initialised, is accepted
    // too.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "KvFoldhookDropWindow";
    ::RegisterClassA(&wc);
    // The window reaches from 100 to 400 both ways, so the cursor set to 250, 250 below is at its
    // centre. It is topmost because the drag looks for the window under the mouse.
    HWND window = ::CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "drop here", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300,
                                    nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    // OLE keeps its own reference to the target until RevokeDragDrop, which is therefore called
    // while the window still exists.
    ASSERT_EQ(S_OK, ::RegisterDragDrop(window, m_target.Get()));
    ::SetForegroundWindow(window);
    ::SetCursorPos(250, 250);
    // Handles the messages that are waiting, so that the window is shown and in place before the
    // drag looks for it.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    const std::vector<std::string> files = {WriteScratchFile("one.txt", "1"), WriteScratchFile("two.txt", "22"),
                                            WriteScratchFile("three.txt", "333")};
    Com<IDataObject> data;
    ShellDataObject(files, data);
    Immediate_Drop_Source source;
    DWORD effect = DROPEFFECT_NONE;
    // Returns only when the drag is over. Its results are checked after the clean-up, so a failed
    // check cannot leave the window or its registration behind.
    const HRESULT dragged = ::DoDragDrop(data.Get(), &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    ::RevokeDragDrop(window);
    ::DestroyWindow(window);
    ::UnregisterClassA(wc.lpszClassName, wc.hInstance);
    ::OleUninitialize();
    EXPECT_EQ(DRAGDROP_S_DROP, dragged);
    // Both copying and moving were allowed. Had moving been reported, the source would be expected
    // to delete the originals.
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    EXPECT_EQ(3u, Queued().size());
    ASSERT_EQ(1u, Seams().starts.size());
    EXPECT_EQ("\"/eAnn\" /v", Seams().starts[0].second);
}

TEST_F(Fh_Drop, NothingIsQueuedForAnEntryFileWithoutItsEntry) {
    // The text breaks off inside the name and no entry is made. The file is still called Ann.kvl,
    // so a library that took the entry from the file name would be caught below.
    const std::string file = WriteScratchFile("Ann.kvl", "((3 ,0 ,An");
    Com<IPersistFile> persist;
    ASSERT_EQ(S_OK, Create(IID_IPersistFile, persist));
    ASSERT_EQ(S_OK, persist->Load(Wide(file).c_str(), STGM_READ));
    Com<IDropTarget> target;
    ASSERT_EQ(S_OK, persist->QueryInterface(IID_IDropTarget, target.Receive()));
    Com<IDataObject> data;
    ShellDataObject({WriteScratchFile("one.txt", "1")}, data);
    DWORD effect = 0;
    // The object offers a drop target even without an entry, and the drop is answered as a success
    // that does nothing.
    EXPECT_EQ(S_OK, target->Drop(data.Get(), 0, POINTL{0, 0}, &effect));
    Aps_Send_Entry_Container queue;
    queue.SetQualifier("Ann");
    EXPECT_EQ(0, queue.GetCount());
    EXPECT_TRUE(Seams().starts.empty());
}

}  // namespace
}  // namespace kv_test
