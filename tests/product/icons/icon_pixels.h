// Reads an icon's pixels back as the screen would show them: a pixel is visible where the
// icon's mask is clear, with the colour of the icon's colour bitmap there.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace kv_test {

struct Icon_Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> colours;  // 0x00RRGGBB, rows from the top
    std::vector<bool> visible;

    bool valid() const { return width > 0; }
    bool isVisible(int x, int y) const { return visible[static_cast<size_t>(y * width + x)]; }
    std::uint32_t colour(int x, int y) const { return colours[static_cast<size_t>(y * width + x)]; }
    // The visible colour, or 0xFFFFFFFF for a transparent pixel.
    std::uint32_t shown(int x, int y) const { return isVisible(x, y) ? colour(x, y) : 0xFFFFFFFFu; }
};

inline std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width * height));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFFu;
    return pixels;
}

inline Icon_Pixels ReadIcon(HICON icon) {
    Icon_Pixels result;
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info)) return result;
    BITMAP mask = {};
    ::GetObjectA(info.hbmMask, sizeof mask, &mask);
    result.width = mask.bmWidth;
    result.height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
    const std::vector<std::uint32_t> maskPixels = BitmapPixels(info.hbmMask, result.width, result.height);
    result.colours = info.hbmColor ? BitmapPixels(info.hbmColor, result.width, result.height)
                                   : std::vector<std::uint32_t>(maskPixels.size(), 0);
    for (std::uint32_t m : maskPixels) result.visible.push_back(m == 0);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    return result;
}

}  // namespace kv_test
