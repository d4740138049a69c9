// Entry icons: the record's text form, the built-in icons, drawing with the state marks, icons
// from icon files (and a vanished one), the image lists of a list, and the id counter: after a
// restore, at its wrap, and taken by two processes at once.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "classes/base/exc_application.h"
#include "classes/base/exc_database.h"
#include "classes/base/exc_logic.h"
#include "icon_pixels.h"
#include "icons/aps_entry_icon.h"
#include "icons/aps_entry_icon_container.h"
#include "icons/aps_icon_id_counter.h"
#include "product_test_support.h"
#include "support/peer_process.h"
#include "support/throws_own.h"

namespace {

using kv_test::kLinedFlags;
using kv_test::kRegistryFlags;
using kv_test::ReadWith;
using kv_test::WrittenWith;

// The colours the marks are drawn in, and where (tools/images/draw_entry_icons.py).
constexpr std::uint32_t kGrey = 0x808080, kGreen = 0x008000, kYellow = 0xFFFF00, kBlue = 0x0000FF, kRed = 0xFF0000;
// One sample pixel for each mark and icon size: drawing with the mask bit must give this colour at
// these places.
struct Mark_Point {
    int mask;
    int x, y;          // in the large (32 x 32) icon
    int smallX, smallY;  // in the small (16 x 16) icon
    std::uint32_t colour;
};
// Connected and Online share their places, so one drawing can show only one of them. The two
// edition marks have separate places in the large icon but the same one, (2, 13), in the small
// icon.
const Mark_Point kMarkPoints[] = {
    {Aps_Entry_Icon::StandardEdition, 2, 29, 2, 13, kGrey},
    {Aps_Entry_Icon::PlusEdition, 5, 27, 2, 13, kGreen},
    {Aps_Entry_Icon::Connected, 27, 4, 13, 2, kYellow},
    {Aps_Entry_Icon::Online, 27, 4, 13, 2, kBlue},
};

// The tests and the peer processes all build their counters on this key, which is what makes them
// draw from the same sequence.
CString IconTableKey() { return kv_test::TablePath("\\Icon Table"); }

// After the version come the id, the from-file flag, the resource id and the path, the last with
// its length in front: "C:\\Ann.ico" is 10 characters, hence the 10. A built-in icon has length 0
// and no path, and an icon from a file has resource id 0.
TEST(EntryIconRecord, TextFormsOfBuiltInAndFileIcons) {
    EXPECT_EQ("< 1 >(5 ,0 ,1619 ,(0 ,0 ,))", WrittenWith(kRegistryFlags, Aps_Entry_Icon(5, 1619L)));
    EXPECT_EQ("< 1 >(70 ,1 ,0 ,(10 ,0 ,C:\\Ann.ico))\n", WrittenWith(kLinedFlags, Aps_Entry_Icon(70, CString("C:\\Ann.ico"))));
    Aps_Entry_Icon read;
    ASSERT_TRUE(ReadWith(kRegistryFlags, "< 1 >(70 ,1 ,0 ,(10 ,0 ,C:\\Ann.ico))", read));
    EXPECT_EQ(70, read.getId());
    EXPECT_TRUE(read.isFromFile());
    EXPECT_STREQ("C:\\Ann.ico", read.getIconFile());
}

// Two kinds of failure: a different version throws, while a damaged record makes the read return
// false. Either way the target keeps its old values, so a reader must not assign fields before the
// whole record has proved good.
TEST(EntryIconRecord, AnotherVersionFailsWithCode10AndDamageChangesNothing) {
    Aps_Entry_Icon kept(3, 1617L);
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Database>([&] { ReadWith(kRegistryFlags, "< 2 >(5 ,0 ,1619 ,(0 ,0 ,))", kept); },
                                                 [](Exc_Database& e) { EXPECT_EQ(10, e.GetErrorCode()); }));
    // In turn: a closing bracket missing, a from-file flag of 2, a resource id out of range, a
    // length of 999 for a path of one character, and a negative id.
    for (const char* damaged : {"< 1 >(5 ,0 ,1619 ,(0 ,0 ,)", "< 1 >(5 ,2 ,1619 ,(0 ,0 ,))", "< 1 >(5 ,0 ,99999 ,(0 ,0 ,))",
                                "< 1 >(5 ,0 ,1619 ,(999 ,0 ,x))", "< 1 >(-7 ,0 ,1619 ,(0 ,0 ,))"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(ReadWith(kRegistryFlags, damaged, kept));
        EXPECT_EQ(3, kept.getId());
        EXPECT_EQ(1617, kept.getResourceId());
    }
}

// The extension is compared without regard to case and must end the file's own name, so "ico"
// without a dot and ".ico" on a folder do not count. One wrong file refuses the whole drop, and so
// does an empty list.
TEST(EntryIconRecord, DroppedFilesAreTakenOnlyWhenAllAreIconFiles) {
    struct Case {
        std::vector<CString> paths;
        bool taken;
    };
    const Case cases[] = {
        {{"C:\\a.ico"}, true},
        {{"C:\\a.ico", "D:\\x\\B.ICO"}, true},
        {{"C:\\a.ico", "C:\\b.txt"}, false},
        {{}, false},
        {{"C:\\ico"}, false},
        {{"C:\\dir.ico\\file"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.taken, Aps_Entry_Icon_Container::AreIconFiles(c.paths));
}

class EntryIcons : public kv_test::ProductRegistryTest {};

// Id 0 is the default icon with resource 573; ids 1 to 63 follow with resources 1615 to 1677,
// which makes 64 records. Id 5, for example, has resource 1619.
TEST_F(EntryIcons, SeedingGivesTheDefaultIconAndTheBuiltInOnesOnce) {
    Aps_Entry_Icon_Container table;
    table.seedBuiltInIcons();
    ASSERT_EQ(64, table.GetCount());
    Aps_Entry_Icon key(0);
    EXPECT_EQ(573, table.Find(&key)->getResourceId());
    for (int id = 1; id <= 63; ++id) {
        Aps_Entry_Icon icon(id);
        // A successful Contains also makes the found record the current one, so it has to come
        // before the GetCurrent calls below.
        ASSERT_TRUE(table.Contains(&icon)) << id;
        EXPECT_EQ(1614 + id, table.GetCurrent()->getResourceId());
        EXPECT_FALSE(table.GetCurrent()->isFromFile());
    }
    // Seeding again must add nothing, and the next id is one above the highest seeded one, 63.
    table.seedBuiltInIcons();
    EXPECT_EQ(64, table.GetCount());
    EXPECT_EQ(64, table.nextId());
}

// The stored number is the next id to give: after 1 and 2 are taken it reads 3.
TEST_F(EntryIcons, TheCounterStartsAt1AndWrapsToTheFirstFreeId) {
    Aps_Icon_Id_Counter counter(IconTableKey());
    EXPECT_EQ(1, counter.take());
    EXPECT_EQ(2, counter.take());
    EXPECT_EQ(3, counter.readStored());

    // The largest int is still given out, but what is stored after it is 1, because adding one
    // would overflow.
    ASSERT_TRUE(counter.writeStored(2147483647));
    EXPECT_EQ(2147483647, counter.take());
    EXPECT_EQ(1, counter.readStored());

    struct Case {
        // Wider than an id, so that a stored value beyond the int range can be tried as well.
        long long stored;
        std::set<int> live;
        int expected;
    };
    // Normally the result is the larger of the counter and one above the highest live id. Once the
    // top id 2147483647 is live there is nothing above it, and the search goes up from the counter
    // for a free id: from 5 with 5 and 6 live it gives 7.
    const Case cases[] = {
        {0, {}, 1},                                  // no counter yet
        {3, {1, 5, 9}, 10},                          // a live id above the counter
        {12, {1, 5, 9}, 12},                         // the counter above every live id
        {1, {1, 2, 3, 2147483647}, 4},               // wrapped: live ids are skipped
        {2147483647, {2147483647}, 1},               // wrapping from the top
        {5, {5, 6, 2147483647}, 7},
        {4000000000LL, {}, 1},                       // a counter out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored);
        EXPECT_EQ(c.expected, Aps_Icon_Id_Counter::ChooseId(c.stored, c.live));
    }
}

// The counter is set to 2, below the restored ids 1, 5 and 9. Left there, it would soon reach 5
// and give out an id already in use; reading the table must raise it to 10.
TEST_F(EntryIcons, AfterARestoreTheNextIdIsAboveTheRestoredOnes) {
    Aps_Icon_Id_Counter counter(IconTableKey());
    ASSERT_TRUE(counter.writeStored(2));
    std::ostringstream backup;
    {
        kv_test::ScopedStreamMode mode(backup, kRegistryFlags);
        // A table's text is the number of records followed by the records, each with a separator
        // after it. The count must match the three ids in the loop.
        backup << "(3 ,";
        for (int id : {1, 5, 9}) backup << WrittenWith(kRegistryFlags, Aps_Entry_Icon(id, 1615L + id)) << " ,";
        backup << ")";
    }
    Aps_Entry_Icon_Container table;
    std::istringstream in(backup.str());
    {
        kv_test::ScopedStreamMode mode(in, kRegistryFlags);
        in >> table;
    }
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(3, table.GetCount());
    EXPECT_EQ(10, counter.readStored());
    EXPECT_EQ(10, table.nextId());
}

// Taken by two other processes and this one at the same moment, no id is given twice.
TEST_F(EntryIcons, TwoProcessesTakingIdsAtOnceGetDistinctIds) {
    // The process id in the names keeps two runs of this test on one machine from sharing events
    // or files.
    const std::string startEvent = "kv-icon-ids-start-" + std::to_string(::GetCurrentProcessId());
    const std::string readySemaphore = "kv-icon-ids-ready-" + std::to_string(::GetCurrentProcessId());
    // A manual-reset event, so one SetEvent releases both peers and stays set for a peer that has
    // reported ready but not yet begun to wait. The semaphore starts at 0 and each peer adds one,
    // so two waits mean both are up.
    HANDLE start = ::CreateEventA(nullptr, TRUE, FALSE, startEvent.c_str());
    HANDLE ready = ::CreateSemaphoreA(nullptr, 0, 2, readySemaphore.c_str());
    ASSERT_NE(nullptr, start);
    ASSERT_NE(nullptr, ready);
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    std::vector<std::string> outputs;
    std::vector<std::unique_ptr<kv_test::PeerProcess>> peers;
    for (int i = 0; i < 2; ++i) {
        outputs.push_back(std::string(temp) + "kv-icon-ids-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(i));
        ::DeleteFileA(outputs.back().c_str());
        // Each peer is this suite's disabled test below, started by name in a process of its own;
        // the environment carries the names it needs to meet this one.
        peers.emplace_back(new kv_test::PeerProcess("IconIdPeer.DISABLED_TakesIds",
                                                    {{"KV_ICON_IDS_START", startEvent},
                                                     {"KV_ICON_IDS_READY", readySemaphore},
                                                     {"KV_ICON_IDS_OUTPUT", outputs.back()}}));
        ASSERT_TRUE(peers.back()->Started()) << peers.back()->StartError();
    }
    // Both peers are up and waiting: all three start taking at once.
    for (size_t i = 0; i < peers.size(); ++i) ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(ready, 60000));
    ::SetEvent(start);
    // A multiset keeps repeated ids. The size alone shows that all 150 arrived, and turning it
    // into a set shows whether any was given twice.
    std::multiset<int> ids;
    Aps_Icon_Id_Counter counter(IconTableKey());
    for (int i = 0; i < 50; ++i) ids.insert(counter.take());
    for (size_t i = 0; i < peers.size(); ++i) {
        // The output file is read only after its writer has ended, when everything has been
        // flushed. A failed check inside the peer shows up here as an exit code other than 0.
        ASSERT_EQ(0, peers[i]->Wait(60000)) << peers[i]->Output();
        std::ifstream in(outputs[i]);
        int id = 0, count = 0;
        while (in >> id) ids.insert(id), ++count;
        EXPECT_EQ(50, count);
        in.close();
        ::DeleteFileA(outputs[i].c_str());
    }
    ::CloseHandle(start);
    ::CloseHandle(ready);
    EXPECT_EQ(150u, ids.size());
    EXPECT_EQ(150u, std::set<int>(ids.begin(), ids.end()).size());
    // 3 times 50 ids starting from 1 end at 150, so a counter at 151 shows that none was skipped
    // either.
    EXPECT_EQ(151, counter.readStored());
}

// The other side of the test above. The DISABLED_ prefix keeps it out of ordinary runs, where the
// environment values and the named objects would not exist. It reports ready first and then waits,
// so that no process starts taking ids early.
TEST(IconIdPeer, DISABLED_TakesIds) {
    HANDLE start = ::OpenEventA(SYNCHRONIZE, FALSE, kv_test::EnvironmentValue("KV_ICON_IDS_START").c_str());
    HANDLE ready = ::OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, kv_test::EnvironmentValue("KV_ICON_IDS_READY").c_str());
    ASSERT_NE(nullptr, start);
    ASSERT_NE(nullptr, ready);
    ::ReleaseSemaphore(ready, 1, nullptr);
    ::CloseHandle(ready);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(start, 60000));
    ::CloseHandle(start);
    Aps_Icon_Id_Counter counter(IconTableKey());
    // The ids go to a file because standard output also carries the test framework's own lines.
    std::ofstream out(kv_test::EnvironmentValue("KV_ICON_IDS_OUTPUT"));
    for (int i = 0; i < 50; ++i) out << counter.take() << "\n";
}

// ---- Drawing --------------------------------------------------------------------------------

struct Drawn {
    kv_test::Icon_Pixels large, small;
};

// drawIcon hands both icons over to the caller. Their pixels are copied out before the icons are
// destroyed, so the result holds no handles and needs no cleanup.
Drawn Draw(const Aps_Entry_Icon& icon, int mask) {
    HICON large = nullptr, small = nullptr;
    icon.drawIcon(large, small, mask);
    Drawn drawn{kv_test::ReadIcon(large), kv_test::ReadIcon(small)};
    if (large) ::DestroyIcon(large);
    if (small) ::DestroyIcon(small);
    return drawn;
}

TEST(EntryIconDrawing, BuiltInIconsComeInBothSizes) {
    const Drawn drawn = Draw(Aps_Entry_Icon(1, 1615L), 0);
    ASSERT_TRUE(drawn.large.valid());
    EXPECT_EQ(::GetSystemMetrics(SM_CXICON), drawn.large.width);
    EXPECT_EQ(::GetSystemMetrics(SM_CXSMICON), drawn.small.width);
    // No mark without a mask: the mark places are transparent on the default icon.
    const Drawn plain = Draw(Aps_Entry_Icon(), 0);
    // This also supports the next test, which relies on the default icon being transparent at
    // these places.
    for (const Mark_Point& point : kMarkPoints) EXPECT_FALSE(plain.large.isVisible(point.x, point.y));
}

TEST(EntryIconDrawing, EachMaskBitDrawsItsMarkEvenWhereTheIconIsTransparent) {
    for (const Mark_Point& point : kMarkPoints) {
        SCOPED_TRACE(testing::Message() << "mask " << point.mask);
        // On resource 573 the mark has to make a transparent pixel visible, so the icon's mask
        // must change along with its colours; shown() gives 0xFFFFFFFF if only the colour was
        // drawn. On 1616 the mark has to cover a pixel that is already visible.
        for (long resource : {573L, 1616L}) {  // transparent there, and a square backdrop there
            const Drawn drawn = Draw(Aps_Entry_Icon(1, resource), point.mask);
            EXPECT_EQ(point.colour, drawn.large.shown(point.x, point.y)) << resource;
            EXPECT_EQ(point.colour, drawn.small.shown(point.smallX, point.smallY)) << resource;
        }
        // The rest of the icon is the icon's.
        const Drawn plain = Draw(Aps_Entry_Icon(1, 1616L), 0);
        const Drawn marked = Draw(Aps_Entry_Icon(1, 1616L), point.mask);
        EXPECT_EQ(plain.large.shown(16, 16), marked.large.shown(16, 16));
    }
}

TEST(EntryIconDrawing, MarksCombine) {
    // One edition bit with one state bit: the marks sit at opposite corners, bottom left and top
    // right, so both can be seen in the same icon.
    const Drawn drawn = Draw(Aps_Entry_Icon(1, 573L), Aps_Entry_Icon::PlusEdition | Aps_Entry_Icon::Online);
    EXPECT_EQ(kGreen, drawn.large.shown(5, 27));
    EXPECT_EQ(kBlue, drawn.large.shown(27, 4));
    const Drawn other = Draw(Aps_Entry_Icon(1, 573L), Aps_Entry_Icon::StandardEdition | Aps_Entry_Icon::Connected);
    EXPECT_EQ(kGrey, other.large.shown(2, 29));
    EXPECT_EQ(kYellow, other.large.shown(27, 4));
}

TEST(EntryIconDrawing, AnUnknownResourceIsAnInvalidState) {
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Invalid_State>([] { Draw(Aps_Entry_Icon(1, 4242L), 0); }));
}

