// DTKSplashWnd: the start-up picture, its palette, and the end of its display.
#include "dtk_splash_wnd.h"

#include <algorithm>
#include <vector>

BEGIN_MESSAGE_MAP(DTKSplashWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// The window's name, as other programs and tests find it.
const char kWindowName[] = "DTKSplashWnd";

// A logical palette of the bitmap's colour count: the colours its table gives (no more than
// the colours-used field says, when it says, and never more than the count), black for the
// rest.
BOOL MakePalette(const KvDibView& dib, CPalette& palette) {
    const UINT nColours = dib.nPaletteColours;
    if (nColours == 0) return TRUE;  // a 16-, 24- or 32-bit picture draws without one
    const UINT nUsed = dib.pHeader->biClrUsed ? static_cast<UINT>(dib.pHeader->biClrUsed) : nColours;
    const UINT nGiven = std::min({nUsed, nColours, dib.nTableEntries});
    std::vector<PALETTEENTRY> entries(nColours, PALETTEENTRY{0, 0, 0, 0});
    for (UINT i = 0; i < nGiven; ++i)
        entries[i] = PALETTEENTRY{dib.pColours[i].rgbRed, dib.pColours[i].rgbGreen, dib.pColours[i].rgbBlue, 0};
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * nColours);
    auto* pLog = reinterpret_cast<LOGPALETTE*>(buffer.data());
    pLog->palVersion = 0x300;
    pLog->palNumEntries = static_cast<WORD>(nColours);
    std::copy(entries.begin(), entries.end(), pLog->palPalEntry);
    return palette.CreatePalette(pLog);
}

}  // namespace

DTKSplashWnd::DTKSplashWnd(UINT nIDBitmap, UINT nDisplayTime)
    : m_nIDBitmap(static_cast<WORD>(nIDBitmap)), m_nDisplayTime(nDisplayTime) {}

DTKSplashWnd::~DTKSplashWnd() = default;

const void* DTKSplashWnd::FindBitmapBytes(DWORD* pcbData) const {
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, MAKEINTRESOURCEA(m_nIDBitmap), RT_BITMAP);
    HGLOBAL hGlobal = hRsrc ? ::LoadResource(hInst, hRsrc) : nullptr;
    const void* pData = hGlobal ? ::LockResource(hGlobal) : nullptr;
    *pcbData = pData ? ::SizeofResource(hInst, hRsrc) : 0;
    return pData;
}

BOOL DTKSplashWnd::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
    if (!pParentWnd) pParentWnd = AfxGetMainWnd();
    if (!pParentWnd || !pParentWnd->m_hWnd) {
        pParentWnd = nullptr;
        dwExStyle |= WS_EX_TOOLWINDOW;  // no taskbar button of its own
    }
    DWORD cbData = 0;
    const void* pData = FindBitmapBytes(&cbData);
    KvDibView dib;
    if (!pData || !KvParseDib(pData, cbData, &dib)) return FALSE;
    if (!MakePalette(dib, m_palette)) return FALSE;
    if (!m_bitmap.LoadBitmap(m_nIDBitmap)) return FALSE;
    BITMAP bm = {};
    m_bitmap.GetBitmap(&bm);
    m_nWidth = bm.bmWidth;
    m_nHeight = bm.bmHeight;

    LPCTSTR lpszClass = AfxRegisterWndClass(CS_CLASSDC);
    if (!lpszClass) return FALSE;
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - m_nWidth) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - m_nHeight) / 2;
    if (!CreateEx(dwExStyle, lpszClass, kWindowName, dwStyle, x, y, m_nWidth, m_nHeight, pParentWnd->GetSafeHwnd(),
                  nullptr))
        return FALSE;
    m_nTimer = SetTimer(kTimerId, m_nDisplayTime);
    return TRUE;
}

BOOL DTKSplashWnd::PreTranslateMessage(MSG* pMsg) {
    switch (pMsg->message) {
    case WM_TIMER:
        if (pMsg->wParam != kTimerId) break;
        EndDisplay();
        return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        // The input ends the display and goes no further.
        EndDisplay();
        return TRUE;
    default:
        break;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void DTKSplashWnd::EndDisplay() {
    KillTimer(kTimerId);
    DestroyWindow();
    delete this;
}

void DTKSplashWnd::OnPaint() {
    CPaintDC dc(this);
    DrawPicture(&dc);
}

void DTKSplashWnd::DrawPicture(CDC* pDC) {
    CPalette* pOldPalette = nullptr;
    if (m_palette.GetSafeHandle()) {
        pOldPalette = pDC->SelectPalette(&m_palette, TRUE);
        pDC->RealizePalette();
    }
    // The picture is drawn from the resource's bytes, which were found whole at creation; a
    // resource that no longer reads the same is not drawn.
    DWORD cbData = 0;
    const void* pData = FindBitmapBytes(&cbData);
    KvDibView dib;
    if (pData && KvParseDib(pData, cbData, &dib)) {
        // The source is the loaded bitmap's size, never more than the resource holds.
        ::StretchDIBits(pDC->GetSafeHdc(), 0, 0, dib.cx, dib.cy, 0, 0, std::min<int>(m_nWidth, dib.cx),
                        std::min<int>(m_nHeight, dib.cy), dib.pBits,
                        reinterpret_cast<const BITMAPINFO*>(dib.pHeader), DIB_RGB_COLORS, SRCCOPY);
    }
    if (pOldPalette) pDC->SelectPalette(pOldPalette, TRUE);
}
