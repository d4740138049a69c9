// The folder watcher: one message a quiet second after a burst of name changes in the
// watched folder, none for subfolders without the subtree flag or for content changes, a
// switch of folder without a new thread, and a prompt stop.
#include <gtest/gtest.h>

#include <memory>

#include "classes/fil_test_folder.h"
#include "classes/win32/base/thd_folder_change_notify.h"
#include "notification_window.h"
#include "support/message_pump.h"

using kv_test::NotificationWindow;
using kv_test::PumpFor;
using kv_test::PumpUntil;

namespace {

constexpr UINT kFolderChanged = 0x501;
// Long enough for a change to have been announced: the quiet time and some.
constexpr DWORD kAnnounceMs = Thd_Folder_Change_Notify::kDelayMs + 700;

class FolderWatcher : public ::testing::Test {
protected:
    void SetUp() override {
        folder.MakeFolder("sub");
        folder.WriteFile("existing.txt", "old");
        ASSERT_TRUE(target.GetSafeHwnd());
    }
    void TearDown() override {
        if (!watcher) return;
        watcher->Stop();
        EXPECT_EQ(Thd_Base::Thd_Wait_Ended, watcher->WaitForDeath(10000));
    }
    [[nodiscard]] ::testing::AssertionResult Start(const CString& path, bool watchSubtree) {
        watcher = std::make_unique<Thd_Folder_Change_Notify>();
        if (!watcher->StartWatching(path, watchSubtree, target, kFolderChanged, true))
            return ::testing::AssertionFailure() << "the watch of " << path << " did not start";
        if (!watcher->IsActive()) return ::testing::AssertionFailure() << "the watcher of " << path << " is not active";
        return ::testing::AssertionSuccess();
    }
    // Writes a file that the watcher must announce: proves it still watches.
    [[nodiscard]] ::testing::AssertionResult Announces(const kv_test::TestFolder& where, const char* name) {
        const int before = target.Count();
        where.WriteFile(name, "x");
        if (PumpUntil([&] { return target.Count() == before + 1; }, kAnnounceMs + 3000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << " was not announced once";
    }

    kv_test::TestFolder folder;
    NotificationWindow target{kFolderChanged};
    std::unique_ptr<Thd_Folder_Change_Notify> watcher;
};

}  // namespace

TEST_F(FolderWatcher, ABurstOfNewFilesGivesOneMessageAfterTheQuietTime) {
    ASSERT_TRUE(Start(folder.Path(), false));
    for (int i = 0; i < 9; ++i) folder.WriteFile(("burst" + std::to_string(i) + ".txt").c_str(), "b");
    // Taken before the last change, so that a slow test thread cannot make the wait look short.
    const DWORD lastChange = ::GetTickCount();
    folder.WriteFile("burst9.txt", "b");
    ASSERT_TRUE(PumpUntil([&] { return target.Count() == 1; }, kAnnounceMs + 3000));
    EXPECT_GE(target.Arrivals()[0] - lastChange, Thd_Folder_Change_Notify::kDelayMs - 50);
    EXPECT_EQ(0u, target.LastWParam());
    EXPECT_EQ(0, target.LastLParam());
    PumpFor(kAnnounceMs);
    EXPECT_EQ(1, target.Count()) << "one message for the whole burst";
}

TEST_F(FolderWatcher, SubfoldersAndContentsCountOnlyAsAsked) {
    ASSERT_TRUE(Start(folder.Path(), false));
    folder.WriteFile("sub\\inside.txt", "s");
    folder.WriteFile("existing.txt", "new contents");
    PumpFor(kAnnounceMs);
    EXPECT_EQ(0, target.Count()) << "a subfolder's file and a content change are not announced";
    EXPECT_TRUE(Announces(folder, "top.txt"));
    // With the subtree flag a subfolder's file would be announced too, but Wine's change
    // notifications never report changes below the folder itself: that case cannot be
    // shown here.
}

TEST_F(FolderWatcher, ChangeFolderMovesTheWatchAndTheThreadsName) {
    kv_test::TestFolder other;
    ASSERT_TRUE(Start(folder.Path(), false));
    EXPECT_TRUE(PumpUntil([&] { return watcher->GetName() == "Folder Change Notify for " + folder.Path(); }));
    watcher->ChangeFolder(other.Path(), false);
    EXPECT_TRUE(PumpUntil([&] { return watcher->GetName() == "Folder Change Notify for " + other.Path(); }));

    folder.WriteFile("old place.txt", "o");
    PumpFor(kAnnounceMs);
    EXPECT_EQ(0, target.Count()) << "the old folder is no longer watched";
    EXPECT_TRUE(Announces(other, "new place.txt"));
}

TEST_F(FolderWatcher, AFolderThatCannotBeWatchedWaitsForAnother) {
    ASSERT_TRUE(Start(folder / "missing", false));
    PumpFor(200);
    watcher->ChangeFolder(folder.Path(), false);
    // The thread takes its new name just before it opens the new watch.
    ASSERT_TRUE(PumpUntil([&] { return watcher->GetName() == "Folder Change Notify for " + folder.Path(); }));
    PumpFor(100);
    EXPECT_TRUE(Announces(folder, "after the switch.txt"));
}

TEST_F(FolderWatcher, StopsPromptly) {
    ASSERT_TRUE(Start(folder.Path(), false));
    watcher->Stop();
    EXPECT_EQ(Thd_Base::Thd_Wait_Ended, watcher->WaitForDeath(5000));
    EXPECT_FALSE(watcher->IsActive());
    folder.WriteFile("after stop.txt", "a");
    PumpFor(kAnnounceMs);
    EXPECT_EQ(0, target.Count());
    watcher.reset();
}
