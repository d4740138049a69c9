// The image list: icons added as overlay images and taken out with an overlay (checked on the
// pixels of the icon drawn), and lists it does not own (the shell's system image list) only
// let go, never destroyed.
#include <gtest/gtest.h>

#include "classes/win32/gui/lists/gui_image_list.h"

#include <shellapi.h>

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);

// A 16 x 16 icon: the whole square in one colour, or (corner) only the bottom-left 6 x 6 and
// the rest transparent.
HICON MakeIcon(COLORREF clr, bool corner) {
    HDC hdcScreen = ::GetDC(nullptr);
    HDC hdc = ::CreateCompatibleDC(hdcScreen);
    HBITMAP hbmColour = ::CreateCompatibleBitmap(hdcScreen, 16, 16);
    HBITMAP hbmMask = ::CreateBitmap(16, 16, 1, 1, nullptr);
    HGDIOBJ hOld = ::SelectObject(hdc, hbmColour);
    RECT all = {0, 0, 16, 16}, part = {0, 10, 6, 16};
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    HBRUSH brush = ::CreateSolidBrush(clr);
    ::FillRect(hdc, &all, corner ? black : brush);
    if (corner) ::FillRect(hdc, &part, brush);
    // The mask: white (1) where the icon is transparent.
    ::SelectObject(hdc, hbmMask);
    ::FillRect(hdc, &all, corner ? white : black);
    if (corner) ::FillRect(hdc, &part, black);
    ::SelectObject(hdc, hOld);
    ICONINFO info = {TRUE, 0, 0, hbmMask, hbmColour};
    HICON hIcon = ::CreateIconIndirect(&info);
    ::DeleteObject(brush);
    ::DeleteObject(hbmColour);
    ::DeleteObject(hbmMask);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hdcScreen);
    return hIcon;
}

// The colour at (x, y) of something drawn on a white 16 x 16 square.
template <class Draw>
COLORREF PixelOfDrawing(Draw draw, int x, int y) {
    HDC hdcScreen = ::GetDC(nullptr);
    HDC hdc = ::CreateCompatibleDC(hdcScreen);
    HBITMAP hbm = ::CreateCompatibleBitmap(hdcScreen, 16, 16);
    HGDIOBJ hOld = ::SelectObject(hdc, hbm);
    RECT all = {0, 0, 16, 16};
    ::FillRect(hdc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    draw(hdc);
    const COLORREF clr = ::GetPixel(hdc, x, y);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hbm);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hdcScreen);
    return clr;
}

COLORREF PixelOf(HICON hIcon, int x, int y) {
    return PixelOfDrawing([&](HDC hdc) { ::DrawIconEx(hdc, 0, 0, hIcon, 16, 16, 0, nullptr, DI_NORMAL); }, x, y);
}

// Image nImage of the list drawn as list controls draw it, with overlay image nOverlay.
COLORREF PixelOf(const CImageList& list, int nImage, int nOverlay, int x, int y) {
    return PixelOfDrawing(
        [&](HDC hdc) { ::ImageList_Draw(list.GetSafeHandle(), nImage, hdc, 0, 0, ILD_NORMAL | INDEXTOOVERLAYMASK(nOverlay)); },
        x, y);
}

// The shell's list of small system icons (not ours to destroy).
HIMAGELIST SystemImageList() {
    SHFILEINFOA info = {};
    return reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

}  // namespace

