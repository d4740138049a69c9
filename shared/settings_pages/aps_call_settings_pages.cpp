/*
 * Runs the options sheet for the call settings: it adds the pages, moves values between controls
 * and record, and edits the retry rules in a working copy. loadRules fills m_rules when the page
 * with the reason box is set up, and m_selected says which rule the two edit fields show. Choosing
 * another reason first takes the edits into the old rule and then shows the new one; onOK writes
 * the copy to the table. The user's and the answering side's pages are left to two page objects of
 * their own.
 */
#include "settings_pages/aps_call_settings_pages.h"

#include <afxdlgs.h>

#include "classes/win32/gui/dialogs/gui_cdpp.h"
#include "settings/aps_table.h"
#include "settings_pages/aps_display_pages.h"
#include "settings_pages/aps_page_messages.h"
#include "settings_pages/aps_table_walk.h"

namespace {

constexpr int kHighestSpinValue = 32767;

}  // namespace

Aps_Call_Settings_Pages::Aps_Call_Settings_Pages(Aps_Call_Settings& record)
    : Aps_Record_Pages(record), m_user(record.getUserInfo()), m_answer(record.getAnswerConnection()) {}

void Aps_Call_Settings_Pages::addPages(CPropertySheet* sheet) {
    m_user.addPages(sheet);
    sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_PLACING_CALLS, 0));
    sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_WAITING_FOR_CALLS, 0));
    // Aps_Connect_Pages::addPages picks its pages by the display context, so the context is set
    // first; AnswerPage adds the single "Answer Via" page.
    record().getAnswerConnection().setDisplayContext(Aps_Connect_Pages::AnswerPage);
    m_answer.addPages(sheet);
}

CString Aps_Call_Settings_Pages::getTitle() {
    const CString title = Aps_LoadPageString(Aps_Call_Settings::kTitleStringId);
    return title.IsEmpty() ? CString("Kestravon+ Options") : title;
}

Cnt_Retry_Setting* Aps_Call_Settings_Pages::selectedRule() {
    // The range check also covers CB_ERR (-1), which the combo box returns when nothing is
    // selected. The pointer refers into m_rules, so it must not be kept across loadRules, which
    // refills the vector.
    return m_selected >= 0 && m_selected < static_cast<int>(m_rules.size()) ? &m_rules[m_selected] : nullptr;
}

void Aps_Call_Settings_Pages::loadRules() {
    Cnt_Retry_Settings_Container& table = record().getRetryRules();
    // The defaults go into the record's table, not straight into m_rules, so the walk below copies
    // stored and default rules in the same way.
    if (table.GetCount() == 0) table.fillDefaults();
    m_rules.clear();
    Aps_WalkTable(table, [this](Cnt_Retry_Setting& rule) {
        m_rules.push_back(rule);
        return true;
    });
    m_selected = m_rules.empty() ? -1 : 0;
}

BOOL Aps_Call_Settings_Pages::initDialog(CWnd* host) {
    Aps_Record_Pages::initDialog(host);
    // The spin buttons stop at the same highest value that doDataExchange accepts from typed text.
    for (UINT spin : {IDC_APS_RETRIES_SPIN, IDC_APS_RETRY_WAIT_SPIN})
        if (HWND control = controlOf(spin)) ::SendMessageA(control, UDM_SETRANGE32, 0, kHighestSpinValue);
    if (HWND combo = controlOf(IDC_APS_RETRY_REASON)) {
        // The rules are loaded just for the page that has the reason box; setting up another page
        // of the sheet leaves the edited copy alone.
        loadRules();
        ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        // The rows are added in the order of m_rules because the selected row number is used
        // directly as an index into it. A box that sorted its rows itself would break this match.
        for (const Cnt_Retry_Setting& rule : m_rules)
            ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(rule.getDescription())));
        ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(m_selected), 0);
        if (Cnt_Retry_Setting* rule = selectedRule()) {
            int retries = rule->getRetries();
            int wait = rule->getWait();
            exchangeText(IDC_APS_RETRIES, retries, false);
            exchangeText(IDC_APS_RETRY_WAIT, wait, false);
        }
    }
    // Unattended answering stays off unless it was already chosen.
    if (controlOf(IDC_APS_ACCEPT_WITHOUT_CONFIRMING))
        enableControl(IDC_APS_ACCEPT_WITHOUT_CONFIRMING, record().getAnswerSecurity().acceptsWithoutConfirming());
    updateLimitControls();
    return TRUE;
}

