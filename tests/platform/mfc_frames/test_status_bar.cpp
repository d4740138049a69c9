// The library's status bar: the cases of every status bar of the layer's pane logic
// (support/status_bar_cases.h) over CStatusBar, and the style it keeps.
#include <gtest/gtest.h>

#include "frame_test_ids.h"
#include "support/status_bar_cases.h"

using namespace kv_test;

namespace {

struct LibraryStatusBarKind {
    using Bar = CStatusBar;
    static constexpr UINT kIndicatorA = ID_TEST_INDICATOR_CAPS;
    static constexpr UINT kIndicatorB = ID_TEST_INDICATOR_CONNECTED;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Library, StatusBarPanes, LibraryStatusBarKind);

TEST(StatusBar, KeepsOnlyItsBarStyleAndAtTheBottomNoBorderOfItsOwn) {
    StatusFrame<LibraryStatusBarKind> f;
    ASSERT_TRUE(f.Create());
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_BOTTOM), f.bar.GetBarStyle());
}
