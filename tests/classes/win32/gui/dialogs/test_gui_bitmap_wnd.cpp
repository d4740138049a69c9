// Pictures: a bitmap window paints its picture centred (a larger picture is cut evenly on
// both sides), with the picture's own colours as its palette on a palette display and a
// halftone palette for a picture of more than 256 colours; stretchBitmap copies a bitmap to
// another size pixel for pixel, and hands out nothing for what is no bitmap.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "classes/win32/gui/dialogs/gui_bitmap_wnd.h"
#include "classes/win32/gui/dialogs/gui_stretch_bitmap.h"
#include "test_gui_ids.h"

namespace {

// Checks painting and scaling by reading single pixels back and comparing them with exact solid
// colours. The painting test draws through a window object straight onto an in-memory canvas,
// while the scaling tests build a small bitmap, pass it to stretchBitmap and read the result in
// the same row order. The palette test compares entries one by one with the picture's colour table
// or with the system's halftone palette. GDI handles are raw here, so whoever makes or receives
// one deletes it, after it has been selected out of its device context.
constexpr COLORREF kRed = RGB(255, 0, 0), kLime = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0),
                   kWhite = RGB(255, 255, 255);

// A 32-bit picture of the given size on a memory context, filled white.
class Canvas {
public:
    Canvas(int width, int height) : m_dc(::CreateCompatibleDC(nullptr)) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height stores the rows top to bottom.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        // With 32 bits a pixel the colours come back exactly as painted, whatever the depth of the
        // screen.
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The previous object is kept because a bitmap must not be deleted while it is selected;
        // the destructor puts the old one back first.
        m_old = ::SelectObject(m_dc, m_bitmap);
        RECT all = {0, 0, width, height};
        ::FillRect(m_dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    // A copy would delete the same handles a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return m_dc; }
    COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }

private:
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

struct Scoped_Resources {
    // Points the window's picture lookup at the running executable, whose resources hold the test
    // pictures.
    Scoped_Resources() : scope(Gui_Bitmap_Wnd::ResourceModuleHook(), ::GetModuleHandleA(nullptr)) {}
    Osc_Hook_Scope<HMODULE> scope;
};

}  // namespace