// The test's icon file, copied where the test may delete it.
std::string CopyOfTestIconFile(const char* name) {
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    // The drive is put in front because the build gives the icon's path without one. A copy left
    // by an earlier run is overwritten.
    const std::string path = std::string(temp) + name;
    ::CopyFileA((std::string("Z:") + KV_TEST_FILE_ICON).c_str(), path.c_str(), FALSE);
    return path;
}

TEST_F(EntryIcons, AnIconFromAFileIsItsFirstIcon) {
    const std::string path = CopyOfTestIconFile("kv-entry-icon-test.ico");
    // Draw has read all the pixels by the time it returns, so the file can go before the checks.
    // The mark is asked for too, to show that icons from files get marks like built-in ones.
    const Drawn drawn = Draw(Aps_Entry_Icon(7, CString(path.c_str())), Aps_Entry_Icon::Online);
    ::DeleteFileA(path.c_str());
    EXPECT_EQ(kRed, drawn.large.shown(16, 16));
    EXPECT_EQ(kRed, drawn.small.shown(8, 8));
    EXPECT_EQ(kBlue, drawn.large.shown(27, 4));
}

TEST_F(EntryIcons, AVanishedIconFileLeavesTheTableWithItsMessage) {
    const std::string path = CopyOfTestIconFile("kv-entry-icon-gone.ico");
    Aps_Entry_Icon_Container table;
    Aps_Entry_Icon icon;
    ASSERT_TRUE(icon.setFromFile(path.c_str(), table));
    table.Insert(&icon);
    ::DeleteFileA(path.c_str());

    Aps_Entry_Icon stored(icon.getId());
    ASSERT_TRUE(table.Contains(&stored));
    // A copy, because the failed drawing removes the record from the table, and the container's
    // current record should not be relied on after that.
    const Aps_Entry_Icon copy(*table.GetCurrent());
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Application>([&] { Draw(copy, 0); }, [&](Exc_Application& e) {
        char text[512] = {};
        e.GetErrorMessage(text, sizeof text);
        EXPECT_EQ("The external icon specified by , " + path + ", could not be loaded.", std::string(text));
    }));
    // A fresh container looks the id up again, so the answer comes from the stored table and not
    // from what the first container had loaded.
    Aps_Entry_Icon_Container again;
    EXPECT_FALSE(again.Contains(&stored));
}

