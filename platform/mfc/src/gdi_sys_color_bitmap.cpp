// AfxLoadSysColorBitmap: toolbar images in the user's button colours.
#include "afx_dib.h"

#include <cstring>
#include <vector>

namespace {

// The resource's face colours and the system colours that take their place.
struct FaceColour {
    // RGB packs red in the lowest byte, so the value can be compared directly with the one the
    // loop below builds from a table entry.
    COLORREF clrResource;
    int nSysColor;
};
// Only exact matches are replaced: an entry of C0C0C0 takes the user's button face colour, while
// C0C0C1 stays as it is.
const FaceColour kFaceColours[] = {
    {RGB(0x00, 0x00, 0x00), COLOR_BTNTEXT},
    {RGB(0x80, 0x80, 0x80), COLOR_BTNSHADOW},
    {RGB(0xC0, 0xC0, 0xC0), COLOR_BTNFACE},
    {RGB(0xFF, 0xFF, 0xFF), COLOR_BTNHIGHLIGHT},
};

}  // namespace

// Returns null when the resource is absent or does not parse as a DIB. Otherwise the caller owns
// the new bitmap and frees it with DeleteObject.
HBITMAP AFXAPI AfxLoadSysColorBitmap(HINSTANCE hInst, HRSRC hRsrc) {
    HGLOBAL hGlobal = hRsrc ? ::LoadResource(hInst, hRsrc) : nullptr;
    const void* pData = hGlobal ? ::LockResource(hGlobal) : nullptr;
    KvDibView dib;
    if (!pData || !KvParseDib(pData, ::SizeofResource(hInst, hRsrc), &dib)) return nullptr;

    // The header and colour table are changed in a copy: the resource itself is read-only.
    std::vector<BYTE> info(dib.cbHeader);
    std::memcpy(info.data(), dib.pHeader, dib.cbHeader);
    // The table's offset from the header is applied to the copy, because dib.pColours points into
    // the resource.
    auto* pColours = reinterpret_cast<RGBQUAD*>(info.data() + (reinterpret_cast<const BYTE*>(dib.pColours) -
                                                                reinterpret_cast<const BYTE*>(dib.pHeader)));
    for (UINT i = 0; dib.pColours && i < dib.nTableEntries; ++i) {
        // The colour is read before the entry is overwritten, so a replacement is not matched
        // again.
        const COLORREF clr = RGB(pColours[i].rgbRed, pColours[i].rgbGreen, pColours[i].rgbBlue);
        for (const FaceColour& face : kFaceColours) {
            if (clr != face.clrResource) continue;
            const COLORREF clrSys = ::GetSysColor(face.nSysColor);
            pColours[i].rgbRed = GetRValue(clrSys);
            pColours[i].rgbGreen = GetGValue(clrSys);
            pColours[i].rgbBlue = GetBValue(clrSys);
            break;
        }
    }
    HDC hdcScreen = ::GetDC(nullptr);
    // The pixels come unchanged from the resource. Their indices pick up the new colours from the
    // table in info.
    HBITMAP hbm = ::CreateDIBitmap(hdcScreen, dib.pHeader, CBM_INIT, dib.pBits,
                                   reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, hdcScreen);
    return hbm;
}
