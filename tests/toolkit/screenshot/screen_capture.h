// Saves what the screen shows under a rectangle as a 24-bit BMP, for the pictures the
// toolkit's screen tests keep as artifacts; it also counts the colours seen, so that a blank
// capture (nothing drawn) can be told apart. A program run on the virtual desktop reports a
// failure in a file beside its picture (the desktop's exit code is not the program's).
#pragma once

#include <afxwin.h>

#include <cstdio>
#include <set>
#include <string>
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

// Whether the glyph font of caption buttons, gripper buttons and scroll arrows is there.
// Windows and Wine draw them as characters of the Marlett font (DrawFrameControl); without it
// the font mapper gives another one and they show as "0", "1", "r" (Wine's own font package,
// fonts-wine on Debian, holds it).
inline bool GlyphFontPresent(std::string& face) {
    HFONT hFont = ::CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Marlett");
    HDC hdc = ::GetDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hdc, hFont);
    char name[LF_FACESIZE] = "";
    ::GetTextFaceA(hdc, sizeof name, name);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(nullptr, hdc);
    ::DeleteObject(hFont);
    face = name;
    return ::lstrcmpiA(name, "Marlett") == 0;
}

// Leaves the reason of a failure beside the picture, for the script that runs the program.
inline void ReportFailure(const char* pszPicture, const std::string& reason) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    if (FILE* file = std::fopen((std::string(pszPicture) + ".fail").c_str(), "w")) {
        std::fprintf(file, "%s\n", reason.c_str());
        std::fclose(file);
    }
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
