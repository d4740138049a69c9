/*
 * Loads the pages' strings, shows their message boxes and runs their help dialogs. A help dialog
 * is a local object run modally, so the call returns only after the user has closed it.
 */
#include "settings_pages/aps_page_messages.h"

#include "classes/win32/gui/dialogs/gui_dialog.h"
#include "settings_pages/aps_page_ids.h"

namespace {

// The help dialogs; the Skiffline one fills its three texts from the string table.
class Help_Dialog : public Gui_Dialog {
public:
    Help_Dialog(UINT templateId, CWnd* parent) : Gui_Dialog(templateId, parent), m_templateId(templateId) {}

protected:
    BOOL OnInitDialog() override {
        Gui_Dialog::OnInitDialog();
        // The other help templates carry their own text; this one is filled after the base has set
        // the dialog up.
        if (m_templateId == IDD_APS_HELP_SKIFFLINE) {
            SetDlgItemText(IDC_APS_SKIFFLINE_TEXT_1, Aps_LoadPageString(IDS_APS_SKIFFLINE_HELP_1));
            // Strings 2 and 3 share one control, joined by a space; 4 goes to the third.
            SetDlgItemText(IDC_APS_SKIFFLINE_TEXT_2,
                           Aps_LoadPageString(IDS_APS_SKIFFLINE_HELP_2) + " " + Aps_LoadPageString(IDS_APS_SKIFFLINE_HELP_3));
            SetDlgItemText(IDC_APS_SKIFFLINE_TEXT_3, Aps_LoadPageString(IDS_APS_SKIFFLINE_HELP_4));
        }
        return TRUE;
    }

private:
    UINT m_templateId;
};

}  // namespace

CString Aps_LoadPageString(UINT stringId) {
    CString text;
    if (!text.LoadString(stringId)) text.Empty();
    return text;
}

int Aps_ShowPageMessage(CWnd*, const CString& text, UINT style) {
    // The program's message box: its name as caption, over its active window.
    return AfxMessageBox(text, style);
}

CString Aps_UniqueNameRequiredText() {
    return "In order to make successful connections, you must supply a unique name.  Use Help for more information.";
}

void Aps_ShowHelpDialog(UINT templateId, CWnd* parent) {
    Help_Dialog dialog(templateId, parent);
    dialog.DoModal();
}
