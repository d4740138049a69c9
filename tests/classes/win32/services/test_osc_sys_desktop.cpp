// Desktop items opened by name, the taskbar, the program's own paths and the start time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "classes/win32/services/gfc_strret.h"
#include "classes/win32/services/osc_sys.h"
#include "osc_sys_test_support.h"
#include "support/known_deviation.h"

using kv_test::UniqueTempName;

namespace {

// Gives the folder without a closing backslash, or an empty string if the system cannot name it.
std::string FolderPath(int folder) {
    char path[MAX_PATH] = "";
    return SUCCEEDED(::SHGetFolderPathA(nullptr, folder, nullptr, 0, path)) ? std::string(path) : std::string();
}

// A batch file on a desktop folder that, when opened, writes its marker file.
class DesktopItem {
public:
    // Creates the batch file at once. A failure is not thrown but kept in m_ready, so a test must
    // check Ready() before relying on the item.
    DesktopItem(const std::string& folder, const std::string& fileName, const std::string& marker)
        : m_path(folder + "\\" + fileName), m_marker(marker) {
        const std::string script = "@echo ran> \"" + marker + "\"\r\n";
        HANDLE file = ::CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        // The && keeps WriteFile from being called with an invalid handle.
        m_ready = file != INVALID_HANDLE_VALUE &&
                  ::WriteFile(file, script.data(), static_cast<DWORD>(script.size()), &written, nullptr);
        // The file was opened without sharing, so it must be closed before the shell can run it.
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    }
    // The command processor may still hold the batch file or the marker when a test ends, so both
    // go through DeleteWhenFree.
    ~DesktopItem() {
        kv_test::DeleteWhenFree(m_path);
        kv_test::DeleteWhenFree(m_marker);
    }
    bool Ready() const { return m_ready; }
    // The name the shell shows for the item.
    std::string DisplayName() const {
        // The shell may hide the .bat ending, depending on the user's settings, so the name is
        // asked for and not built from the path. If the call fails, the zeroed structure gives an
        // empty name.
        SHFILEINFOA info = {};
        ::SHGetFileInfoA(m_path.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME);
        return info.szDisplayName;
    }
    // Looks once, at this moment. A started batch file needs time to write its marker, so a test
    // that expects a run uses WaitUntilRan.
    bool Ran() const { return ::GetFileAttributesA(m_marker.c_str()) != INVALID_FILE_ATTRIBUTES; }
    bool WaitUntilRan() const {
        std::string text;
        return kv_test::WaitForFile(m_marker, text);
    }

private:
    std::string m_path, m_marker;
    bool m_ready = false;
};

// How many items of the desktop, as the shell lists it, show the name (whatever its case).
int DesktopItemsNamed(const std::string& displayName) {
    IShellFolder* desktop = nullptr;
    // Returning -1 keeps a failure to reach the desktop apart from a count of 0.
    if (FAILED(::SHGetDesktopFolder(&desktop)) || !desktop) return -1;
    int count = 0;
    IEnumIDList* items = nullptr;
    // EnumObjects may return S_FALSE and no enumerator when there is nothing to list. That is a
    // success code too, so the result is compared with S_OK.
    if (desktop->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items) == S_OK && items) {
        LPITEMIDLIST item = nullptr;
        ULONG fetched = 0;
        while (items->Next(1, &item, &fetched) == S_OK && item) {
            STRRET result;
            CString name;
            // The returned name may be an offset into the item-id list, so the item is passed
            // along and may be freed only after the text is copied out.
            if (SUCCEEDED(desktop->GetDisplayNameOf(item, SHGDN_NORMAL, &result))) Gfc_AssignFromStrRet(name, result, item);
            if (!name.IsEmpty() && name.CompareNoCase(displayName.c_str()) == 0) ++count;
            ::CoTaskMemFree(item);
            // Without this, a call of Next that delivered nothing could leave the freed pointer to
            // be used again.
            item = nullptr;
        }
        items->Release();
    }
    desktop->Release();
    return count;
}

