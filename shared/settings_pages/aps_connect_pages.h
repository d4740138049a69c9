// Aps_Connect_Pages: the window side of the connect settings (Aps_Connect_Settings). By the
// record's display context it shows the entry's "Address and Phone" page (contexts 0, 2 and 4;
// 4 is the template for new entries, whose unique name stays untouched), the answering side's
// "Answer Via" page (1), or the five pages of the new-entry wizard (3): the other person's
// unique name, how to connect, Internet or intranet, Skiffline, modem. The same object serves
// the "Address and Phone" dialog (editAsDialog), which on opening puts the focus on the first
// field a call still needs.
//
// Controls are enabled by what the connection type needs (see updateControls); the checks of
// the unique name and the address fields keep the page open with the focus on the control at
// fault and a message saying why.
#pragma once

#include <afxwin.h>

#include <vector>

#include "settings/aps_connect_settings.h"
#include "settings_pages/aps_page_ids.h"
#include "settings_pages/aps_modems.h"
#include "settings_pages/aps_record_pages.h"

class Aps_Connect_Pages : public Aps_Record_Pages<Aps_Connect_Pages, Aps_Connect_Settings> {
public:
    // Display contexts.
    enum Context { EntryPage = 0, AnswerPage = 1, EntryPageDefault = 2, NewEntryWizard = 3, NewEntryDefaults = 4 };
    // The dialog form asks itself, once it shows, for the first missing field.
    static constexpr UINT kFindMissingFieldMessage = 0x750;
    // The wizard's pages in the order of their flags.
    static constexpr UINT kWizardPages[5] = {IDD_APS_HOW_TO_CONNECT, IDD_APS_INTERNET_OR_INTRANET, IDD_APS_USE_SKIFFLINE,
                                             IDD_APS_CONNECT_VIA_MODEM, IDD_APS_OTHER_UNIQUE_NAME};

    explicit Aps_Connect_Pages(Aps_Connect_Settings& record);

    // The entry whose settings these are: its own unique name is no clash (empty: none yet).
    void setEntryName(const CString& name) { m_entryName = name; }
    const CString& getEntryName() const { return m_entryName; }

    // Shows the record in the "Address and Phone" dialog; true on OK (the record then holds
    // the edits, else it is as it was).
    bool editAsDialog(CWnd* parent);

    // Before a call: true when a modem to call with is settled in the record. No modem
    // present: "No Modem Installed", false. One present, or the first available one wanted:
    // the first modem is taken. A stored modem still present stays. Else "Select a Modem"
    // asks (OK: true, with the first modem taken for "<First available modem>"; Cancel: false
    // and the record as it was).
    bool checkCallingModem(CWnd* parent);
    // Before waiting for calls: true when the modems to wait on are settled in the record
    // (the answering side then saves it). No modem present: "No Modem Installed", false. One
    // present: that one. Several and none stored: the first. Several and some stored: the
    // stored ones still present; none left: "Select a Modem" asks for them (Cancel: false and
    // the record as it was).
    bool checkLineDevices(CWnd* parent);

    // ---- Gui_Wizard_Interface -----------------------------------------------------------------
    UINT getTemplateId() override { return IDD_APS_ADDRESS_PAGE; }
    void addPages(CPropertySheet* sheet) override;
    CString getTitle() override;
    BOOL initDialog(CWnd* host) override;
    void doDataExchange(CWnd* host, CDataExchange* dx) override;
    BOOL onMessage(CWnd* host, UINT controlId) override;
    BOOL onWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL onCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    bool isPageIncluded(UINT templateId) override;
    void onSetActive(UINT templateId, BOOL first) override;
    void onKillActive(UINT templateId) override;

    // Enables the host's controls for the connection type and the answer choices.
    void updateControls();
    // The wizard's picture (a bitmap id): the program's until the way of connecting is chosen,
    // then the Internet's, the modem's or the not-sure one.
    UINT wizardPicture() const { return m_wizardPicture; }
    // The control the dialog form puts the focus on: the first field a call of the effective
    // type still needs (0 when nothing is missing).
    UINT firstMissingField();

private:
    int context() const { return record().getDisplayContext(); }
    bool inWizard() const { return context() == NewEntryWizard; }
    // A page flag by template (index into kWizardPages), and the wizard choice's flags.
    void includePage(UINT templateId, bool include);
    void applyWizardChoice(int choice);
    // The wizard's buttons on the unique-name page: Next only with a name or "not sure".
    void updateUniqueNamePageButtons();
    // The host's control text.
    CString controlText(UINT controlId);
    // Shows the message (program's name, information icon) and puts the focus on the control;
    // false, for the checks to return.
    bool refuse(UINT controlId, const CString& message);
    bool checkUniqueName();
    // The answer page's check list of modems: loading lists the modems present and ticks the
    // stored ones (the only one when none is stored); saving stores the ticked ones.
    void exchangeAnswerModems(CDataExchange* dx);
    // The calling modem's list: "<First available modem>" (id 0), then the modems present.
    void fillCallingModems();
    void exchangeCallingModem(CDataExchange* dx);
    // The country list: the stored country is shown (the telephony's current country when none
    // is stored, without storing it); the drop-down lists the telephony's countries, and a
    // choice is stored with its id and code.
    void showStoredCountry();
    void exchangeCountry(CDataExchange* dx);
    void fillCountries();
    void chooseCountry();

    CString m_entryName;
    std::vector<Aps_Country> m_countries;  // as listed, in list order
    UINT m_wizardPicture = IDB_APS_PROGRAM_PICTURE;
    CString m_previousUniqueName;  // put back when the user takes back his own name
};
