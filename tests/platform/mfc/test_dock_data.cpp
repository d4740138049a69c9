// The data behind docking: a dock bar's list of bars with row ends and placeholders, moves
// during a WM_SIZEPARENT layout, the in-layout guard, scaling of saved positions, and the
// profile form of a dock layout record.
#include <gtest/gtest.h>
#include <afxext.h>
#include <string>
#include "window_test_util.h"

namespace {

// Stand-ins for bars: only their addresses are kept in a list.
char g_bars[3][16];
// No bar object lives at these addresses, so nothing may be called or read through the pointers.
CControlBar* const A = reinterpret_cast<CControlBar*>(g_bars[0]);
CControlBar* const B = reinterpret_cast<CControlBar*>(g_bars[1]);
CControlBar* const C = reinterpret_cast<CControlBar*>(g_bars[2]);

// The list's entries as text: bars by name, placeholders as their id, row ends as "|".
std::string Show(const KvDockBarList& list) {
    std::string text;
    for (int nPos = 0; nPos < list.GetSize(); ++nPos) {
        // Row ends and placeholders are sorted out first, since their entries are not bar
        // pointers. Anything left that is neither A nor B is shown as C.
        KvDockBarList::Entry entry = list.GetAt(nPos);
        if (KvDockBarList::IsRowEnd(entry))
            text += "|";
        else if (KvDockBarList::IsPlaceholder(entry))
            text += std::to_string(KvDockBarList::PlaceholderId(entry));
        else
            text += entry == A ? "A" : entry == B ? "B" : "C";
    }
    return text;
}

// [null, A, B, null, C, null]: two rows.
KvDockBarList TwoRows() {
    // A new list already holds one null. InsertRow(1, A) gives [null, A, null], InsertAt(2, B)
    // puts B in front of that row's end, and InsertRow at size 4 appends C with a row end of its
    // own.
    KvDockBarList list;
    list.InsertRow(1, A);
    list.InsertAt(2, B);
    list.InsertRow(list.GetSize(), C);
    return list;
}

}  // namespace

TEST(DockBarList, RowsEndWithNullAndStartAfterPositionZero) {
    KvDockBarList list = TwoRows();
    EXPECT_EQ("|AB|C|", Show(list));
    EXPECT_EQ(2, list.GetRowCount());
    EXPECT_EQ(3, list.GetDockedCount());
    EXPECT_EQ(2, list.FindBar(B));
    // The second argument is a position to leave out; B stands at 2 and nowhere else, so nothing
    // is found.
    EXPECT_EQ(-1, list.FindBar(B, 2));
    // A row's start is its first bar and its end the null behind it: the first row runs from 1 to
    // 3, the second from 4 to 5.
    EXPECT_EQ(1, list.GetRowStart(2));
    EXPECT_EQ(3, list.GetRowEnd(1));
    EXPECT_EQ(4, list.GetRowStart(4));
    EXPECT_EQ(5, list.GetRowEnd(4));
    EXPECT_EQ(nullptr, list.GetBarAt(3));
    EXPECT_EQ(C, list.GetBarAt(4));
}

TEST(DockBarList, PlaceholdersKeepAHiddenBarsPlace) {
    KvDockBarList list = TwoRows();
    // The entry is replaced in place, so the positions of the others do not change; 0xE801 shows
    // as 59393 in the text.
    list.ReplaceWithPlaceholder(2, 0xE801);
    EXPECT_EQ("|A" + std::to_string(0xE801) + "|C|", Show(list));
    EXPECT_EQ(2, list.GetDockedCount());  // a placeholder is no bar
    EXPECT_EQ(nullptr, list.GetBarAt(2));
    EXPECT_EQ(2, list.FindPlaceholder(0xE801));
    EXPECT_EQ(-1, list.FindPlaceholder(0xE802));
    // A row of placeholders only is still a row.
    list.ReplaceWithPlaceholder(1, 0xE800);
    EXPECT_EQ(2, list.GetRowCount());
    EXPECT_TRUE(list.RemovePlaceholder(0xE801));
    // The first call took the entry out, so the same id is no longer found.
    EXPECT_FALSE(list.RemovePlaceholder(0xE801));
    // Skips the leading row end and takes the five digits of 59392, the one entry left in the
    // first row.
    EXPECT_EQ(std::to_string(0xE800), Show(list).substr(1, 5));
    // The last entry of a row goes with the row.
    EXPECT_TRUE(list.RemovePlaceholder(0xE800));
    EXPECT_EQ("|C|", Show(list));
}

