// The desktop picture: it shows its bitmap resource, fits it with a pixel to spare on each
// side and stands in the middle of the desktop; a resource that does not load leaves the
// window as it was made, without a picture.
#include <gtest/gtest.h>

#include <windows.h>

#include "classes/win32/gui/bars/gui_bar_ids.h"
#include "classes/win32/gui/frames/gui_desktop_bitmap.h"

TEST(DesktopBitmap, ItShowsItsPictureInTheMiddleOfTheDesktop) {
    const struct Case {
        const char* name;
        UINT bitmapId;
        bool loads;
    } cases[] = {{"the bars' strip (192 x 15)", IDB_GUI_BAR_TOOLBAR, true}, {"no such bitmap", 9999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_Desktop_Bitmap picture(c.bitmapId);
        ASSERT_TRUE(picture.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE | SS_BITMAP, CRect(3, 4, 13, 24), nullptr, 0));
        CRect rect;
        picture.GetWindowRect(&rect);
        HGDIOBJ shown = reinterpret_cast<HGDIOBJ>(picture.SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
        if (c.loads) {
            ASSERT_NE(nullptr, picture.getBitmap());
            EXPECT_EQ(static_cast<HGDIOBJ>(picture.getBitmap()), shown);
            EXPECT_EQ(CSize(16 * GUI_BAR_IMAGE_COUNT + 2, 15 + 2), rect.Size());
            CRect desktop;
            ::GetWindowRect(::GetDesktopWindow(), &desktop);
            EXPECT_EQ(desktop.left + (desktop.Width() - rect.Width()) / 2, rect.left);
            EXPECT_EQ(desktop.top + (desktop.Height() - rect.Height()) / 2, rect.top);
        } else {
            EXPECT_EQ(nullptr, picture.getBitmap());
            EXPECT_EQ(nullptr, shown);
            EXPECT_EQ(CRect(3, 4, 13, 24), rect);
        }
        picture.DestroyWindow();
    }
}
