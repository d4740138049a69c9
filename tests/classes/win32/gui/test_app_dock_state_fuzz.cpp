// Seeded mutation fuzzing of docking layouts read back from the registry: a record damaged, or
// written by another program, is refused with the record store's own error, or it puts every
// bar back into one dock bar of the frame or of a floating frame. Nothing crashes, hangs or
// leaves a bar loose in the frame.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/win32/registry_scratch.h"
#include "dock_layout_test_support.h"
#include "support/mutation_fuzz.h"
#include "support/throws_own.h"
#include <afx_window_handles.h>

using namespace kv_test;

namespace {

// The frame's dock bars, one per side.
const UINT kSideDockBars[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT,
                              AFX_IDW_DOCKBAR_BOTTOM};

int TimesListed(const CDockBar* pDockBar, const CControlBar* pBar) {
    int n = 0;
    for (int nPos = 0; nPos < pDockBar->m_arrBars.GetSize(); ++nPos)
        if (pDockBar->m_arrBars.GetAt(nPos) == pBar) ++n;
    return n;
}

// What is wrong with where the frame's bars are: each toolkit bar a child of the dock bar it
// names and listed there once, that dock bar one of the frame's sides or the dock bar of a
// floating frame; the side dock bars children of the frame; every dock bar's list naming
// only bars that sit in it.
::testing::AssertionResult BarsInPlace(LayoutFrame& f) {
    CFrameWnd* pFrame = f.frame.get();
    for (UINT nID : kSideDockBars) {
        CControlBar* pDockBar = pFrame->GetControlBar(nID);
        if (!pDockBar || KvGetParent(pDockBar->m_hWnd) != pFrame->m_hWnd)
            return ::testing::AssertionFailure() << "the dock bar 0x" << std::hex << nID << " left the frame";
    }
    const struct {
        DTKControlBar* pBar;
        char name;
    } bars[] = {{&f.a, 'a'}, {&f.b, 'b'}, {&f.c, 'c'}, {&f.d, 'd'}};
    for (const auto& bar : bars) {
        CDockBar* pDockBar = bar.pBar->m_pDockBar;
        if (!pDockBar || !::IsWindow(pDockBar->m_hWnd))
            return ::testing::AssertionFailure() << "bar " << bar.name << " sits in no dock bar";
        if (KvGetParent(bar.pBar->m_hWnd) != pDockBar->m_hWnd)
            return ::testing::AssertionFailure() << "bar " << bar.name << " is not a child of its dock bar";
        if (TimesListed(pDockBar, bar.pBar) != 1)
            return ::testing::AssertionFailure() << "bar " << bar.name << " is listed "
                                                 << TimesListed(pDockBar, bar.pBar) << " times by its dock bar";
        const UINT nDockID = static_cast<UINT>(::GetDlgCtrlID(pDockBar->m_hWnd));
        const HWND hParent = KvGetParent(pDockBar->m_hWnd);
        if (nDockID == AFX_IDW_DOCKBAR_FLOAT) {
            if (!DYNAMIC_DOWNCAST(CMiniDockFrameWnd, CWnd::FromHandlePermanent(hParent)))
                return ::testing::AssertionFailure() << "bar " << bar.name << " floats outside a floating frame";
        } else if (hParent != pFrame->m_hWnd || pFrame->GetControlBar(nDockID) != pDockBar) {
            return ::testing::AssertionFailure() << "bar " << bar.name << " sits in a dock bar that is not the frame's";
        }
    }
    for (CControlBar* pListed : pFrame->m_listControlBars) {
        if (!pListed->IsDockBar()) continue;
        const CDockBar* pDockBar = static_cast<CDockBar*>(pListed);
        for (int nPos = 0; nPos < pDockBar->m_arrBars.GetSize(); ++nPos) {
            CControlBar* pBar = pDockBar->m_arrBars.GetBarAt(nPos);
            if (pBar && (pBar->m_pDockBar != pDockBar || pBar->IsDockBar()))
                return ::testing::AssertionFailure() << "a dock bar lists a bar that sits elsewhere";
        }
    }
    return ::testing::AssertionSuccess();
}

// The frame's present layout as archive bytes.
std::string LayoutOf(DTKFrameWnd* pFrame) {
    App_DockState layout;
    pFrame->GetDockState(layout);
    return ArchiveOf(layout);
}

// Each test keeps its layout under its own name: the shards of this program run at once.
class DockLayoutFuzz : public ::testing::Test {
protected:
    DockLayoutFuzz() : m_name(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
    void SetUp() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, LayoutKey(m_name)); }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, LayoutKey(m_name)); }

    const char* const m_name;

    // The saved layouts of the test frame: as made, and with the bars moved about (one
    // hidden, two floating, the left side empty).
    std::vector<std::string> SavedLayouts() {
        std::vector<std::string> layouts;
        LayoutFrame f;
        if (!f.Create()) return layouts;
        m_app.m_pMainWnd = f.frame.get();
        layouts.push_back(LayoutOf(f.frame.get()));
        f.frame->FloatControlBar(&f.c, CPoint(300, 200), CBRS_ALIGN_LEFT);
        f.frame->ShowControlBar(&f.b, FALSE, FALSE);
        f.frame->DockControlBarEx(&f.d, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 40);
        f.frame->RecalcLayout();
        m_app.Idle();
        layouts.push_back(LayoutOf(f.frame.get()));
        m_app.m_pMainWnd = nullptr;
        return layouts;
    }

    // The record stored under the layout's name, read back, and applied to a fresh frame when
    // the store takes it. A record the store refuses never reaches a frame, whose layout stays
    // as it is; the store's refusal is its own exception.
    ::testing::AssertionResult Apply(const std::string& record) {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, LayoutKey(m_name));
        ::testing::AssertionResult written = WriteRawValue(LayoutKey(m_name), "", REG_SZ, std::string("1\0", 2));
        if (written) written = WriteRawValue(LayoutKey(m_name), "1", REG_BINARY, record);
        if (!written) return written;
        Frm_Container<App_DockState> table(Frm_Storage_Registry);
        table.SetQualifier(m_name);
        App_DockState* pLayout = nullptr;
        try {
            if (table.GetCount() != 1) return ::testing::AssertionFailure() << "the record went missing";
            pLayout = table.GetFirst();
        } catch (Exc_Exception* e) {
            e->Delete();
            return ::testing::AssertionSuccess();
        }
        LayoutFrame f;
        if (!f.Create()) return ::testing::AssertionFailure() << "no frame";
        m_app.m_pMainWnd = f.frame.get();
        f.frame->SetDockState(*pLayout);
        m_app.Idle();
        f.frame->RecalcLayout();
        m_app.Idle();
        ::testing::AssertionResult placed = BarsInPlace(f);
        m_app.m_pMainWnd = nullptr;
        return placed;
    }

    FrameTestApp m_app;
};

}  // namespace

