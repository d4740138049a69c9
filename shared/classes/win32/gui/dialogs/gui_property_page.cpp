/*
 * A property page that offers each window message to the validation's filterMessage before MFC
 * sees it; a message the filter takes is answered with 0 and goes no further. Help requests that
 * pass reach OnHelpInfo, which asks the overridable onHelpRequest first and falls back to the base
 * class when it declines.
 */
#include "classes/win32/gui/dialogs/gui_property_page.h"
#include <afx_window_handles.h>

IMPLEMENT_DYNAMIC(Gui_Property_Page, CPropertyPage)

BEGIN_MESSAGE_MAP(Gui_Property_Page, CPropertyPage)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

Gui_Property_Page::Gui_Property_Page(UINT templateId, UINT captionId)
    : CPropertyPage(templateId, captionId), m_templateId(templateId) {
    m_psp.dwFlags &= ~PSP_HASHELP;
}

Gui_Property_Page::~Gui_Property_Page() = default;

bool Gui_Property_Page::hasInvalidControl() { return Gui_Dialog_Validation::hasInvalidControl(this); }

bool Gui_Property_Page::onHelpRequest(HELPINFO* helpInfo) {
    // Requests about a menu item, or without details, are declined here, so the base class handles
    // them.
    if (!helpInfo || helpInfo->iContextType != HELPINFO_WINDOW) return false;
    WinHelp(helpInfo->dwContextId, HELP_CONTEXTPOPUP);
    return true;
}

BOOL Gui_Property_Page::OnInitDialog() {
    CDialog::OnInitDialog();
    // The constructor clears this flag, so the caption changes only for a page that sets it again
    // before it is created.
    if (m_psp.dwFlags & PSP_HASHELP) {
        HWND sheet = KvGetParent(m_hWnd);
        if (HWND help = sheet ? ::GetDlgItem(sheet, IDHELP) : nullptr) ::SetWindowTextA(help, "&Help");
    }
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    return TRUE;
}

LRESULT Gui_Property_Page::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (filterMessage(this, message, wParam, lParam)) return 0;
    return CPropertyPage::WindowProc(message, wParam, lParam);
}

BOOL Gui_Property_Page::OnHelpInfo(HELPINFO* helpInfo) {
    if (onHelpRequest(helpInfo)) return TRUE;
    return CPropertyPage::OnHelpInfo(helpInfo);
}
