// Device-independent bitmaps as the program's resources hold them (a BITMAPINFOHEADER, the
// colour masks, the colour table, then the pixel rows), read with every part bounded by the
// resource's size: the toolbar images, the splash picture and any other bitmap resource that
// is drawn from its bytes rather than through the system's loader.
#pragma once

#include "afx_object.h"

#include <cstddef>

// Where the parts of a bitmap lie inside its bytes. Every pointer points into the bytes that
// KvParseDib was given, and every part lies wholly inside them.
struct KvDibView {
    const BITMAPINFOHEADER* pHeader = nullptr;  // also the start of a BITMAPINFO for GDI calls
    UINT cbHeader = 0;        // the header, the masks and the colour table: what GDI reads as BITMAPINFO
    UINT nTableEntries = 0;   // colour table entries stored (RGBQUAD each)
    const RGBQUAD* pColours = nullptr;  // the colour table (null without one)
    UINT nPaletteColours = 0; // 2^bits for 1-, 4- and 8-bit images (the palette they draw with), else 0
    const BYTE* pBits = nullptr;
    size_t cbBits = 0;        // the pixel rows: stride x |height|
    LONG cx = 0;
    LONG cy = 0;              // |height|
};

// Reads the layout of a bitmap of cbData bytes (without the 14-byte file header). The colour
// table holds the colours-used count of entries (at most 256), or 2^bits for an image of at
// most 8 bits per pixel that leaves that field 0; a 16- or 32-bit image with BI_BITFIELDS and
// a plain 40-byte header has its three masks before it; a 24-bit image has none. FALSE, with
// the view untouched, for a header the program does not draw (another size than 40 or more,
// a compressed image, planes other than 1, an unknown depth, an empty or outsized picture) or
// for parts that would reach past cbData.
BOOL AFXAPI KvParseDib(const void* pData, size_t cbData, KvDibView* pView);

// The largest width or height accepted; larger pictures are refused as damaged.
const LONG KV_DIB_MAX_SIDE = 16384;

// The toolbar images of a bitmap resource as a bitmap of the screen, with the four colours
// of the buttons' face (black, dark grey, light grey and white in the resource's colour table)
// turned into the system's button text, shadow, face and highlight colours, so that the
// buttons follow the user's colour scheme. Null when the resource cannot be read or is not
// a bitmap the program draws; the caller deletes the bitmap.
HBITMAP AFXAPI AfxLoadSysColorBitmap(HINSTANCE hInst, HRSRC hRsrc);