TEST(BitmapWnd, ThePictureIsPaintedCentredWithOrWithoutAPaletteDisplay) {
    Scoped_Resources resources;
    struct Case {
        const char* name;
        UINT picture;
        int width, height;  // of the client area
        bool palette;
    } cases[] = {
        {"256 colours, room around", IDB_GT_QUARTERS_8BIT, 100, 80, false},
        {"256 colours on a palette display", IDB_GT_QUARTERS_8BIT, 100, 80, true},
        {"24 bits on a palette display, odd room", IDB_GT_QUARTERS_24BIT, 101, 81, true},
        {"larger than the client area", IDB_GT_QUARTERS_8BIT, 30, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(c.width, c.height);
        Gui_Bitmap_Wnd window(c.picture, false);
        // The area and the palette choice are passed in, so the palette cases do not depend on the
        // display the test runs on.
        window.paint(canvas.dc(), CRect(0, 0, c.width, c.height), c.palette);
        // The picture is 40 by 30: red, lime / blue, yellow quarters; its corner lies half
        // the spare room in, rounded towards zero.
        const int left = (c.width - 40) / 2, top = (c.height - 30) / 2;
        // Two opposite corners of each 20 by 15 quarter, so a picture that is off by a single
        // pixel shows up as a wrong colour.
        struct Probe {
            int x, y;  // in the picture
            COLORREF colour;
        } probes[] = {{0, 0, kRed}, {19, 14, kRed}, {20, 0, kLime}, {39, 14, kLime},
                      {0, 15, kBlue}, {19, 29, kBlue}, {20, 15, kYellow}, {39, 29, kYellow}};
        for (const Probe& probe : probes) {
            const int x = left + probe.x, y = top + probe.y;
            // Skips probes that are cut off. In the 30 by 20 case left and top are both -5, so
            // only 19,14 (at 14,9) and 20,15 (at 15,10) remain.
            if (x < 0 || y < 0 || x >= c.width || y >= c.height) continue;
            EXPECT_EQ(probe.colour, canvas.At(x, y)) << "at " << x << "," << y;
        }
        // The pixels just outside the four edges must be white, as the canvas was at the start.
        // For 100 by 80 the corner is at 30,25, so these are 29,25 and 70,54, then 30,24 and
        // 69,55.
        if (left > 0) {
            EXPECT_EQ(kWhite, canvas.At(left - 1, top));
            EXPECT_EQ(kWhite, canvas.At(left + 40, top + 29));
            EXPECT_EQ(kWhite, canvas.At(left, top - 1));
            EXPECT_EQ(kWhite, canvas.At(left + 39, top + 30));
        } else {
            // Cut evenly: 5 columns and 5 rows off each side.
            EXPECT_EQ(kRed, canvas.At(0, 0));
            // Lime begins at picture column 20, which lands on 20 - 5 = 15; column 14 is still
            // red.
            EXPECT_EQ(kLime, canvas.At(15, 0));
            EXPECT_EQ(kRed, canvas.At(14, 0));
            // The last visible pixel is 34,24 of the picture, inside the yellow quarter.
            EXPECT_EQ(kYellow, canvas.At(29, 19));
        }
    }
}

TEST(BitmapWnd, APictureOfAtMost256ColoursBringsItsOwnPaletteAndALargerOneAHalftonePalette) {
    HDC screen = ::GetDC(nullptr);
    // LR_CREATEDIBSECTION keeps the picture's own colour format instead of converting it to the
    // screen's, and reading a colour table below needs a DIB section.
    HBITMAP eightBits = static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr),
                                                          MAKEINTRESOURCEA(IDB_GT_QUARTERS_8BIT), IMAGE_BITMAP, 0, 0,
                                                          LR_CREATEDIBSECTION));
    HBITMAP manyColours = static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr),
                                                            MAKEINTRESOURCEA(IDB_GT_QUARTERS_24BIT), IMAGE_BITMAP, 0,
                                                            0, LR_CREATEDIBSECTION));
    ASSERT_NE(nullptr, eightBits);
    ASSERT_NE(nullptr, manyColours);

    // The picture's own colour table, read here.
    HDC memory = ::CreateCompatibleDC(screen);
    // GetDIBColorTable reads from the bitmap selected into the context, so the bitmap is selected
    // just for that call.
    HGDIOBJ old = ::SelectObject(memory, eightBits);
    RGBQUAD table[256] = {};
    const UINT colours = ::GetDIBColorTable(memory, 0, 256, table);
    ::SelectObject(memory, old);
    ASSERT_EQ(256u, colours);
    HPALETTE own = Gui_Bitmap_Wnd::PaletteFor(screen, eightBits);
    ASSERT_NE(nullptr, own);
    PALETTEENTRY entries[256] = {};
    ASSERT_EQ(256u, ::GetPaletteEntries(own, 0, 256, entries));
    // The order counts as well as the colours, since an 8-bit pixel is an index into this table.
    for (UINT i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].rgbRed, entries[i].peRed);
        EXPECT_EQ(table[i].rgbGreen, entries[i].peGreen);
        EXPECT_EQ(table[i].rgbBlue, entries[i].peBlue);
        EXPECT_EQ(0, entries[i].peFlags);
    }

    HPALETTE halftone = Gui_Bitmap_Wnd::PaletteFor(screen, manyColours);
    // The reference is made for the same screen context, so the test needs no fixed list of
    // halftone colours.
    HPALETTE expected = ::CreateHalftonePalette(screen);
    ASSERT_NE(nullptr, halftone);
    // Without a buffer, GetPaletteEntries returns the number of entries; equal counts are required
    // before the vectors are filled and compared.
    const UINT count = ::GetPaletteEntries(expected, 0, 0, nullptr);
    ASSERT_EQ(count, ::GetPaletteEntries(halftone, 0, 0, nullptr));
    std::vector<PALETTEENTRY> got(count), want(count);
    ::GetPaletteEntries(halftone, 0, count, got.data());
    ::GetPaletteEntries(expected, 0, count, want.data());
    for (UINT i = 0; i < count; ++i) {
        EXPECT_EQ(want[i].peRed, got[i].peRed) << i;
        EXPECT_EQ(want[i].peGreen, got[i].peGreen) << i;
        EXPECT_EQ(want[i].peBlue, got[i].peBlue) << i;
    }
    // The palettes from PaletteFor are deleted here too, as the caller's own.
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(own), static_cast<HGDIOBJ>(halftone), static_cast<HGDIOBJ>(expected),
                           static_cast<HGDIOBJ>(eightBits), static_cast<HGDIOBJ>(manyColours)})
        ::DeleteObject(object);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

