// CFontDialog: the system's font dialog, from and to LOGFONT and rich-edit character formats.
#include "afxdlgs.h"

#include <cstring>

// Shows the system's font dialog and translates between its CHOOSEFONT block and rich-edit
// character formats. Each constructor calls Init first, then fills the LOGFONT and flags that the
// dialog starts from. DoModal lets the system write the choice back into the same members, and
// GetCharFormat builds a format from them. The CF_NO...SEL flags and CF_EFFECTS carry "this
// attribute is not known" from one end to the other.
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

namespace {

// Twips per inch: rich-edit sizes are in twips.
const int kTwipsPerInch = 1440;

int ScreenPixelsPerInchY() {
    HDC hdc = ::GetDC(nullptr);
    const int n = ::GetDeviceCaps(hdc, LOGPIXELSY);
    ::ReleaseDC(nullptr, hdc);
    return n;
}

}  // namespace

void CFontDialog::Init(DWORD dwFlags, CDC* pdcPrinter) {
    // The zeroing means that Init has to run before a constructor stores anything of its own.
    std::memset(&m_cf, 0, sizeof m_cf);
    std::memset(&m_lf, 0, sizeof m_lf);
    std::memset(m_szStyleName, 0, sizeof m_szStyleName);
    m_cf.lStructSize = sizeof m_cf;
    // The block points at members of this same object, so a bytewise copy of it would still refer
    // to the first object.
    m_cf.lpLogFont = &m_lf;
    m_cf.lpszStyle = m_szStyleName;
    m_cf.Flags = dwFlags;
    if (pdcPrinter) {
        m_cf.hDC = pdcPrinter->GetSafeHdc();
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

CFontDialog::CFontDialog(LPLOGFONTA lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd) {
    Init(dwFlags, pdcPrinter);
    if (lplfInitial) {
        m_lf = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

CFontDialog::CFontDialog(const CHARFORMATA& charformat, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd) {
    Init(dwFlags, pdcPrinter);
    const DWORD dwMask = charformat.dwMask;
    const DWORD dwEffects = charformat.dwEffects;
    if (dwMask & CFM_SIZE) {
        // The height is in pixels of the device the font is for. A size of 200 twips (10 points)
        // at 96 pixels per inch gives 200 * 96 / 1440, rounded to 13, stored as -13: a negative
        // lfHeight asks for character height, not cell height.
        const int nPerInch = pdcPrinter ? ::GetDeviceCaps(pdcPrinter->GetSafeHdc(), LOGPIXELSY) : ScreenPixelsPerInchY();
        m_lf.lfHeight = -::MulDiv(charformat.yHeight, nPerInch, kTwipsPerInch);
    } else {
        // A format without a size, as from text of mixed sizes, must not show one as chosen.
        // GetCharFormat tests the same flag and then leaves CFM_SIZE out.
        m_cf.Flags |= CF_NOSIZESEL;
    }
    if (dwMask & CFM_FACE) {
        lstrcpynA(m_lf.lfFaceName, charformat.szFaceName, LF_FACESIZE);
        m_lf.lfPitchAndFamily = charformat.bPitchAndFamily;
    } else {
        m_cf.Flags |= CF_NOFACESEL;
    }
    // One flag covers bold and italic together, so it is set only when neither is known. If just
    // one is known, the other starts as off.
    if (!(dwMask & CFM_BOLD) && !(dwMask & CFM_ITALIC)) m_cf.Flags |= CF_NOSTYLESEL;
    m_lf.lfWeight = ((dwMask & CFM_BOLD) && (dwEffects & CFE_BOLD)) ? FW_BOLD : FW_NORMAL;
    m_lf.lfItalic = ((dwMask & CFM_ITALIC) && (dwEffects & CFE_ITALIC)) ? TRUE : FALSE;
    m_lf.lfUnderline = ((dwMask & CFM_UNDERLINE) && (dwEffects & CFE_UNDERLINE)) ? TRUE : FALSE;
    m_lf.lfStrikeOut = ((dwMask & CFM_STRIKEOUT) && (dwEffects & CFE_STRIKEOUT)) ? TRUE : FALSE;
    m_lf.lfCharSet = (dwMask & CFM_CHARSET) ? charformat.bCharSet : DEFAULT_CHARSET;
    if (dwMask & (CFM_COLOR | CFM_UNDERLINE | CFM_STRIKEOUT)) m_cf.Flags |= CF_EFFECTS;
    // An automatic colour has no value of its own in crTextColor, so rgbColors keeps the zero from
    // Init, which is black.
    if ((dwMask & CFM_COLOR) && !(dwEffects & CFE_AUTOCOLOR)) m_cf.rgbColors = charformat.crTextColor;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
}

INT_PTR CFontDialog::DoModal() {
    m_cf.hwndOwner = GetModalOwner();
    BOOL bChosen;
    {
        // The inner block ends the attaching as soon as the system's call returns.
        KvAttachNextWindow attach(this);
        bChosen = ::ChooseFontA(&m_cf);
    }
    // The dialog is gone; the object lets go of whatever is left of it.
    if (m_hWnd) Detach();
    // ChooseFont returns zero both for Cancel and for an error, so both come out as IDCANCEL.
    return bChosen ? IDOK : IDCANCEL;
}

void CFontDialog::GetCharFormat(CHARFORMATA& cf) const {
    std::memset(&cf, 0, sizeof cf);
    cf.cbSize = sizeof cf;
    if (!(m_cf.Flags & CF_NOSTYLESEL)) {
        // A mask bit without its effect bit means "known to be off", so the mask is set even for
        // plain text.
        cf.dwMask |= CFM_BOLD | CFM_ITALIC;
        if (IsBold()) cf.dwEffects |= CFE_BOLD;
        if (IsItalic()) cf.dwEffects |= CFE_ITALIC;
    }
    if (m_cf.Flags & CF_EFFECTS) {
        cf.dwMask |= CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR;
        if (IsUnderline()) cf.dwEffects |= CFE_UNDERLINE;
        if (IsStrikeOut()) cf.dwEffects |= CFE_STRIKEOUT;
        cf.crTextColor = m_cf.rgbColors;
    }
    if (!(m_cf.Flags & CF_NOSIZESEL)) {
        cf.dwMask |= CFM_SIZE;
        // Tenths of a point to twips (twentieths of a point).
        cf.yHeight = m_cf.iPointSize * 2;
    }
    if (!(m_cf.Flags & CF_NOFACESEL)) {
        cf.dwMask |= CFM_FACE | CFM_CHARSET;
        cf.bPitchAndFamily = m_lf.lfPitchAndFamily;
        cf.bCharSet = m_lf.lfCharSet;
        lstrcpynA(cf.szFaceName, m_lf.lfFaceName, LF_FACESIZE);
    }
}