TEST_F(DockLayoutFuzz, DamagedLayoutBytesAreRefusedOrPutEveryBarIntoADockBar) {
    const std::vector<std::string> corpus = SavedLayouts();
    ASSERT_EQ(2u, corpus.size());
    for (const std::string& layout : corpus) ASSERT_TRUE(Apply(RecordBytes(layout)));
    // The layout's own bytes, framed as the store frames them: what the layout reader meets.
    Fuzz_Options options;
    options.binary = true;
    options.rounds = 500;
    options.smallNumbersUpTo = 8;
    EXPECT_TRUE(SurvivesMutations(
        corpus, [&](const std::string& mutant) { return Apply(RecordBytes(mutant)); }, options));
}

TEST_F(DockLayoutFuzz, DamagedRecordsAreRefusedOrPutEveryBarIntoADockBar) {
    std::vector<std::string> corpus;
    for (const std::string& layout : SavedLayouts()) corpus.push_back(RecordBytes(layout));
    ASSERT_EQ(2u, corpus.size());
    // The whole registry value: its framing and the length it gives the layout's bytes.
    Fuzz_Options options;
    options.rounds = 250;
    EXPECT_TRUE(SurvivesMutations(corpus, [&](const std::string& mutant) { return Apply(mutant); }, options));
}

