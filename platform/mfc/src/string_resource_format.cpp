// AfxFormatString1/2: a string resource with "%1" and "%2" replaced by texts.
#include "afxwin.h"
#include "string_insertions.h"

// One pass over the template, so a replacement text that itself holds "%1" stays as it is.
// '%' and the digits lie below every trail byte of a double-byte code page, so a byte scan
// never splits a character.
void KvReplaceInsertions(CString& rString, const CString& format, LPCTSTR const* rglpsz, int nString) {
    CString result;
    LPCTSTR p = format;
    LPCTSTR end = p + format.GetLength();
    while (p < end) {
        if (p[0] == '%' && p + 1 < end && p[1] >= '1' && p[1] < '1' + nString) {
            LPCTSTR insertion = rglpsz[p[1] - '1'];
            if (insertion != nullptr) result += insertion;
            p += 2;
        } else {
            result += *p++;
        }
    }
    rString = static_cast<CString&&>(result);
}

namespace {

void FormatStrings(CString& rString, UINT nIDS, LPCTSTR const* rglpsz, int nString) {
    CString format;
    format.LoadString(nIDS);
    KvReplaceInsertions(rString, format, rglpsz, nString);
}

}  // namespace

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
    FormatStrings(rString, nIDS, &lpsz1, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
    LPCTSTR texts[2] = {lpsz1, lpsz2};
    FormatStrings(rString, nIDS, texts, 2);
}