std::string Upper(std::string text) {
    // A char above 0x7F may be negative, and toupper is defined only for unsigned char values and
    // EOF.
    for (char& c : text) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

TEST(OscSysDesktop, ItemIsOpenedByItsDisplayNameIgnoringCase) {
    const std::string desktop = FolderPath(CSIDL_DESKTOPDIRECTORY), temp = kv_test::TempFolder();
    ASSERT_FALSE(desktop.empty());
    const std::string base = UniqueTempName("desk");
    DesktopItem wanted(desktop, base + "-wanted.bat", temp + base + "-wanted.txt");
    // A second item in the same folder, whose marker would show that the wrong item was opened.
    DesktopItem other(desktop, base + "-other.bat", temp + base + "-other.txt");
    ASSERT_TRUE(wanted.Ready() && other.Ready());

    // A name that matches no item must open nothing. This call comes first so that the wait for
    // the wanted item also gives a wrong start time to show.
    Osc_OpenDesktopItem((base + "-no such item").c_str());
    Osc_OpenDesktopItem(Upper(wanted.DisplayName()).c_str());
    EXPECT_TRUE(wanted.WaitUntilRan());
    // Had the first call opened anything, it would have started before the wanted item.
    EXPECT_FALSE(other.Ran());
}

TEST(OscSysDesktop, TwoItemsOfOneNameAreBothOpened) {
    const std::string temp = kv_test::TempFolder(), name = UniqueTempName("twin") + ".bat";
    // Both items have the same file name but lie in different folders, and each has its own
    // marker, so the test can tell which of them ran.
    DesktopItem own(FolderPath(CSIDL_DESKTOPDIRECTORY), name, temp + name + "-own.txt");
    DesktopItem shared(FolderPath(CSIDL_COMMON_DESKTOPDIRECTORY), name, temp + name + "-shared.txt");
    ASSERT_TRUE(own.Ready() && shared.Ready());
    // The desktop shows the user's own Desktop folder and the one all users share together.
    const int listed = DesktopItemsNamed(own.DisplayName());
    // Under Wine one listed item is expected, elsewhere two. The wait for the shared item depends
    // on the same flag, because an item that is not listed is not opened.
    const bool bothListed = !kv_test::RunningUnderWine();
    if (!bothListed) {
        kv_test::MarkKnownWineDeviation("the desktop lists only the user's own Desktop folder, so of two items "
                                        "of one name only the user's own is opened");
    }
    EXPECT_EQ(bothListed ? 2 : 1, listed);
    Osc_OpenDesktopItem(own.DisplayName().c_str());
    EXPECT_TRUE(own.WaitUntilRan());
    if (bothListed) EXPECT_TRUE(shared.WaitUntilRan());
}

TEST(OscSysDesktop, ProgramPaths) {
    char expected[MAX_PATH];
    ::GetModuleFileNameA(nullptr, expected, MAX_PATH);
    CString path, directory, windows;
    Osc_GetModuleFileName(path);
    Osc_GetModuleDirectory(directory);
    Osc_GetWindowsDirectory(windows);
    EXPECT_EQ(expected, path);
    ASSERT_FALSE(directory.IsEmpty());
    // The closing backslash lets callers append a file name directly. The check after next does
    // so: the directory plus the text after the path's last backslash must give the path again.
    EXPECT_EQ('\\', directory[directory.GetLength() - 1]);
    EXPECT_EQ(path, directory + path.Mid(path.ReverseFind('\\') + 1));
    ::GetWindowsDirectoryA(expected, MAX_PATH);
    EXPECT_EQ(expected, windows);
    EXPECT_EQ("", Osc_GetApplicationName()) << "a test program has no application object";
}

TEST(OscSysDesktop, TaskbarRectangleIsCopiedOut) {
    RECT rect = {-1, -1, -1, -1};
    EXPECT_TRUE(Osc_GetTaskbarRect(&rect));
    // Equal edges pass too, so a taskbar without width or height is accepted.
    EXPECT_LE(rect.left, rect.right);
    EXPECT_LE(rect.top, rect.bottom);
}

TEST(OscSysDesktop, SystemStartTimeLiesInThePast) {
    // The start time is read before the current time, so a second that passes between the two
    // calls cannot make it look later than now.
    const time_t first = Osc_GetSystemStartTime();
    const time_t now = time(nullptr);
    EXPECT_GT(first, 0);
    EXPECT_LE(first, now);
    // Both values come from clocks that move together: the start stays put, give or take
    // the second in which the two were read.
    const time_t second = Osc_GetSystemStartTime();
    // The difference is checked in both directions, since rounding to whole seconds can move the
    // second value either way.
    EXPECT_LE(second - first, 1);
    EXPECT_LE(first - second, 1);
}

TEST(OscInterlockedCount, ThreadsCountingTogetherLoseNothing) {
    // The count starts at 5, and Increment and Decrement return the new value: 6, then 5 again.
    Osc_Interlocked_Count count(5);
    EXPECT_EQ(6, count.Increment());
    EXPECT_EQ(5, count.Decrement());
    const int kThreads = 8, kEach = 20000;
    std::vector<std::thread> threads;
    std::atomic<int> sawZero{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // Each thread adds before it takes away, so the count cannot fall below 5 at any
            // moment. After 8 x 20000 = 160000 such pairs it must be exactly 5; a lost update
            // would leave another number.
            for (int i = 0; i < kEach; ++i) {
                count.Increment();
                if (count.Decrement() == 0) ++sawZero;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(5, count.Get());
    EXPECT_EQ(0, sawZero.load()) << "the count never fell below its start";
}

TEST(OscShellData, NewRecordIsEmpty) {
    // The constructor must set the plain members itself: without it the attributes and the item-id
    // pointer of a local record would be indeterminate.
    Osc_Shell_Data data;
    EXPECT_EQ(0u, data.m_attributes);
    EXPECT_EQ(nullptr, data.m_itemIds);
    EXPECT_EQ("", data.m_displayName);
}