// Each limit's edit field follows its own check box. The test for the box is needed because this
// also runs while a page without it is the host, and there is then no state to follow.
void Aps_Call_Settings_Pages::updateLimitControls() {
    if (controlOf(IDC_APS_LIMIT_LENGTH)) enableControl(IDC_APS_LENGTH_LIMIT, getCheck(IDC_APS_LIMIT_LENGTH));
    if (controlOf(IDC_APS_DISCONNECT_INACTIVE)) enableControl(IDC_APS_INACTIVITY_LIMIT, getCheck(IDC_APS_DISCONNECT_INACTIVE));
}

void Aps_Call_Settings_Pages::doDataExchange(CWnd* host, CDataExchange* dx) {
    Aps_Record_Pages::doDataExchange(host, dx);
    Aps_Call_Settings& settings = record();
    const bool save = dx->m_bSaveAndValidate != FALSE;
    const HWND window = dx->m_pDlgWnd->GetSafeHwnd();

    // "Placing Calls".
    int threshold = settings.getSkifflineThreshold();
    DDX_Text(dx, IDC_APS_SKIFFLINE_THRESHOLD, threshold);
    if (::GetDlgItem(window, IDC_APS_SKIFFLINE_THRESHOLD) && save) {
        // A value out of range makes DDV_MinMaxInt throw, so the setter below is not reached and
        // the record keeps its threshold.
        DDV_MinMaxInt(dx, threshold, 0, kHighestSpinValue);
        settings.setSkifflineThreshold(threshold);
    }
    // The two fields belong to the rule selected at this moment. A save puts them into m_rules;
    // the table gets them in onOK.
    if (Cnt_Retry_Setting* rule = selectedRule()) {
        int retries = rule->getRetries();
        int wait = rule->getWait();
        DDX_Text(dx, IDC_APS_RETRIES, retries);
        DDX_Text(dx, IDC_APS_RETRY_WAIT, wait);
        if (save && ::GetDlgItem(window, IDC_APS_RETRIES)) {
            // Both checks come before the first setter, so a wait out of range also keeps the new
            // number of retries from being stored.
            DDV_MinMaxInt(dx, retries, 0, kHighestSpinValue);
            DDV_MinMaxInt(dx, wait, 0, kHighestSpinValue);
            rule->setRetries(retries);
            rule->setWait(wait);
        }
    }

    // The display flags of both sides.
    Aps_ExchangeDisplayFlags(dx, settings.getDisplaySettings());

    // "Waiting for Calls".
    Aps_Answer_Security& security = settings.getAnswerSecurity();
    // Ties a check box to the getter and setter of its flag, so that one loop serves loading and
    // saving and a further flag needs just a row in the table.
    struct Security_Flag {
        UINT control;
        bool (Aps_Answer_Security::*get)() const;
        void (Aps_Answer_Security::*set)(bool);
    };
    static const Security_Flag kSecurityFlags[] = {
        {IDC_APS_ADMIT_NEW_CALLERS, &Aps_Answer_Security::admitsNewCallers, &Aps_Answer_Security::setAdmitsNewCallers},
        {IDC_APS_ACCEPT_WITHOUT_CONFIRMING, &Aps_Answer_Security::acceptsWithoutConfirming,
         &Aps_Answer_Security::setAcceptsWithoutConfirming},
        {IDC_APS_DISCONNECT_INACTIVE, &Aps_Answer_Security::disconnectsWhenInactive,
         &Aps_Answer_Security::setDisconnectsWhenInactive},
        {IDC_APS_LIMIT_LENGTH, &Aps_Answer_Security::limitsConnectionLength, &Aps_Answer_Security::setLimitsConnectionLength},
    };
    for (const Security_Flag& flag : kSecurityFlags) {
        bool value = (security.*flag.get)();
        DDX_Check(dx, flag.control, value);
        (security.*flag.set)(value);
    }
    int length = security.getConnectionLengthLimit();
    int inactivity = security.getInactivityLimit();
    DDX_Text(dx, IDC_APS_LENGTH_LIMIT, length);
    DDX_Text(dx, IDC_APS_INACTIVITY_LIMIT, inactivity);
    // The length field stands for the whole page here: if it is present, both limits are checked
    // and then stored together.
    if (save && ::GetDlgItem(window, IDC_APS_LENGTH_LIMIT)) {
        DDV_MinMaxInt(dx, length, 0, kHighestSpinValue);
        DDV_MinMaxInt(dx, inactivity, 0, kHighestSpinValue);
        security.setConnectionLengthLimit(length);
        security.setInactivityLimit(inactivity);
    }
    // Loading sets the check boxes without a click message, so the fields that depend on them are
    // brought in line here.
    if (!save) updateLimitControls();
}

