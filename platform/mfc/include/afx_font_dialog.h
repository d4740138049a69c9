// CFontDialog: the system's font dialog (ChooseFont) as a window object, set up from a
// LOGFONT or from a rich-edit character format, and read back as either.
#pragma once

#include "afx_common_dialog.h"

#include <richedit.h>

class CFontDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    // The dialog starts at *lplfInitial when one is given (CF_INITTOLOGFONTSTRUCT).
    explicit CFontDialog(LPLOGFONTA lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
    // The dialog starts at the format's face, size, effects and colour; what the format's mask
    // leaves out cannot be chosen (no face, size or style list).
    explicit CFontDialog(const CHARFORMATA& charformat, DWORD dwFlags = CF_SCREENFONTS, CDC* pdcPrinter = nullptr,
                         CWnd* pParentWnd = nullptr);

    // Runs the dialog: IDOK with the choice in m_lf and m_cf, IDCANCEL when cancelled or when
    // the system could not show it (CommDlgExtendedError says why).
    INT_PTR DoModal() override;

    // The choice as a rich-edit character format (sizes in twips).
    void GetCharFormat(CHARFORMATA& cf) const;
    void GetCurrentFont(LPLOGFONTA lplf) const { *lplf = m_lf; }
    CString GetFaceName() const { return m_lf.lfFaceName; }
    // In tenths of a point.
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }
    BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }

    CHOOSEFONTA m_cf;  // what the system is given; lpLogFont points at m_lf

protected:
    LOGFONTA m_lf;
    char m_szStyleName[64];

private:
    void Init(DWORD dwFlags, CDC* pdcPrinter);
};
