// Saves what the screen shows under a rectangle as a 24-bit BMP, for the pictures the
// toolkit's screen tests keep as artifacts; it also counts the colours seen, so that a blank
// capture (nothing drawn) can be told apart.
#pragma once

#include <afxwin.h>

#include <cstdio>
#include <set>
#include <vector>

namespace kv_test {

// The screen under rect as a bottom-up 24-bit BMP; false when it cannot be read.
inline bool SaveScreen(const CRect& rect, const char* pszPath, size_t* pnColours) {
    HDC hdcScreen = ::GetDC(nullptr);
    HDC hdcMem = ::CreateCompatibleDC(hdcScreen);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = rect.Width();
    bmi.bmiHeader.biHeight = rect.Height();
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hbm = ::CreateDIBSection(hdcScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    bool bOk = hbm && pBits;
    if (bOk) {
        HGDIOBJ hOld = ::SelectObject(hdcMem, hbm);
        bOk = ::BitBlt(hdcMem, 0, 0, rect.Width(), rect.Height(), hdcScreen, rect.left, rect.top, SRCCOPY) != FALSE;
        ::GdiFlush();
        ::SelectObject(hdcMem, hOld);
    }
    const DWORD cbRow = (static_cast<DWORD>(rect.Width()) * 3 + 3) & ~3u;
    const DWORD cbImage = cbRow * static_cast<DWORD>(rect.Height());
    if (bOk) {
        std::set<DWORD> colours;
        const BYTE* p = static_cast<const BYTE*>(pBits);
        for (DWORD i = 0; i + 2 < cbImage && colours.size() < 64; i += 3) colours.insert(p[i] | p[i + 1] << 8 | p[i + 2] << 16);
        *pnColours = colours.size();
        BITMAPFILEHEADER bf = {};
        bf.bfType = 0x4D42;
        bf.bfOffBits = sizeof bf + sizeof bmi.bmiHeader;
        bf.bfSize = bf.bfOffBits + cbImage;
        FILE* file = std::fopen(pszPath, "wb");
        bOk = file && std::fwrite(&bf, sizeof bf, 1, file) == 1 &&
              std::fwrite(&bmi.bmiHeader, sizeof bmi.bmiHeader, 1, file) == 1 && std::fwrite(pBits, cbImage, 1, file) == 1;
        if (file) bOk = std::fclose(file) == 0 && bOk;
    }
    if (hbm) ::DeleteObject(hbm);
    ::DeleteDC(hdcMem);
    ::ReleaseDC(nullptr, hdcScreen);
    return bOk;
}

// The screen under rect as pixels (0x00RRGGBB), rows from the top; empty when it cannot be
// read. For pictures that check what they show.
inline std::vector<DWORD> ReadScreen(const CRect& rect) {
    std::vector<DWORD> pixels;
    HDC hdcScreen = ::GetDC(nullptr);
    HDC hdcMem = ::CreateCompatibleDC(hdcScreen);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = rect.Width();
    bmi.bmiHeader.biHeight = -rect.Height();
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hbm = ::CreateDIBSection(hdcScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hbm && pBits) {
        HGDIOBJ hOld = ::SelectObject(hdcMem, hbm);
        if (::BitBlt(hdcMem, 0, 0, rect.Width(), rect.Height(), hdcScreen, rect.left, rect.top, SRCCOPY)) {
            ::GdiFlush();
            const DWORD* p = static_cast<const DWORD*>(pBits);
            pixels.assign(p, p + static_cast<size_t>(rect.Width()) * rect.Height());
            for (DWORD& v : pixels) v &= 0xFFFFFF;
        }
        ::SelectObject(hdcMem, hOld);
    }
    if (hbm) ::DeleteObject(hbm);
    ::DeleteDC(hdcMem);
    ::ReleaseDC(nullptr, hdcScreen);
    return pixels;
}

// How many pixels of area (screen coordinates, inside rectShot) have the colour.
inline int CountColour(const std::vector<DWORD>& pixels, const CRect& rectShot, const CRect& area, COLORREF clr) {
    const DWORD v = static_cast<DWORD>(GetRValue(clr)) << 16 | static_cast<DWORD>(GetGValue(clr)) << 8 | GetBValue(clr);
    CRect inside;
    if (pixels.empty() || !inside.IntersectRect(&area, &rectShot)) return 0;
    int n = 0;
    for (int y = inside.top; y < inside.bottom; ++y)
        for (int x = inside.left; x < inside.right; ++x)
            if (pixels[static_cast<size_t>(y - rectShot.top) * rectShot.Width() + (x - rectShot.left)] == v) ++n;
    return n;
}

}  // namespace kv_test