BOOL Aps_Call_Settings_Pages::onCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // With pHandlerInfo set, MFC is looking for a handler and not delivering the command, so
    // nothing may be changed then.
    if (pHandlerInfo || !getContained()) return FALSE;
    if (nID == IDC_APS_RETRY_REASON && nCode == CBN_SELCHANGE) {
        // The edits belong to the rule shown until now; then the chosen one is shown.
        if (Cnt_Retry_Setting* rule = selectedRule()) {
            int retries = rule->getRetries();
            int wait = rule->getWait();
            // Both fields must be read successfully before either value is stored, so a failure
            // leaves the old rule whole.
            if (exchangeText(IDC_APS_RETRIES, retries, true) && exchangeText(IDC_APS_RETRY_WAIT, wait, true)) {
                rule->setRetries(retries);
                rule->setWait(wait);
            }
        }
        // From here on selectedRule() gives the newly chosen rule. Moving this line up would store
        // the old rule's figures in the new one.
        m_selected = static_cast<int>(::SendMessageA(controlOf(IDC_APS_RETRY_REASON), CB_GETCURSEL, 0, 0));
        if (Cnt_Retry_Setting* rule = selectedRule()) {
            int retries = rule->getRetries();
            int wait = rule->getWait();
            exchangeText(IDC_APS_RETRIES, retries, false);
            exchangeText(IDC_APS_RETRY_WAIT, wait, false);
        }
        return TRUE;
    }
    if ((nID == IDC_APS_LIMIT_LENGTH || nID == IDC_APS_DISCONNECT_INACTIVE) && nCode == BN_CLICKED) {
        updateLimitControls();
        return TRUE;
    }
    return FALSE;
}

void Aps_Call_Settings_Pages::onOK() {
    Aps_Record_Pages::onOK();
    // The rules are written for the page that edits them; an OK for another template ends here.
    if (getDialogTemplateId() != IDD_APS_PLACING_CALLS) return;
    // Each stored rule is written over where it stands (the cursor's record, matched by its
    // reason); a rule the table lacks is added.
    Cnt_Retry_Settings_Container& table = record().getRetryRules();
    // Marks the working rules that found their stored partner. With 1 and 2 in the table and 1, 2
    // and 3 in m_rules, the first loop updates 1 and 2 and the second inserts 3.
    std::vector<bool> written(m_rules.size(), false);
    // The walk relies on the table's cursor, which GetFirst sets and GetNext moves on, so
    // insertions wait until it has ended.
    const int count = table.GetCount();
    for (int i = 0; i < count; ++i) {
        Cnt_Retry_Setting* stored = i == 0 ? table.GetFirst() : table.GetNext();
        if (!stored) break;
        for (size_t j = 0; j < m_rules.size(); ++j) {
            if (written[j] || m_rules[j].getValue() != stored->getValue()) continue;
            Cnt_Retry_Setting copy(m_rules[j]);
            table.Update(&copy);
            written[j] = true;
            break;
        }
    }
    for (size_t j = 0; j < m_rules.size(); ++j) {
        if (written[j]) continue;
        Cnt_Retry_Setting copy(m_rules[j]);
        table.Insert(&copy);
    }
}

void Aps_Call_Settings_Pages::StoreOptions(const Aps_Call_Settings& settings) {
    Aps_Call_Settings_Container table;
    Aps_StoreAsFirst(table, settings);
}
