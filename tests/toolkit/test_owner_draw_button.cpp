// The toolkit's owner-drawn dialog buttons: the click a button reports (the left button
// released inside while it holds the mouse, the Space key released), and the bitmap button's
// picture loaded in the system's colours.
#include <gtest/gtest.h>

#include "dtk_bitmap_button.h"
#include "dtk_owner_draw_button.h"
#include "dtk_sys_color_bitmap.h"
#include "support/frame_test_app.h"
#include "toolkit_test_resources.h"

using namespace kv_test;

namespace {

// Drives buttons by sending window messages straight to them and checks the result as soon as the
// calls return, without pumping a queue. The click test counts OnClicked calls through a small
// subclass; the picture test compares bitmap handles before and after a colour change. Both create
// the button as a child of ButtonHost's window, which has to exist first, and declare it after the
// host so that it is destroyed before its parent.
class CountingButton : public DTKOwnerDrawButton {
public:
    int m_nClicks = 0;

protected:
    void OnClicked() override { ++m_nClicks; }
};

// The application object is declared first, so it is constructed before the window and outlives
// it.
struct ButtonHost {
    FrameTestApp app;
    CWnd parent;
    bool Create() {
        return parent.CreateEx(0, AfxRegisterWndClass(0), "Buttons", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(40, 40, 300, 200), nullptr, 0) != FALSE;
    }
    ~ButtonHost() {
        if (parent.m_hWnd) parent.DestroyWindow();
    }
};

}  // namespace

TEST(ToolkitOwnerDrawButton, AClickIsAReleaseInsideWhilePushedOrTheSpaceKeysRelease) {
    struct Case {
        const char* what;
        bool bPress;
        CPoint release;  // client coordinates of the release
        bool bSpace;
        int nClicks;
    };
    const Case cases[] = {
        {"pressed and released inside", true, CPoint(10, 10), false, 1},
        {"pressed, released outside", true, CPoint(200, 10), false, 0},
        {"released without a press", false, CPoint(10, 10), false, 0},
        {"Space pressed and released", true, CPoint(), true, 1},
        {"Space released without a press", false, CPoint(), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonHost host;
        ASSERT_TRUE(host.Create());
        CountingButton button;
        ASSERT_TRUE(button.Create("Go", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 34), &host.parent, 1));
        button.SetFocus();
        if (c.bSpace) {
            if (c.bPress) button.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
            button.SendMessage(WM_KEYUP, VK_SPACE, 0xC0000001);
        } else {
            // The button is 80 x 24 pixels, so in its client coordinates a release at (10, 10) is
            // inside and one at (200, 10) is past the right edge.
            if (c.bPress) button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.release.x, c.release.y));
        }
        EXPECT_EQ(c.nClicks, button.m_nClicks);
    }
}

TEST(ToolkitOwnerDrawButton, TheBitmapButtonLoadsItsPictureAndReloadsItOnAColourChange) {
    ButtonHost host;
    ASSERT_TRUE(host.Create());
    DTKBitmapButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 34), &host.parent, 1));
    EXPECT_FALSE(button.SetBitmap(0x7777));
    EXPECT_EQ(nullptr, button.GetBitmap().GetSafeHandle());
    ASSERT_TRUE(button.SetBitmap(IDR_TEST_TOOLBAR));
    BITMAP info = {};
    ASSERT_TRUE(button.GetBitmap().GetBitmap(&info));
    // The strip of the test toolbar: images 16 x 15.
    EXPECT_EQ(15, info.bmHeight);
    // Three images of 16 pixels need at least 48; a wider strip passes too.
    EXPECT_GE(info.bmWidth, 16 * 3);
    const HGDIOBJ hFirst = button.GetBitmap().GetSafeHandle();
    button.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_NE(nullptr, button.GetBitmap().GetSafeHandle());
    // A different handle shows that the picture was loaded again and not merely kept.
    EXPECT_NE(hFirst, button.GetBitmap().GetSafeHandle());

    CBitmap bitmap;
    // The same CBitmap is used for both loads, so a failed one must leave it fit for the next.
    EXPECT_FALSE(LoadSysColorBitmap(bitmap, MAKEINTRESOURCE(0x7777)));
    EXPECT_TRUE(LoadSysColorBitmap(bitmap, MAKEINTRESOURCE(IDR_TEST_TOOLBAR)));
}
