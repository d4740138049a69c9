/*
 * Makes the stretched copy by selecting source and target into two memory contexts and blitting
 * between them. The target stays in a scoped handle until the copy has succeeded, so every early
 * return frees it.
 */
#include "classes/win32/gui/dialogs/gui_stretch_bitmap.h"

#include "kv_scoped_handle.h"

HBITMAP stretchBitmap(HBITMAP source, int width, int height, int stretchMode) {
    BITMAP from{};
    // GetObject fills in fewer bytes, or none, when the handle is not a bitmap.
    if (!source || width <= 0 || height <= 0 || ::GetObjectA(source, sizeof from, &from) < static_cast<int>(sizeof from))
        return nullptr;
    BITMAP to{};
    to.bmWidth = width;
    to.bmHeight = height;
    to.bmPlanes = from.bmPlanes;
    to.bmBitsPixel = from.bmBitsPixel;
    // Bytes in a row, rounded up to a whole 16-bit word: 5 pixels of 24 bits are 120 bits, (120 +
    // 15) / 16 = 8 words, so 16 bytes.
    to.bmWidthBytes = (width * from.bmBitsPixel + 15) / 16 * 2;
    KvScopedGdiObject<HBITMAP> target(::CreateBitmapIndirect(&to));
    if (!target) return nullptr;
    // Both contexts like the screen's.
    HDC display = ::CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    const KvScopedMemoryDC sourceDC(::CreateCompatibleDC(display));
    const KvScopedMemoryDC targetDC(::CreateCompatibleDC(display));
    if (display) ::DeleteDC(display);
    if (!sourceDC || !targetDC) return nullptr;
    HGDIOBJ oldSource = ::SelectObject(sourceDC.Get(), source);
    HGDIOBJ oldTarget = ::SelectObject(targetDC.Get(), target.Get());
    bool copied = false;
    if (oldSource && oldTarget) {
        ::SetStretchBltMode(targetDC.Get(), stretchMode);
        copied = ::StretchBlt(targetDC.Get(), 0, 0, width, height, sourceDC.Get(), 0, 0, from.bmWidth, from.bmHeight,
                              SRCCOPY) != FALSE;
    }
    // Both bitmaps leave their contexts before the contexts are deleted, as a bitmap can be
    // selected into only one context at a time and the caller must be able to use the result.
    if (oldSource) ::SelectObject(sourceDC.Get(), oldSource);
    if (oldTarget) ::SelectObject(targetDC.Get(), oldTarget);
    // A picture that could not be copied is no picture: nothing is handed out.
    return copied ? target.Release() : nullptr;
}
