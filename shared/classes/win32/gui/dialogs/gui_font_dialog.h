// Gui_Font_Dialog: the font dialog with a title of the program's own (a string resource), put
// in place of the system's once the dialog is filled.
#pragma once

#include <afxdlgs.h>

class Gui_Font_Dialog : public CFontDialog {
public:
    explicit Gui_Font_Dialog(LPLOGFONTA lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                             CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
    explicit Gui_Font_Dialog(const CHARFORMATA& charformat, DWORD dwFlags = CF_SCREENFONTS, CDC* pdcPrinter = nullptr,
                             CWnd* pParentWnd = nullptr);

    // The title: string resource stringId (an id without a string keeps the system's title).
    void setCaption(UINT stringId);

    BOOL OnInitDialog() override;

private:
    CString m_caption;
};