namespace {

// A bitmap like the screen's of the given pixels (rows top to bottom).
HBITMAP ScreenBitmap(int width, int height, const std::vector<COLORREF>& pixels) {
    HDC screen = ::GetDC(nullptr);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and
    // would yield a monochrome one.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // Pixel x,y is taken from index y * width + x, so in a 2 by 2 bitmap 1,1 is the fourth colour.
    // The vector must hold width * height entries.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ::SetPixel(memory, x, y, pixels[static_cast<size_t>(y * width + x)]);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    // The caller owns the bitmap, which is already selected out and free to be used in another
    // context.
    return bitmap;
}

// Returns the pixels row by row from the top, the order ScreenBitmap takes them in. The bitmap
// must not be selected into another context at the time.
std::vector<COLORREF> PixelsOf(HBITMAP bitmap, int width, int height) {
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(::GetPixel(memory, x, y));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return pixels;
}

}  // namespace

TEST(StretchBitmap, TheCopyHasTheNewSizeAndTheSourcesPixelsScaled) {
    // Two by two: red, lime / blue, yellow.
    HBITMAP source = ScreenBitmap(2, 2, {kRed, kLime, kBlue, kYellow});
    BITMAP from = {};
    ASSERT_EQ(static_cast<int>(sizeof from), ::GetObjectA(source, sizeof from, &from));

    // COLORONCOLOR repeats or drops pixels without blending, so exact colours can be expected.
    // From 2 by 2 to 4 by 6, each source pixel becomes a block 2 wide and 3 high.
    HBITMAP larger = stretchBitmap(source, 4, 6, COLORONCOLOR);
    ASSERT_NE(nullptr, larger);
    BITMAP to = {};
    ASSERT_EQ(static_cast<int>(sizeof to), ::GetObjectA(larger, sizeof to, &to));
    EXPECT_EQ(4, to.bmWidth);
    EXPECT_EQ(6, to.bmHeight);
    EXPECT_EQ(from.bmBitsPixel, to.bmBitsPixel);
    EXPECT_EQ(from.bmPlanes, to.bmPlanes);
    // Bitmap rows are padded to whole 16-bit words: at 32 bits a pixel, (4 * 32 + 15) / 16 * 2 =
    // 16 bytes.
    EXPECT_EQ((4 * from.bmBitsPixel + 15) / 16 * 2, to.bmWidthBytes);
    const std::vector<COLORREF> expected = {kRed,  kRed,  kLime,   kLime,    //
                                            kRed,  kRed,  kLime,   kLime,    //
                                            kRed,  kRed,  kLime,   kLime,    //
                                            kBlue, kBlue, kYellow, kYellow,  //
                                            kBlue, kBlue, kYellow, kYellow,  //
                                            kBlue, kBlue, kYellow, kYellow};
    EXPECT_EQ(expected, PixelsOf(larger, 4, 6));

    // Shrunk to one pixel a row: the first column of each row is kept.
    HBITMAP narrow = stretchBitmap(source, 1, 2, COLORONCOLOR);
    ASSERT_NE(nullptr, narrow);
    EXPECT_EQ((std::vector<COLORREF>{kRed, kBlue}), PixelsOf(narrow, 1, 2));

    for (HBITMAP bitmap : {source, larger, narrow}) ::DeleteObject(bitmap);
}

// Covers a null handle, a zero width, a negative height and a handle of another kind; each must
// give null rather than a bitmap.
TEST(StretchBitmap, NothingIsHandedOutForWhatIsNoBitmapOrNoSize) {
    HBITMAP source = ScreenBitmap(2, 2, {kRed, kLime, kBlue, kYellow});
    EXPECT_EQ(nullptr, stretchBitmap(nullptr, 4, 4, COLORONCOLOR));
    EXPECT_EQ(nullptr, stretchBitmap(source, 0, 4, COLORONCOLOR));
    EXPECT_EQ(nullptr, stretchBitmap(source, 4, -1, COLORONCOLOR));
    // A brush is a valid GDI object, so a check for null alone would let it through.
    HBRUSH notABitmap = ::CreateSolidBrush(kRed);
    EXPECT_EQ(nullptr, stretchBitmap(reinterpret_cast<HBITMAP>(notABitmap), 4, 4, COLORONCOLOR));
    ::DeleteObject(notABitmap);
    ::DeleteObject(source);
}