TEST(DockBarList, RemovingAndInsertingKeepsTheRowsWellFormed) {
    struct Case {
        const char* name;
        void (*change)(KvDockBarList&);
        const char* expected;
    };
    // Positions refer to the list as each earlier step leaves it. For the whole first row, B moves
    // to 1 once A is gone, so 1 is removed twice, and the row end goes with B. In the new row
    // case, InsertRow(4, C) gives |AB|C|C|, where the old C is now at 6; removing it takes its row
    // away too. A bar put behind the last row end gets a row end of its own.
    const Case cases[] = {
        {"middle of a row", [](KvDockBarList& l) { l.RemoveAt(1); }, "|B|C|"},
        {"last bar of the last row", [](KvDockBarList& l) { l.RemoveAt(4); }, "|AB|"},
        {"a whole first row", [](KvDockBarList& l) { l.RemoveAt(1); l.RemoveAt(1); }, "|C|"},
        {"a row end is never removed", [](KvDockBarList& l) { l.RemoveAt(3); l.RemoveAt(0); }, "|AB|C|"},
        {"a new row before the second", [](KvDockBarList& l) { l.InsertRow(4, C); l.RemoveAt(6); }, "|AB|C|"},
        {"after the last row end", [](KvDockBarList& l) { l.InsertAt(l.GetSize(), A); }, "|AB|C|A|"},
        {"into a row", [](KvDockBarList& l) { l.InsertAt(4, B); }, "|AB|BC|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each case, so no change carries over into the next.
        KvDockBarList list = TwoRows();
        c.change(list);
        EXPECT_EQ(c.expected, Show(list));
    }
}

TEST(SizeParent, AQueryMovesNothingAndALayoutMovesTogether) {
    CWnd parent, bar;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(bar.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &parent, 1));
    const CRect target(0, 0, 300, 24);

    AFX_SIZEPARENTPARAMS layout = {};
    AfxRepositionWindow(&layout, bar.m_hWnd, &target);  // hDWP null: a query
    CRect now;
    bar.GetWindowRect(&now);
    // GetWindowRect answers in screen coordinates, while the target is in the parent's client
    // coordinates.
    parent.ScreenToClient(&now);
    EXPECT_EQ(CRect(0, 0, 10, 10), now);

    layout.hDWP = ::BeginDeferWindowPos(1);
    AfxRepositionWindow(&layout, bar.m_hWnd, &target);
    // The handle is read back from the structure because DeferWindowPos may return a different one
    // than it was given; EndDeferWindowPos must get the latest.
    ASSERT_NE(nullptr, layout.hDWP);
    bar.GetWindowRect(&now);
    parent.ScreenToClient(&now);
    EXPECT_EQ(CRect(0, 0, 10, 10), now);  // not before the batch ends
    ASSERT_TRUE(::EndDeferWindowPos(layout.hDWP));
    bar.GetWindowRect(&now);
    parent.ScreenToClient(&now);
    EXPECT_EQ(target, now);
}

TEST(InLayoutGuard, ANestedGuardLeavesTheOuterLayoutRunning) {
    BOOL bInRecalcLayout = FALSE;
    {
        KvInLayoutGuard outer(bInRecalcLayout);
        EXPECT_FALSE(outer.WasInLayout());
        EXPECT_TRUE(bInRecalcLayout);
        {
            // The inner guard finds the flag already set, so its destructor must leave it set. If
            // it cleared the flag, a further request during the outer layout would be taken for a
            // first one.
            KvInLayoutGuard inner(bInRecalcLayout);
            EXPECT_TRUE(inner.WasInLayout());  // the nested request returns at once
        }
        EXPECT_TRUE(bInRecalcLayout);
    }
    EXPECT_FALSE(bInRecalcLayout);
}

