// CImageList: images added, drawn and removed, and the drag-image functions.
#include <gtest/gtest.h>

#include <afxcmn.h>

namespace {

// A 16 x 16 bitmap of one colour.
void MakeSquare(CBitmap& bitmap, COLORREF colour) {
    // The DC comes from GetDC, so it must go back through ReleaseDC; Detach takes it out of the
    // CDC first, whose destructor would otherwise delete it.
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    // Made compatible with the screen rather than with the memory DC, which starts with a 1 x 1
    // monochrome bitmap and would give a monochrome square.
    bitmap.CreateCompatibleBitmap(&screen, 16, 16);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 16, 16, colour);
    // The bitmap must be out of the DC before an image list can take its pixels.
    memory.SelectObject(old);
    ::ReleaseDC(nullptr, screen.Detach());
}

}  // namespace

TEST(ImageList, ImagesAreAddedDrawnAndRemoved) {
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
    EXPECT_FALSE(list.Create(16, 16, ILC_COLOR24, 1, 1)) << "it holds a list already";
    CBitmap red, blue;
    MakeSquare(red, RGB(255, 0, 0));
    MakeSquare(blue, RGB(0, 0, 255));
    // Green is the mask colour and occurs in neither square, so no pixel turns transparent.
    EXPECT_EQ(0, list.Add(&red, RGB(0, 255, 0)));
    EXPECT_EQ(1, list.Add(&blue, RGB(0, 255, 0)));
    EXPECT_EQ(2, list.GetImageCount());

    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&screen, 16, 16);
    CBitmap* old = memory.SelectObject(&canvas);
    memory.FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
    ASSERT_TRUE(list.Draw(&memory, 1, CPoint(0, 0), ILD_NORMAL));
    // The canvas was filled white, so blue at its middle proves that image 1 was drawn, not image
    // 0 or nothing.
    EXPECT_EQ(RGB(0, 0, 255), memory.GetPixel(8, 8));
    memory.SelectObject(old);
    ::ReleaseDC(nullptr, screen.Detach());

    HICON icon = list.ExtractIcon(0);
    ASSERT_NE(nullptr, icon);
    // An icon is appended like a bitmap: index 2, three images. Removing index 0 leaves two, and
    // index -1 removes all that are left.
    EXPECT_EQ(2, list.Add(icon));
    ::DestroyIcon(icon);
    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(2, list.GetImageCount());
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(0, list.GetImageCount());

    HIMAGELIST handle = list.Detach();
    EXPECT_EQ(nullptr, list.GetSafeHandle());
    // Attaching the detached handle makes the object its owner again, so the first delete destroys
    // the list and the second finds none.
    EXPECT_TRUE(list.Attach(handle));
    EXPECT_TRUE(list.DeleteImageList());
    EXPECT_FALSE(list.DeleteImageList());
}

TEST(ImageList, OneImageIsDraggedOverTheScreen) {
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
    CBitmap red;
    MakeSquare(red, RGB(255, 0, 0));
    ASSERT_EQ(0, list.Add(&red, RGB(0, 255, 0)));
    // The hot spot (8, 8) is the centre of the 16 x 16 image.
    ASSERT_TRUE(list.BeginDrag(0, CPoint(8, 8)));
    // A null window stands for the whole screen, so the points are screen coordinates.
    EXPECT_TRUE(CImageList::DragEnter(nullptr, CPoint(100, 100)));
    EXPECT_TRUE(CImageList::DragMove(CPoint(120, 110)));
    EXPECT_TRUE(CImageList::DragShowNolock(FALSE));
    EXPECT_TRUE(CImageList::DragLeave(nullptr));
    CImageList::EndDrag();
    EXPECT_FALSE(CImageList::DragMove(CPoint(1, 1))) << "no drag after its end";
}
