// The bounded reading of a bitmap's parts from its bytes.
#include "afx_dib.h"

#include <cstdint>

// Checks a packed bitmap, header first and pixels last, against the byte count given, then fills
// pView with sizes and pointers. The view owns nothing: its pointers lead into pData, which must
// outlive it. Only uncompressed images of the listed depths, with sides within KV_DIB_MAX_SIDE,
// pass. On failure pView is left as it was.
BOOL AFXAPI KvParseDib(const void* pData, size_t cbData, KvDibView* pView) {
    if (!pData || !pView || cbData < sizeof(BITMAPINFOHEADER)) return FALSE;
    const auto* pHeader = static_cast<const BITMAPINFOHEADER*>(pData);
    const BITMAPINFOHEADER& h = *pHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > cbData) return FALSE;
    if (h.biPlanes != 1) return FALSE;
    const UINT nBits = h.biBitCount;
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32) return FALSE;
    const bool bMasks = h.biCompression == BI_BITFIELDS;
    if (h.biCompression != BI_RGB && !(bMasks && (nBits == 16 || nBits == 32))) return FALSE;
    if (h.biWidth <= 0 || h.biWidth > KV_DIB_MAX_SIDE) return FALSE;
    if (h.biHeight == 0 || h.biHeight > KV_DIB_MAX_SIDE || h.biHeight < -KV_DIB_MAX_SIDE) return FALSE;

    // A header of the later, longer kinds carries the masks inside itself.
    const uint64_t cbMasks = (bMasks && h.biSize == sizeof(BITMAPINFOHEADER)) ? 3 * sizeof(DWORD) : 0;
    uint64_t nTable = h.biClrUsed;
    if (nTable > 256) nTable = 256;
    // A count of 0 means a full table at these depths: 4 bits give 16 entries.
    if (nTable == 0 && nBits <= 8) nTable = 1u << nBits;
    const uint64_t cbInfo = h.biSize + cbMasks + nTable * sizeof(RGBQUAD);
    // A negative height marks rows stored top down; cy holds only their number.
    const uint64_t cy = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits need 30 bytes and take 32.
    const uint64_t cbStride = ((static_cast<uint64_t>(h.biWidth) * nBits + 31) / 32) * 4;
    const uint64_t cbBits = cbStride * cy;
    // The header is tested first, or the subtraction could wrap round.
    if (cbInfo > cbData || cbBits > cbData - cbInfo) return FALSE;

    const BYTE* pBytes = static_cast<const BYTE*>(pData);
    pView->pHeader = pHeader;
    pView->cbHeader = static_cast<UINT>(cbInfo);
    pView->nTableEntries = static_cast<UINT>(nTable);
    pView->pColours = nTable ? reinterpret_cast<const RGBQUAD*>(pBytes + h.biSize + cbMasks) : nullptr;
    pView->nPaletteColours = nBits <= 8 ? 1u << nBits : 0;
    pView->pBits = pBytes + cbInfo;
    pView->cbBits = static_cast<size_t>(cbBits);
    pView->cx = h.biWidth;
    pView->cy = static_cast<LONG>(cy);
    return TRUE;
}