TEST_F(EntryIcons, AListsImageListsGetTheMarksAndTheIcon) {
    HIMAGELIST large = ::ImageList_Create(32, 32, ILC_MASK | ILC_COLOR4, 4, 4);
    HIMAGELIST small = ::ImageList_Create(16, 16, ILC_MASK | ILC_COLOR4, 4, 4);
    // The marks must go in before any icon: they take images 0 to 3, so the first icon lands at 4,
    // the index checked below.
    Aps_Entry_Icon::prepareImageLists(large, small);
    EXPECT_EQ(4, ::ImageList_GetImageCount(large));
    EXPECT_EQ(4, ::ImageList_GetImageCount(small));
    Aps_Entry_Icon icon(2, 1616L);
    EXPECT_EQ(4, icon.addToImageLists(large, small));
    EXPECT_EQ(4, icon.addToImageLists(large, small));  // replaced, not added again
    EXPECT_EQ(5, ::ImageList_GetImageCount(large));
    EXPECT_EQ(5, ::ImageList_GetImageCount(small));
    // A row drawn with its state's overlays shows the marks: overlay 2 (plus edition) and 4
    // (online) over the icon's image.
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 32, 32);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // Draws on a fresh white ground, so a mark from the previous call cannot remain. GetDIBits
    // needs the bitmap not to be selected into a device context, so it is taken out for the
    // reading and put back for the next call.
    const auto drawnWithOverlay = [&](int overlay) {
        ::PatBlt(dc, 0, 0, 32, 32, WHITENESS);
        ::ImageList_Draw(large, 4, dc, 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(overlay));
        ::SelectObject(dc, old);
        const std::vector<std::uint32_t> pixels = kv_test::BitmapPixels(bitmap, 32, 32);
        ::SelectObject(dc, bitmap);
        return pixels;
    };
    // Rows run from the top, 32 pixels each, so the index is y * 32 + x: 869 for the edition mark
    // at (5, 27) and 155 for the state mark at (27, 4), the same places as in kMarkPoints.
    EXPECT_EQ(kGreen, drawnWithOverlay(2)[27 * 32 + 5]);
    EXPECT_EQ(kBlue, drawnWithOverlay(4)[4 * 32 + 27]);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ImageList_Destroy(large);
    ::ImageList_Destroy(small);
}

}  // namespace