// The faults the fuzzing found, each as the smallest change to a saved layout that shows it.
TEST_F(DockLayoutFuzz, RecordsNoFrameWritesAreRefusedAndMoveNothing) {
    const std::vector<std::string> saved = SavedLayouts();
    ASSERT_FALSE(saved.empty());
    const DWORD a = AFX_IDW_CONTROLBAR_FIRST + 0x40;
    // The record of the bar with that id (the first when there are two), or null.
    auto recordOf = [](App_DockState& layout, DWORD nBarID) -> CControlBarInfo* {
        for (CControlBarInfo* pInfo : layout.m_arrBarInfo)
            if (pInfo->m_nBarID == nBarID) return pInfo;
        return nullptr;
    };
    const struct {
        const char* what;
        std::function<void(App_DockState&)> damage;
    } cases[] = {
        // Applied, it reached the present floating frame's dock bar and crashed the program.
        {"the floating frames' dock bar, not floating",
         [&](App_DockState& l) { recordOf(l, AFX_IDW_DOCKBAR_FLOAT)->m_bFloating = FALSE; }},
        {"a side's dock bar floating", [&](App_DockState& l) { recordOf(l, AFX_IDW_DOCKBAR_FLOAT)->m_nBarID = AFX_IDW_DOCKBAR_TOP; }},
        {"a dock bar in a dock bar",
         [&](App_DockState& l) {
             auto& ids = recordOf(l, AFX_IDW_DOCKBAR_TOP)->m_arrBarID;
             ids.insert(ids.end() - 1, AFX_IDW_DOCKBAR_LEFT);
         }},
        {"a bar listed twice",
         [&](App_DockState& l) {
             auto& ids = recordOf(l, AFX_IDW_DOCKBAR_TOP)->m_arrBarID;
             ids.insert(ids.end() - 1, a);
         }},
        {"a bar in two dock bars",
         [&](App_DockState& l) {
             auto& ids = recordOf(l, AFX_IDW_DOCKBAR_LEFT)->m_arrBarID;
             ids.insert(ids.end() - 1, a);
         }},
        {"a list without its leading row end", [&](App_DockState& l) { recordOf(l, AFX_IDW_DOCKBAR_TOP)->m_arrBarID[0] = a; }},
        {"an entry beyond a bar's place",
         [&](App_DockState& l) {
             auto& ids = recordOf(l, AFX_IDW_DOCKBAR_TOP)->m_arrBarID;
             ids.insert(ids.end() - 1, 0x20000 | a);
         }},
        {"a place of no bar",
         [&](App_DockState& l) {
             auto& ids = recordOf(l, AFX_IDW_DOCKBAR_TOP)->m_arrBarID;
             ids.insert(ids.end() - 1, 0x10000);
         }},
        {"a bar that lists bars", [&](App_DockState& l) { recordOf(l, a)->m_arrBarID = {0, a + 1, 0}; }},
        {"two records of one bar",
         [&](App_DockState& l) {
             DTKControlBarInfo* pCopy = new DTKControlBarInfo;
             pCopy->m_nBarID = a;
             l.m_arrBarInfo.push_back(pCopy);
         }},
        {"a bar id beyond 16 bits", [&](App_DockState& l) { recordOf(l, a)->m_nBarID = 0x10000 | a; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App_DockState damaged;
        damaged.LoadBytes(Gfc_Buffer(saved[0].data(), static_cast<int>(saved[0].size())));
        c.damage(damaged);
        ASSERT_FALSE(damaged.IsConsistent());
        ASSERT_TRUE(WriteRawValue(LayoutKey(m_name), "", REG_SZ, std::string("1\0", 2)));
        ASSERT_TRUE(WriteRawValue(LayoutKey(m_name), "1", REG_BINARY, RecordBytes(ArchiveOf(damaged))));
        Frm_Container<App_DockState> table(Frm_Storage_Registry);
        table.SetQualifier(m_name);
        EXPECT_TRUE(ThrowsKindOf<Exc_Exception>([&] { table.GetFirst(); }));

        // Handed to a frame directly (a layout from the profile goes this way), it moves nothing.
        LayoutFrame f;
        ASSERT_TRUE(f.Create());
        m_app.m_pMainWnd = f.frame.get();
        const std::string before = LayoutOf(f.frame.get());
        f.frame->SetDockState(damaged);
        m_app.Idle();
        EXPECT_EQ(before, LayoutOf(f.frame.get()));
        EXPECT_TRUE(BarsInPlace(f));
        m_app.m_pMainWnd = nullptr;
    }
}

TEST_F(DockLayoutFuzz, ASavedLayoutAppliedWhereItsBarAlreadyFloatsKeepsTheBar) {
    // Moving the bar out of its old floating frame left that frame empty, which destroyed
    // itself and the bar still inside it.
    const std::vector<std::string> saved = SavedLayouts();
    ASSERT_FALSE(saved.empty());
    App_DockState layout;
    layout.LoadBytes(Gfc_Buffer(saved[0].data(), static_cast<int>(saved[0].size())));
    LayoutFrame f;
    ASSERT_TRUE(f.Create());
    m_app.m_pMainWnd = f.frame.get();
    ASSERT_TRUE(f.d.IsFloating());
    f.frame->SetDockState(layout);
    m_app.Idle();
    ASSERT_TRUE(::IsWindow(f.d.m_hWnd));
    EXPECT_TRUE(f.d.IsFloating());
    EXPECT_TRUE(BarsInPlace(f));
    EXPECT_EQ(saved[0], LayoutOf(f.frame.get()));
    m_app.m_pMainWnd = nullptr;
}

TEST_F(DockLayoutFuzz, NegativeSizesAndSharesReadAsNone) {
    // As the profile reads them: a negative size or share from a record counts as none.
    App_DockState layout;
    auto* pInfo = new DTKControlBarInfo;
    pInfo->m_nBarID = AFX_IDW_CONTROLBAR_FIRST + 0x40;
    pInfo->m_sizeMRUFloat = CSize(-5, 40);
    pInfo->m_sizeMRUHorzDock = CSize(30, -1);
    pInfo->m_sizeMRUVertDock = CSize(-2147483647 - 1, 7);
    pInfo->m_fWidthShare = -0.5f;
    layout.m_arrBarInfo.push_back(pInfo);
    App_DockState read;
    read.LoadBytes(layout.StoreBytes());
    ASSERT_EQ(1u, read.m_arrBarInfo.size());
    const DTKControlBarInfo* pRead = read.GetInfo(0);
    EXPECT_EQ(CSize(0, 40), pRead->m_sizeMRUFloat);
    EXPECT_EQ(CSize(30, 0), pRead->m_sizeMRUHorzDock);
    EXPECT_EQ(CSize(0, 7), pRead->m_sizeMRUVertDock);
    EXPECT_EQ(0.0f, pRead->m_fWidthShare);
}

namespace {

// True when the handle has the top bit of its 32 bits set.
bool HasTopBit(HWND hWnd) { return (reinterpret_cast<UINT_PTR>(hWnd) & 0x80000000u) != 0; }

// Makes the next `slots` objects of the window-handle table get handles with their top bit
// set, as they do once a long-running program has made and destroyed some 32,768 windows:
// each use of a slot moves its handles on by one (the high word counts the uses, and goes
// back to 1 after 0xFFFE), and the slots freed last are used first. Menus share the table
// with windows and cost far less to make. A slot this program already used much may be near
// its turn: the slots are used until all of them stand well inside the upper half.
void AgeHandleSlots(int slots) {
    std::vector<HMENU> menus(static_cast<size_t>(slots));
    for (int round = 0; round < 0x10000; ++round) {
        bool aged = true;
        for (HMENU& menu : menus) {
            menu = ::CreateMenu();
            const UINT uses = (static_cast<UINT>(reinterpret_cast<UINT_PTR>(menu)) >> 16) & 0xFFFF;
            aged = aged && uses >= 0x8000 && uses < 0xF000;
        }
        for (auto it = menus.rbegin(); it != menus.rend(); ++it) ::DestroyMenu(*it);
        if (aged) return;
    }
}

}  // namespace

TEST_F(DockLayoutFuzz, ALayoutIsAppliedAlikeOnceWindowHandlesHaveTheirTopBitSet) {
    // After some 11,000 frames in one process the frame's own handle had its top bit set, and
    // the platform handed the dock bars' parent back in its other form: the dock bars no
    // longer counted as the frame's, bars went astray and damaged layouts crashed.
    const std::vector<std::string> saved = SavedLayouts();
    ASSERT_EQ(2u, saved.size());
    // A slot stays aged for another 32,000 uses, and the next frame takes the slots its
    // predecessor gave back - unless another program of the prefix (they share the handle
    // table) took them meanwhile: then the slots are aged again and the frame made again.
    for (const std::string& bytes : saved) {
        App_DockState layout;
        layout.LoadBytes(Gfc_Buffer(bytes.data(), static_cast<int>(bytes.size())));
        std::unique_ptr<LayoutFrame> made;
        for (int attempt = 0; attempt < 50; ++attempt) {
            AgeHandleSlots(4);
            made = std::make_unique<LayoutFrame>();
            ASSERT_TRUE(made->Create());
            if (HasTopBit(made->frame->m_hWnd)) break;
            made.reset();
        }
        ASSERT_TRUE(made != nullptr) << "no frame got an aged handle in 50 attempts";
        LayoutFrame& f = *made;
        m_app.m_pMainWnd = f.frame.get();
        EXPECT_EQ(f.frame.get(), f.a.GetParentFrame());
        EXPECT_EQ(f.frame.get(), f.a.m_pDockBar->GetParent());
        f.frame->SetDockState(layout);
        m_app.Idle();
        f.frame->RecalcLayout();
        m_app.Idle();
        EXPECT_TRUE(BarsInPlace(f));
        m_app.m_pMainWnd = nullptr;
    }
}
