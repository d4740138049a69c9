/*
 * Loads a bitmap resource at every paint, draws it centred and frees it again, so no GDI object is
 * kept between paints. OnPaint gathers the context, the client area and the display's palette
 * ability and passes them to paint, which can therefore draw on another context too. PaletteFor is
 * used only when the display has a palette.
 */
#include "classes/win32/gui/dialogs/gui_bitmap_wnd.h"

#include <vector>

#include "kv_scoped_handle.h"

namespace {

Osc_Hook<HMODULE> g_bitmapResourceModule;

// Load flags: a DIB section, and for a transparent picture its greys mapped to the system's
// three-dimensional colours and its first pixel's colour to the window's.
constexpr UINT kLoadOpaque = LR_CREATEDIBSECTION;
constexpr UINT kLoadTransparent = LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT;

}  // namespace

HPALETTE Gui_Bitmap_Wnd::PaletteFor(HDC paint, HBITMAP bitmap) {
    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION only for a DIB section; another bitmap gives a smaller
    // size and has no colour table to read.
    if (::GetObjectA(bitmap, sizeof(section), &section) != sizeof(section)) return ::CreateHalftonePalette(paint);
    const BITMAPINFOHEADER& header = section.dsBmih;
    // A biClrUsed of 0 means the full table of the depth: 4 bits give 16 colours, 8 bits give 256,
    // while 16 bits give 65,536 and so end at the halftone palette.
    const DWORD colours = header.biClrUsed ? header.biClrUsed
                                           : (header.biBitCount <= 16 ? (1u << header.biBitCount) : 0x1000000u);
    if (colours > 256) return ::CreateHalftonePalette(paint);
    const KvScopedMemoryDC memory(::CreateCompatibleDC(paint));
    if (!memory) return ::CreateHalftonePalette(paint);
    // GetDIBColorTable reads from the bitmap selected in a context, hence the memory context.
    HGDIOBJ old = ::SelectObject(memory.Get(), bitmap);
    RGBQUAD table[256] = {};
    const UINT read = ::GetDIBColorTable(memory.Get(), 0, colours, table);
    ::SelectObject(memory.Get(), old);
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256);
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    // When no colours were read, one entry remains, black because the vector starts zeroed; a
    // palette needs at least one.
    palette->palNumEntries = static_cast<WORD>(read ? read : 1);
    for (UINT i = 0; i < read; ++i) {
        palette->palPalEntry[i].peRed = table[i].rgbRed;
        palette->palPalEntry[i].peGreen = table[i].rgbGreen;
        palette->palPalEntry[i].peBlue = table[i].rgbBlue;
        palette->palPalEntry[i].peFlags = 0;
    }
    return ::CreatePalette(palette);
}

BEGIN_MESSAGE_MAP(Gui_Bitmap_Wnd, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

Gui_Bitmap_Wnd::Gui_Bitmap_Wnd(UINT bitmapId, bool transparent)
    : m_bitmapId(static_cast<WORD>(bitmapId)), m_transparent(transparent) {}

Osc_Hook<HMODULE>& Gui_Bitmap_Wnd::ResourceModuleHook() { return g_bitmapResourceModule; }

CPoint Gui_Bitmap_Wnd::CentredOrigin(const CSize& client, const CSize& picture) {
    // A client width of 100 and a picture width of 40 give x = 30; a picture width of 103 gives -3
    // / 2 = -1.
    return CPoint((client.cx - picture.cx) / 2, (client.cy - picture.cy) / 2);
}

void Gui_Bitmap_Wnd::OnPaint() {
    // CPaintDC validates the window's update region, so WM_PAINT does not come back at once even
    // when paint draws nothing.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    HDC paintDC = dc.GetSafeHdc();
    paint(paintDC, client, (::GetDeviceCaps(paintDC, RASTERCAPS) & RC_PALETTE) != 0);
}

void Gui_Bitmap_Wnd::paint(HDC paint, const CRect& client, bool displayHasPalette) {
    HMODULE module = g_bitmapResourceModule.Get();
    if (!module) module = ::GetModuleHandleA(nullptr);
    const KvScopedGdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(
        ::LoadImageA(module, MAKEINTRESOURCEA(m_bitmapId), IMAGE_BITMAP, 0, 0,
                     m_transparent ? kLoadTransparent : kLoadOpaque)));
    if (!bitmap) return;

    // Declared outside the block so that the palette outlives the blit and is deleted only after
    // the old one has been selected back.
    KvScopedGdiObject<HPALETTE> palette;
    HPALETTE oldPalette = nullptr;
    if (displayHasPalette) {
        palette.Reset(PaletteFor(paint, bitmap.Get()));
        if (palette) {
            oldPalette = ::SelectPalette(paint, palette.Get(), FALSE);
            ::RealizePalette(paint);
        }
    }

    BITMAP info{};
    ::GetObjectA(bitmap.Get(), sizeof(info), &info);
    const CPoint origin = CentredOrigin(CSize(client.Width(), client.Height()), CSize(info.bmWidth, info.bmHeight));
    const KvScopedMemoryDC memory(::CreateCompatibleDC(paint));
    if (memory) {
        HGDIOBJ old = ::SelectObject(memory.Get(), bitmap.Get());
        ::BitBlt(paint, origin.x, origin.y, info.bmWidth, info.bmHeight, memory.Get(), 0, 0, SRCCOPY);
        ::SelectObject(memory.Get(), old);
    }
    if (oldPalette) ::SelectPalette(paint, oldPalette, FALSE);
}