TEST(GuiImageList, AnIconAddedAsAnOverlayDrawsOverAnotherImage) {
    Gui_Image_List list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
    HICON hRed = MakeIcon(kRed, false), hCorner = MakeIcon(kBlue, true);
    EXPECT_EQ(0, list.addIcon(hRed, 0));
    EXPECT_EQ(1, list.addIcon(hCorner, 1));  // overlay image 1
    EXPECT_EQ(2, list.GetImageCount());

    // Drawn with overlay 1 (as list controls draw their items): blue in the overlay's
    // corner, red elsewhere; without it, all red.
    EXPECT_EQ(kBlue, PixelOf(list, 0, 1, 2, 13));
    EXPECT_EQ(kRed, PixelOf(list, 0, 1, 12, 2));
    EXPECT_EQ(kRed, PixelOf(list, 0, 0, 2, 13));

    // Taken out as an icon. Wine's ImageList_GetIcon draws no overlay into the icon it makes
    // (Windows' does), so here the icon with overlay 1 shows the image alone.
    HICON hPlain = list.getIcon(0, 0);
    ASSERT_NE(nullptr, hPlain);
    EXPECT_EQ(kRed, PixelOf(hPlain, 2, 13));
    EXPECT_EQ(kRed, PixelOf(hPlain, 12, 2));
    HICON hOverlaid = list.getIcon(0, 1);
    ASSERT_NE(nullptr, hOverlaid);
    EXPECT_EQ(kRed, PixelOf(hOverlaid, 12, 2));
    HICON hCornerAlone = list.getIcon(1, 0);
    ASSERT_NE(nullptr, hCornerAlone);
    EXPECT_EQ(kBlue, PixelOf(hCornerAlone, 2, 13));
    EXPECT_EQ(kWhite, PixelOf(hCornerAlone, 12, 2));  // transparent
    // An icon that cannot be added.
    EXPECT_LT(list.addIcon(nullptr, 2), 0);
    ::DestroyIcon(hRed);
    ::DestroyIcon(hCorner);
    ::DestroyIcon(hPlain);
    ::DestroyIcon(hOverlaid);
    ::DestroyIcon(hCornerAlone);
}

TEST(GuiImageList, RemoveAllEmptiesOnlyAListItOwns) {
    Gui_Image_List list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
    HICON hRed = MakeIcon(kRed, false);
    for (int i = 0; i < 3; ++i) list.addIcon(hRed, 0);
    EXPECT_TRUE(list.removeAll());
    EXPECT_EQ(0, list.GetImageCount());

    HIMAGELIST hSystem = SystemImageList();
    ASSERT_NE(nullptr, hSystem);
    const int nSystem = ::ImageList_GetImageCount(hSystem);
    ASSERT_GT(nSystem, 0);
    Gui_Image_List shell;
    ASSERT_TRUE(shell.attachHandle(hSystem, false));
    EXPECT_FALSE(shell.removeAll());
    EXPECT_EQ(nSystem, ::ImageList_GetImageCount(hSystem));
    ::DestroyIcon(hRed);
}

TEST(GuiImageList, TheSystemListAttachedAsNotOwnedOutlivesTheObject) {
    HIMAGELIST hSystem = SystemImageList();
    ASSERT_NE(nullptr, hSystem);
    const int nSystem = ::ImageList_GetImageCount(hSystem);
    {
        Gui_Image_List shell;
        EXPECT_TRUE(shell.attachHandle(hSystem, false));
        EXPECT_EQ(hSystem, shell.GetSafeHandle());
        EXPECT_FALSE(shell.ownsList());
        // The same list again: nothing else changes.
        EXPECT_TRUE(shell.attachHandle(hSystem, false));
    }
    // Still a list, with its images.
    EXPECT_EQ(nSystem, ::ImageList_GetImageCount(hSystem));
    IMAGEINFO info = {};
    EXPECT_TRUE(::ImageList_GetImageInfo(hSystem, 0, &info));
}

TEST(GuiImageList, TakingAnotherListReleasesTheOldOneAsItWasTaken) {
    HIMAGELIST hSystem = SystemImageList();
    ASSERT_NE(nullptr, hSystem);
    const int nSystem = ::ImageList_GetImageCount(hSystem);
    HIMAGELIST hOwn = ::ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
    ASSERT_NE(nullptr, hOwn);
    {
        Gui_Image_List list;
        // Taken as not owned, then replaced by an owned one: the system list is only let go.
        ASSERT_TRUE(list.attachHandle(hSystem, false));
        ASSERT_TRUE(list.attachHandle(hOwn, true));
        EXPECT_EQ(nSystem, ::ImageList_GetImageCount(hSystem));
        EXPECT_EQ(hOwn, list.GetSafeHandle());
        // The system list takes the owned one's place again (which goes with it) ...
        ASSERT_TRUE(list.attachHandle(hSystem, false));
        EXPECT_EQ(hSystem, list.GetSafeHandle());
        EXPECT_FALSE(list.ownsList());
    }
    // ... and the object going leaves the system list alone.
    EXPECT_EQ(nSystem, ::ImageList_GetImageCount(hSystem));
}