TEST(DockLayoutScale, SavedPositionsFollowTheScreen) {
    struct Case {
        SIZE saved, now;
        POINT in, out;
    };
    // Each coordinate is multiplied by the new size and divided by the saved one, then rounded:
    // 301 * 500 / 1000 = 150.5 gives 151, and 401 * 250 / 1000 = 100.25 gives 100. For -1, 1024 /
    // 800 gives -1.28, which rounds back to -1. A saved size of 0 cannot be divided by, so the
    // point stays.
    const Case cases[] = {
        {{1024, 768}, {2048, 1536}, {100, 50}, {200, 100}},
        {{1024, 768}, {1024, 768}, {100, 50}, {100, 50}},   // the same screen
        {{0, 0}, {2048, 1536}, {100, 50}, {100, 50}},       // nothing saved
        {{800, 600}, {1024, 768}, {-1, -1}, {-1, -1}},      // "never placed" keeps rounding to itself
        {{1000, 1000}, {500, 250}, {301, 401}, {151, 100}}, // halves rounded to nearest
    };
    for (const Case& c : cases) {
        KvDockLayoutScale scale;
        scale.sizeSaved = c.saved;
        scale.sizeNow = c.now;
        const POINT out = scale.ScalePoint(c.in);
        EXPECT_EQ(c.out.x, out.x) << c.in.x;
        EXPECT_EQ(c.out.y, out.y) << c.in.y;
    }
    KvDockLayoutScale doubled;
    doubled.sizeSaved = {1024, 768};
    doubled.sizeNow = {2048, 1536};
    // The corner goes from (10, 20) to (20, 40), and the 50 x 30 size is added unscaled, giving
    // (70, 70).
    EXPECT_EQ(CRect(20, 40, 70, 70), CRect(doubled.ScaleRectPos(CRect(10, 20, 60, 50))));  // size kept
}

TEST(FloatingFrameReach, AFrameOutOfReachMovesInsideTheWorkAreaAndOneInReachStays) {
    // A 200 x 100 window whose caption and top border are 20 high, on a work area of 1000 x 700.
    const RECT work = {0, 0, 1000, 700};
    struct Case {
        const char* what;
        // Wider than the LONG of a POINT, so that positions such as 5000000000 arrive whole and
        // are brought back instead of wrapping.
        LONGLONG left, top;
        SIZE size;
        RECT work;
        POINT out;
    };
    // A frame is in reach when at least 40 pixels of its width, or all of a narrower one, lie
    // inside and its caption is fully inside from top to bottom. At 961 only 1000 - 961 = 39 are
    // in, so it moves to 1000 - 200 = 800. At top 681 the caption would end at 701, so it moves to
    // 700 - 100 = 600. An axis that is in reach keeps its value, and a frame larger than the area
    // goes to its top left corner.
    const Case cases[] = {
        {"inside", 300, 200, {200, 100}, work, {300, 200}},
        {"40 of the caption in at the right", 960, 200, {200, 100}, work, {960, 200}},
        {"39 in at the right", 961, 200, {200, 100}, work, {800, 200}},
        {"40 in at the left", -160, 200, {200, 100}, work, {-160, 200}},
        {"39 in at the left", -161, 200, {200, 100}, work, {0, 200}},
        {"caption a pixel above the top", 300, -1, {200, 100}, work, {300, 0}},
        {"caption just in at the bottom", 300, 680, {200, 100}, work, {300, 680}},
        {"caption a pixel below the bottom", 300, 681, {200, 100}, work, {300, 600}},
        {"far beyond both ends", 5000000000LL, -5000000000LL, {200, 100}, work, {800, 0}},
        {"larger than the work area", 5000, 5000, {1200, 900}, work, {0, 0}},
        {"narrow: its whole width in", 970, 200, {30, 100}, work, {970, 200}},
        {"narrow: partly out", 975, 200, {30, 100}, work, {970, 200}},
        {"a work area left of the primary", 100, 100, {200, 100}, {-1280, 0, 0, 1024}, {-200, 100}},
        {"empty size", 2000, 300, {0, 0}, work, {1000, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const POINT out = KvReachableWindowPos(c.left, c.top, c.size, 20, c.work);
        EXPECT_EQ(c.out.x, out.x);
        EXPECT_EQ(c.out.y, out.y);
    }
}

namespace {

// An application whose profile is a file of its own.
class ProfileApp : public CWinApp {
public:
    // The process id in the name keeps test programs running side by side apart, and a file left
    // under the same name is deleted first, so each test starts with an empty profile.
    ProfileApp() : CWinApp("DockDataTest") {
        char folder[MAX_PATH];
        ::GetTempPathA(MAX_PATH, folder);
        m_path = std::string(folder) + "kv_dock_data_" + std::to_string(::GetCurrentProcessId()) + ".ini";
        ::DeleteFileA(m_path.c_str());
        // A full path is needed: the profile functions look for a bare file name in the Windows
        // directory.
        m_pszProfileName = _strdup(m_path.c_str());
    }
    ~ProfileApp() override { ::DeleteFileA(m_path.c_str()); }

private:
    std::string m_path;
};

// A layout saved on one screen and restored on another.
class ScaledDockState : public CDockState {
public:
    // Sets the scale directly, so a test can choose both screen sizes whatever the real screen is.
    ScaledDockState(SIZE saved, SIZE now) {
        m_scale.sizeSaved = saved;
        m_scale.sizeNow = now;
    }
};

}  // namespace

TEST(ControlBarInfo, TheProfileFormRoundTripsWithScaledPositions) {
    ProfileApp app;
    CControlBarInfo saved;
    saved.m_nBarID = AFX_IDW_DOCKBAR_TOP;
    saved.m_bVisible = TRUE;
    saved.m_bHorz = TRUE;
    saved.m_bDockBar = TRUE;
    saved.m_pointPos = {10, 20};
    saved.m_nMRUWidth = 120;
    saved.m_bDocking = TRUE;
    saved.m_uMRUDockID = AFX_IDW_DOCKBAR_LEFT;
    saved.m_rectMRUDockPos = {4, 6, 104, 56};
    saved.m_dwMRUFloatStyle = 0x2040;
    saved.m_ptMRUFloatPos = {300, 200};
    // A placeholder is stored as the bar's id plus 0x10000, so 0x1E802 stands for bar 0xE802.
    saved.m_arrBarID = {0, 0xE801, 0x1E802, 0};  // row start, a bar, a placeholder, row end
    ASSERT_TRUE(saved.SaveState("Layout", 3));
    char text[16] = {};
    ::GetPrivateProfileStringA("Layout-Bar3", "Bar#2", "", text, sizeof text, app.m_pszProfileName);
    // Number 3 makes the section "Layout-Bar3", the array index makes the key, and the value is
    // written in decimal: 65536 + 59394 = 124930.
    EXPECT_STREQ("124930", text);  // 0x1E802

    // The screen became twice as wide and half as high, so a mix-up of x and y would show in each
    // scaled position.
    ScaledDockState state({1000, 1000}, {2000, 500});
    CControlBarInfo loaded;
    ASSERT_TRUE(loaded.LoadState("Layout", 3, &state));
    EXPECT_EQ(saved.m_nBarID, loaded.m_nBarID);
    EXPECT_TRUE(loaded.m_bVisible);
    EXPECT_FALSE(loaded.m_bFloating);
    EXPECT_TRUE(loaded.m_bHorz);
    EXPECT_TRUE(loaded.m_bDockBar);
    EXPECT_EQ(CPoint(20, 10), CPoint(loaded.m_pointPos));
    // Widths are not positions and come back unscaled.
    EXPECT_EQ(120u, loaded.m_nMRUWidth);
    EXPECT_TRUE(loaded.m_bDocking);
    EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT), loaded.m_uMRUDockID);
    // The corner (4, 6) becomes (8, 3), and the 100 x 50 size is kept.
    EXPECT_EQ(CRect(8, 3, 108, 53), CRect(loaded.m_rectMRUDockPos));
    EXPECT_EQ(0x2040u, loaded.m_dwMRUFloatStyle);
    EXPECT_EQ(CPoint(600, 100), CPoint(loaded.m_ptMRUFloatPos));
    EXPECT_EQ(saved.m_arrBarID, loaded.m_arrBarID);
}

