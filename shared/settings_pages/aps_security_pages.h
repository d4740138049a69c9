// Aps_Security_Pages: the "Security" page of an entry's security settings (Aps_Security): how
// the two users authenticate each other, the shared password (typed twice), the cryptographic
// provider, encryption and refusing this person's calls. The controls follow the method:
//   method                   Keys...  encrypt  provider  password fields
//   unique name              off      off      off       off
//   simple password          off      off      off       on
//   password with CryptoAPI  off      on       on        on
//   public key               on       on       on        off
// The password method of the CryptoAPI needs a provider that derives an RC4 key from an MD5
// hash; without one it is disabled (a chosen one becomes the simple password), and without any
// provider both CryptoAPI methods are.
#pragma once

#include <afxwin.h>

#include "settings/aps_security.h"
#include "settings_pages/aps_page_ids.h"
#include "settings_pages/aps_record_pages.h"

class Aps_Key_Prompts;

class Aps_Security_Pages : public Aps_Record_Pages<Aps_Security_Pages, Aps_Security> {
public:
    // The display context the record must have for its page.
    static constexpr int kPageContext = 3;

    explicit Aps_Security_Pages(Aps_Security& record);

    // One page in display context 3; any other context throws Exc_Bad_Data.
    void addPages(CPropertySheet* sheet) override;
    CString getTitle() override { return "Security"; }
    BOOL initDialog(CWnd* host) override;
    void doDataExchange(CWnd* host, CDataExchange* dx) override;
    BOOL onMessage(CWnd* host, UINT controlId) override;
    BOOL onCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // An entry's own sheet names the entry: the page, once active, is captioned "Accept Calls
    // from <name>" (601) and its refuse box reads "&Do not accept calls from <name>" (600).
    // Empty (the defaults for new entries): the template's texts stay.
    static constexpr UINT kCaptionString = 601;
    static constexpr UINT kRefuseCallsString = 600;
    void setEntryName(const CString& name) { m_entryName = name; }
    void onSetActive(UINT templateId, BOOL first) override;

    // Whether the provider makes an RC4 key from an MD5 hash (the password method's need).
    static bool ProviderDerivesPasswordKeys(const CString& provider);

    // What "&Keys..." asks the user through (the small dialogs and file dialogs unless set);
    // kept by the caller.
    void setKeyPrompts(Aps_Key_Prompts* prompts) { m_keyPrompts = prompts; }

private:
    // The method the page's buttons choose now.
    Aps_Security::Authentication_Method chosenMethod();
    void updateControls();
    // Fills the provider list; enables the CryptoAPI methods by what the providers can do.
    void fillProviders();
    void checkProvider();
    // The provider chosen in the list now (the record's until the list has one).
    CString chosenProvider();
    // "&Keys...": the "Manage keys" dialog over the chosen provider's keys.
    void manageKeys();

    bool m_haveProviders = false;
    Aps_Key_Prompts* m_keyPrompts = nullptr;
    CString m_entryName;
};
