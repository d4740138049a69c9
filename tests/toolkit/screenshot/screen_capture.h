// Saves what the screen shows under a rectangle as a 24-bit BMP, for the pictures the
// toolkit's screen tests keep as artifacts; it also counts the colours seen, so that a blank
// capture (nothing drawn) can be told apart.
#pragma once

#include <afxwin.h>

#include <cstdio>
#include <set>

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

}  // namespace kv_test