TEST(ControlBarInfo, AnEmptyDockBarIsNotSavedAndAMissingSectionNotLoaded) {
    ProfileApp app;
    CControlBarInfo empty;
    empty.m_nBarID = AFX_IDW_DOCKBAR_BOTTOM;
    empty.m_bDockBar = TRUE;
    empty.m_arrBarID = {0, 0x1E801, 0};  // only a placeholder
    // No real bar is left in the array, so SaveState returns false and writes no section; the
    // empty read below confirms it.
    EXPECT_FALSE(empty.SaveState("Layout", 0));
    char text[16] = {};
    EXPECT_EQ(0u, ::GetPrivateProfileStringA("Layout-Bar0", "BarID", "", text, sizeof text, app.m_pszProfileName));

    CControlBarInfo bar;  // a plain bar without docking fields
    bar.m_nBarID = 0xE801;
    bar.m_bFloating = TRUE;
    ASSERT_TRUE(bar.SaveState("Layout", 0));
    CControlBarInfo loaded;
    // A marker: a bar saved without docking fields must not overwrite them when it is loaded.
    loaded.m_uMRUDockID = 77;  // not docking: left as it was
    // Without a state there is no scale to apply, and null is accepted.
    ASSERT_TRUE(loaded.LoadState("Layout", 0, nullptr));
    EXPECT_TRUE(loaded.m_bFloating);
    EXPECT_FALSE(loaded.m_bDockBar);
    EXPECT_EQ(77u, loaded.m_uMRUDockID);
    // Section 1 was never written, so there is nothing to load.
    EXPECT_FALSE(CControlBarInfo().LoadState("Layout", 1, nullptr));
}
