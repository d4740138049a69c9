/*
 * setCaption has to come before DoModal, because OnInitDialog applies the title just once.
 */
#include "classes/win32/gui/dialogs/gui_font_dialog.h"

Gui_Font_Dialog::Gui_Font_Dialog(LPLOGFONTA lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CFontDialog(lplfInitial, dwFlags, pdcPrinter, pParentWnd) {}

Gui_Font_Dialog::Gui_Font_Dialog(const CHARFORMATA& charformat, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CFontDialog(charformat, dwFlags, pdcPrinter, pParentWnd) {}

void Gui_Font_Dialog::setCaption(UINT stringId) {
    // Emptied first, so that a failed load does not leave an earlier title to be shown.
    m_caption.Empty();
    m_caption.LoadString(stringId);
}

BOOL Gui_Font_Dialog::OnInitDialog() {
    const BOOL bResult = CFontDialog::OnInitDialog();
    if (!m_caption.IsEmpty()) SetWindowText(m_caption);
    return bResult;
}
