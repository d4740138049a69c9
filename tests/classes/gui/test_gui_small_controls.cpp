// The toolbar control that owns its tooltips, and the program's static control.
#include <gtest/gtest.h>

#include "classes/gui/gui_static.h"
#include "classes/gui/gui_toolbar_ctrl.h"

// Creates each control as a child of a real top-level window that is never made visible, then
// checks it through its live window handle. Destroying the parent at the end takes the child
// window with it while the C++ object is still in scope.
TEST(GuiToolBarCtrl, ShowsTipsThroughItsOwnToolTipControl) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "bar", WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), nullptr, 0));
    Gui_ToolBar_Ctrl toolbar;
    ASSERT_TRUE(toolbar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 30), &parent, 1));
    CToolTipCtrl& tips = toolbar.GetOwnToolTips();
    ASSERT_NE(nullptr, tips.m_hWnd);
    EXPECT_EQ(&tips, toolbar.GetToolTips());
    // Both sides are masked to the two tip styles, so other style bits the system sets cannot fail
    // the check.
    EXPECT_EQ(static_cast<DWORD>(TTS_ALWAYSTIP | TTS_NOPREFIX), tips.GetStyle() & (TTS_ALWAYSTIP | TTS_NOPREFIX));
    // The toolbar itself still works: it takes buttons of this program's record size.
    TBBUTTON button = {};
    button.idCommand = 40001;
    button.fsState = TBSTATE_ENABLED;
    EXPECT_TRUE(toolbar.AddButtons(1, &button));
    EXPECT_EQ(1, toolbar.GetButtonCount());
    parent.DestroyWindow();
}

TEST(GuiStatic, ErasesItsBackgroundAsTheSystemDoes) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "static", WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), nullptr, 0));
    Gui_Static label;
    ASSERT_TRUE(label.Create("label", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent));
    HDC hDC = ::GetDC(label.m_hWnd);
    // A window procedure answers WM_ERASEBKGND with nonzero when it has erased the background, and
    // zero leaves that to painting.
    EXPECT_NE(0, label.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(hDC)));
    ::ReleaseDC(label.m_hWnd, hDC);
    parent.DestroyWindow();
}
