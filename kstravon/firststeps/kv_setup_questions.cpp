#include "firststeps/kv_setup_questions.h"

#include <afxdlgs.h>

#include "classes/win32/gui/dialogs/gui_cdpp.h"
#include "classes/win32/gui/dialogs/gui_cdps.h"
#include "entries/aps_kestravon_entry.h"
#include "firststeps/first_steps_ids.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_table.h"
#include "settings/aps_user_info.h"
#include "settings/aps_xfer_settings.h"
#include "settings_pages/aps_connect_pages.h"
#include "settings_pages/aps_page_ids.h"
#include "settings_pages/aps_page_messages.h"
#include "settings_pages/aps_user_info_pages.h"
#include "settings_pages/aps_xfer_pages.h"

namespace {

// The user's name, which no page of the options asks: kept as it is typed.
class Setup_Name_Page : public CPropertyPage {
public:
    explicit Setup_Name_Page(CString& name) : CPropertyPage(IDD_SETUP_YOUR_NAME), m_name(name) {}

protected:
    BOOL OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        SetDlgItemText(IDC_SETUP_YOUR_NAME, m_name);
        if (CWnd* edit = GetDlgItem(IDC_SETUP_YOUR_NAME)) edit->SendMessage(EM_LIMITTEXT, kLongestName, 0);
        return TRUE;
    }
    afx_msg void OnNameChanged() { GetDlgItemText(IDC_SETUP_YOUR_NAME, m_name); }
    DECLARE_MESSAGE_MAP()

private:
    static constexpr int kLongestName = 255;
    CString& m_name;
};

BEGIN_MESSAGE_MAP(Setup_Name_Page, CPropertyPage)
    ON_EN_CHANGE(IDC_SETUP_YOUR_NAME, OnNameChanged)
END_MESSAGE_MAP()

// The user information's "My Name and Address" page alone (the start-up choices of "General"
// belong to the options), under the sheet's own title.
class Setup_User_Pages : public Aps_User_Info_Pages {
public:
    Setup_User_Pages(Aps_User_Info& record, CString& name) : Aps_User_Info_Pages(record), m_name(name) {}
    // The user's name first. The pages are the sheet's: it deletes them with itself.
    void addPages(CPropertySheet* sheet) override {
        sheet->AddPage(new Setup_Name_Page(m_name));
        sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_MY_NAME_AND_ADDRESS, 0));
    }
    CString getTitle() override { return "Kestravon+ Setup"; }

private:
    CString& m_name;
};

// The new-entry template's connection type for the way calls are waited for, as the import of
// the installer's answers sets it: a modem call when answering by modem only, else a permanent
// address on the permanent network and one looked up on the address server otherwise.
int TemplateConnectType(const Aps_Connect_Settings& answer) {
    if (answer.getAnswerVia() == Aps_Connect_Settings::ModemOnly) return Aps_Connect_Settings::ModemCall;
    return answer.getAnswerNetworkMode() == Aps_Connect_Settings::PermanentNetwork
               ? Aps_Connect_Settings::PermanentAddress
               : Aps_Connect_Settings::DynamicAddress;
}

}  // namespace

bool Kv_SetupQuestionsDue() {
    Aps_User_Info_Container table;
    Aps_User_Info user;
    return !Aps_LoadFirst(table, user) || user.fields().uniqueName.IsEmpty();
}

bool Kv_AskSetupQuestions(CWnd* parent) {
    Aps_User_Info_Container users;
    Aps_User_Info user;
    const bool userStored = Aps_LoadFirst(users, user);
    Aps_Connect_Settings answer;
    Aps_LoadAnswerConnection(answer);
    answer.setCallingSide(false);
    answer.setDisplayContext(Aps_Connect_Pages::AnswerPage);
    Aps_Kestravon_Entry newEntries;
    newEntries.loadNewEntryDefaults();
    Aps_Xfer_Settings& receiving = newEntries.getXferSettings();
    if (receiving.m_receiveFolder.IsEmpty()) receiving.m_receiveFolder = Aps_Xfer_Settings::DefaultReceiveFolder();

    CString name = user.fields().name;
    Setup_User_Pages userPages(user, name);
    Aps_Connect_Pages answerPages(answer);
    Aps_Xfer_Pages receivingPages(receiving);
    for (;;) {
        Gui_Contained_Property_Sheet sheet(&userPages, 0, parent, 0);
        sheet.addRecord(&answerPages);
        sheet.addRecord(&receivingPages);
        if (sheet.DoModal() != IDOK) return false;
        if (!user.fields().uniqueName.IsEmpty()) break;
        // Waiting for calls and every call need it: asked again with what was typed.
        AfxMessageBox(Aps_UniqueNameRequiredText(), MB_OK | MB_ICONINFORMATION);
    }

    user.fields().name = name;
    if (userStored) {
        users.GetFirst();
        users.Update(&user);
    } else {
        users.Insert(&user);
    }
    answer.setCallingSide(false);
    answer.setUniqueName(user.fields().uniqueName);
    Aps_StoreAnswerConnection(answer);
    newEntries.setConnectType(TemplateConnectType(answer));
    newEntries.saveAsNewEntryDefaults();
    return true;
}
