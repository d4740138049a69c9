// Bitmaps read from their bytes: where the header, masks, colour table and rows lie, refusals
// of headers that reach past the bytes (each bitmap placed right before a page that may not
// be read, so a read past its end faults), mutated bitmaps, and toolbar images turned into
// the system's button colours.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/mutation_fuzz.h"
#include "test_bitmap_ids.h"
#include "window_test_util.h"

namespace {

// Bytes whose end touches a page that may not be read.
class GuardedBytes {
public:
    // The data ends exactly where a no-access page begins, so reading one byte too many faults at
    // once instead of returning whatever lies next to it. In exchange, the start has whatever
    // alignment the size leaves it.
    explicit GuardedBytes(const std::string& bytes) : m_cb(bytes.size()) {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        const size_t cbPage = info.dwPageSize;
        // The size rounded up to whole pages, plus the guard page: with 4096-byte pages, 848 bytes
        // take 4096 + 4096 = 8192. Empty input rounds to 0 and leaves the guard page alone, so
        // Data() then points at a page where no byte can be read.
        m_cbPages = (bytes.size() + cbPage - 1) / cbPage * cbPage + cbPage;
        m_pBase = static_cast<BYTE*>(::VirtualAlloc(nullptr, m_cbPages, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old;
        ::VirtualProtect(m_pBase + m_cbPages - cbPage, cbPage, PAGE_NOACCESS, &old);
        // For those 848 bytes the offset is 8192 - 4096 - 848 = 3248; the slack lies in front of
        // the data, not behind it.
        m_pData = m_pBase + m_cbPages - cbPage - bytes.size();
        if (!bytes.empty()) std::memcpy(m_pData, bytes.data(), bytes.size());
    }
    // MEM_RELEASE needs the address VirtualAlloc returned and a size of 0, which is why the base
    // is kept apart from the data pointer.
    ~GuardedBytes() { ::VirtualFree(m_pBase, 0, MEM_RELEASE); }
    // A copy would release the same pages a second time.
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    const void* Data() const { return m_pData; }
    size_t Size() const { return m_cb; }

private:
    size_t m_cb;
    size_t m_cbPages = 0;
    BYTE* m_pBase = nullptr;
    BYTE* m_pData = nullptr;
};

// The case tables fill this by position, so moving a field shifts their values. A negative
// biHeight means the rows are stored top-down.
struct Header {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biBitCount = 0;
    DWORD biCompression = BI_RGB;
    DWORD biClrUsed = 0;
};

// A bitmap's bytes: the header, cbMiddle bytes (masks and table), cbRows bytes of rows.
std::string Dib(const Header& h, size_t cbMiddle, size_t cbRows) {
    // The header part is as long as biSize says, whether or not a BITMAPINFOHEADER fits: 12 keeps
    // its first 12 bytes, 108 leaves the 68 bytes behind it zero.
    std::string bytes(h.biSize, '\0');
    BITMAPINFOHEADER bih = {};
    bih.biSize = h.biSize;
    bih.biWidth = h.biWidth;
    bih.biHeight = h.biHeight;
    bih.biPlanes = 1;
    bih.biBitCount = h.biBitCount;
    bih.biCompression = h.biCompression;
    bih.biClrUsed = h.biClrUsed;
    std::memcpy(&bytes[0], &bih, std::min<size_t>(sizeof bih, bytes.size()));
    bytes += std::string(cbMiddle, '\x40');
    // As pixels, 0x11 is index 1 at 4 bits and index 17 at 8 bits, so even tables of 5 and 20
    // colours hold the colour the rows ask for.
    bytes += std::string(cbRows, '\x11');
    return bytes;
}

// Paints the bitmap into a memory bitmap, as the splash window paints its picture.
void Paint(const KvDibView& dib) {
    HDC hdc = ::CreateCompatibleDC(nullptr);
    HBITMAP hbm = ::CreateBitmap(64, 64, 1, 32, nullptr);
    // The former bitmap is selected again before the clean-up, as a bitmap still selected into a
    // DC cannot be deleted.
    HGDIOBJ hOld = ::SelectObject(hdc, hbm);
    ::StretchDIBits(hdc, 0, 0, dib.cx, dib.cy, 0, 0, dib.cx, dib.cy, dib.pBits,
                    reinterpret_cast<const BITMAPINFO*>(dib.pHeader), DIB_RGB_COLORS, SRCCOPY);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hbm);
    ::DeleteDC(hdc);
}

}  // namespace

TEST(Dib, ThePartsLieWhereTheBitmapFormatPutsThem) {
    struct Case {
        const char* name;
        Header h;
        size_t cbMiddle, cbRows;
        // The table may be shorter than the palette: 5 stored colours at 4 bits still give a
        // palette of 16. At 24 bits an optional table of 2 takes up 8 bytes but gives no palette.
        UINT nTable, nPalette;  // colour table entries; palette colours
        // Header, masks and table together: 40 + 12 = 52 when the masks follow a 40-byte header,
        // but 108 when the longer header already contains them.
        size_t cbBitsOffset;
    };
    // Rows: 41 pixels of 4 bits are 24 bytes, 40 of 8 bits 40, of 16 bits 80, of 24 bits 120.
    const Case cases[] = {
        {"4-bit, full table", {40, 41, 31, 4, BI_RGB, 0}, 16 * 4, 24 * 31, 16, 16, 40 + 64},
        {"4-bit, 5 colours used", {40, 41, 31, 4, BI_RGB, 5}, 5 * 4, 24 * 31, 5, 16, 40 + 20},
        {"8-bit, 20 colours used", {40, 40, 3, 8, BI_RGB, 20}, 20 * 4, 40 * 3, 20, 256, 40 + 80},
        {"8-bit, top-down", {40, 40, -3, 8, BI_RGB, 0}, 1024, 40 * 3, 256, 256, 40 + 1024},
        {"16-bit, masks after the header", {40, 40, 3, 16, BI_BITFIELDS, 0}, 12, 80 * 3, 0, 0, 52},
        {"16-bit, masks inside a longer header", {108, 40, 3, 16, BI_BITFIELDS, 0}, 0, 80 * 3, 0, 0, 108},
        {"16-bit, plain", {40, 40, 3, 16, BI_RGB, 0}, 0, 80 * 3, 0, 0, 40},
        {"24-bit, no table", {40, 40, 3, 24, BI_RGB, 0}, 0, 120 * 3, 0, 0, 40},
        {"24-bit, an optional table", {40, 40, 3, 24, BI_RGB, 2}, 8, 120 * 3, 2, 0, 48},
        {"colours used capped at 256", {40, 40, 3, 8, BI_RGB, 100000}, 1024, 40 * 3, 256, 256, 40 + 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GuardedBytes bytes(Dib(c.h, c.cbMiddle, c.cbRows));
        KvDibView dib;
        ASSERT_TRUE(KvParseDib(bytes.Data(), bytes.Size(), &dib));
        EXPECT_EQ(c.nTable, dib.nTableEntries);
        EXPECT_EQ(c.nPalette, dib.nPaletteColours);
        EXPECT_EQ(c.cbBitsOffset, static_cast<size_t>(dib.pBits - static_cast<const BYTE*>(bytes.Data())));
        // cbHeader covers everything in front of the rows, not biSize alone.
        EXPECT_EQ(c.cbBitsOffset, dib.cbHeader);
        EXPECT_EQ(c.cbRows, dib.cbBits);
        EXPECT_EQ(c.h.biWidth, dib.cx);
        // A top-down height of -3 comes out as 3; the direction stays in the header, which Paint
        // hands to StretchDIBits.
        EXPECT_EQ(c.h.biHeight < 0 ? -c.h.biHeight : c.h.biHeight, dib.cy);
        Paint(dib);
        // One byte short anywhere: refused.
        const std::string whole = Dib(c.h, c.cbMiddle, c.cbRows);
        const GuardedBytes shorter(whole.substr(0, whole.size() - 1));
        EXPECT_FALSE(KvParseDib(shorter.Data(), shorter.Size(), &dib));
    }
}

TEST(Dib, HeadersThatDoNotDescribeAPictureAreRefused) {
    struct Case {
        const char* name;
        Header h;
        size_t cbMiddle, cbRows;
    };
    // Some cases turn on arithmetic. The huge width needs one row of 12500 bytes and gets 20000,
    // so it is refused for its size and not for missing bytes. The huge height needs 0x40000000 *
    // 4 bytes, which wraps to 0 in 32 bits and would seem to fit. The last case would fit if its
    // 1000 colours were cut to the 16 that 4 bits can use; even 256 entries take 1024 bytes, more
    // than the 664 behind the header.
    const Case cases[] = {
        {"core header", {12, 4, 4, 24, BI_RGB, 0}, 0, 1000},
        {"header longer than the bytes", {4000, 4, 4, 24, BI_RGB, 0}, 0, 0},
        {"no width", {40, 0, 4, 24, BI_RGB, 0}, 0, 1000},
        {"negative width", {40, -4, 4, 24, BI_RGB, 0}, 0, 1000},
        {"no height", {40, 4, 0, 24, BI_RGB, 0}, 0, 1000},
        {"huge width", {40, 100000, 1, 1, BI_RGB, 0}, 8, 20000},
        {"huge height", {40, 1, 0x40000000, 1, BI_RGB, 0}, 8, 1000},
        {"unknown depth", {40, 4, 4, 7, BI_RGB, 0}, 0, 1000},
        {"compressed", {40, 4, 4, 8, BI_RLE8, 0}, 1024, 1000},
        {"masks on 8 bits", {40, 4, 4, 8, BI_BITFIELDS, 0}, 1024, 1000},
        {"rows past the end", {40, 40, 300, 8, BI_RGB, 0}, 1024, 40 * 30},
        {"table past the end", {40, 40, 30, 4, BI_RGB, 1000}, 64, 20 * 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GuardedBytes bytes(Dib(c.h, c.cbMiddle, c.cbRows));
        KvDibView dib;
        // A marker value: a refusal must leave the caller's view as it was.
        dib.cx = 4242;
        EXPECT_FALSE(KvParseDib(bytes.Data(), bytes.Size(), &dib));
        EXPECT_EQ(4242, dib.cx);  // untouched
    }
    KvDibView dib;
    // One byte less than a 40-byte header.
    const GuardedBytes tiny(std::string(39, '\x28'));
    EXPECT_FALSE(KvParseDib(tiny.Data(), tiny.Size(), &dib));
    // The size claims 100 bytes, so the null pointer itself has to be noticed.
    EXPECT_FALSE(KvParseDib(nullptr, 100, &dib));
}

TEST(Dib, MutatedBitmapsAreReadAndPaintedWithinTheirBytes) {
    const std::vector<std::string> corpus = {
        Dib({40, 41, 31, 4, BI_RGB, 0}, 64, 24 * 31),
        Dib({40, 40, 3, 8, BI_RGB, 20}, 80, 40 * 3),
        Dib({40, 40, 3, 16, BI_BITFIELDS, 0}, 12, 80 * 3),
        Dib({40, 8, -5, 24, BI_RGB, 0}, 0, 24 * 5),
    };
    kv_test::Fuzz_Options options;
    options.binary = true;
    options.rounds = 1500;
    EXPECT_TRUE(kv_test::SurvivesMutations(
        corpus,
        [](const std::string& mutant) -> ::testing::AssertionResult {
            const GuardedBytes bytes(mutant);
            KvDibView dib;
            // A refusal is a good outcome for a mutant; the test fails when a bitmap is accepted
            // with its rows outside the bytes.
            if (!KvParseDib(bytes.Data(), bytes.Size(), &dib)) return ::testing::AssertionSuccess();
            const BYTE* pBegin = static_cast<const BYTE*>(bytes.Data());
            // This comes before Paint, so a wrong view is reported as a failure rather than as a
            // fault inside the drawing call.
            if (dib.pBits < pBegin || dib.pBits + dib.cbBits > pBegin + bytes.Size())
                return ::testing::AssertionFailure() << "rows outside the bytes";
            // A bitmap taken is painted from its bytes alone.
            Paint(dib);
            return ::testing::AssertionSuccess();
        },
        options));
}

TEST(Dib, ToolbarImagesTakeTheSystemsButtonColours) {
    HINSTANCE hInst = ::GetModuleHandleA(nullptr);
    HRSRC hRsrc = ::FindResourceA(hInst, MAKEINTRESOURCEA(IDB_TEST_TOOLBAR_IMAGES), RT_BITMAP);
    ASSERT_NE(nullptr, hRsrc);
    HBITMAP hbm = AfxLoadSysColorBitmap(hInst, hRsrc);
    ASSERT_NE(nullptr, hbm);
    BITMAP bm = {};
    ASSERT_TRUE(::GetObjectA(hbm, sizeof bm, &bm));
    EXPECT_EQ(9 * 16, bm.bmWidth);
    EXPECT_EQ(15, bm.bmHeight);
    HDC hdc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hdc, hbm);
    // Drawn by tools/images/draw_images.py: the background is light grey, the first image a
    // white page with a black outline, the second a yellow folder.
    struct Case {
        const char* name;
        int x, y;
        COLORREF clr;
    };
    // The expected colours are asked of the system at run time, so the test holds under any colour
    // scheme. The yellow pixel is at x = 16 + 5 = 21, in the second image, and shows that other
    // colours are not mapped.
    const Case cases[] = {
        {"light grey: the button face", 0, 0, ::GetSysColor(COLOR_BTNFACE)},
        {"black: the button text", 3, 5, ::GetSysColor(COLOR_BTNTEXT)},
        {"white: the highlight", 5, 5, ::GetSysColor(COLOR_BTNHIGHLIGHT)},
        {"yellow stays", 16 + 5, 8, RGB(255, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.clr, ::GetPixel(hdc, c.x, c.y));
    }
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::DeleteObject(hbm);
    // Without a resource the result is null.
    EXPECT_EQ(nullptr, AfxLoadSysColorBitmap(hInst, nullptr));
}
