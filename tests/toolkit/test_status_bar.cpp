// The toolkit's status bar: the cases of every status bar of the layer's pane logic
// (support/status_bar_cases.h) over the toolkit's bar, and what it does as a toolkit bar.
#include <gtest/gtest.h>

#include "dtk_dock_state.h"
#include "dtk_status_bar.h"
#include "support/status_bar_cases.h"
#include "toolkit_test_resources.h"

using namespace kv_test;

namespace {

struct ToolkitStatusBarKind {
    using Bar = DTKStatusBar;
    static constexpr UINT kIndicatorA = ID_INDICATOR_TEST_A;
    static constexpr UINT kIndicatorB = ID_INDICATOR_TEST_B;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Toolkit, StatusBarPanes, ToolkitStatusBarKind);

TEST(ToolkitStatusBar, ASavedLayoutRecordsItAsAToolkitBarWithItsWholeStyle) {
    // A toolkit bar keeps its window bits in its bar style, and its record in a saved layout
    // carries them, as layouts saved before record it.
    StatusFrame<ToolkitStatusBarKind> f;
    ASSERT_TRUE(f.Create());
    ASSERT_TRUE(f.bar.IsKindOf(RUNTIME_CLASS(DTKControlBar)));
    DTKControlBarInfo info(nullptr);
    f.bar.GetBarInfo(&info);
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE), info.m_dwBarStyle & (WS_CHILD | WS_VISIBLE));
    // At the bottom the control's own edge is the border: the bar draws none.
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_BOTTOM), info.m_dwBarStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY));
}
