/*
 * Shows a security record on its property page and writes the user's choices back. Loading fills
 * the provider list first, then checks one method button and sets the password boxes; saving
 * stores the flags, the password where the method uses one, and the provider. The chosen provider
 * limits which methods can be picked, and the checked method in turn decides which other controls
 * are enabled, so a provider check is followed by a control update. The keys dialog works on the
 * same record, which is why the closing checks read the key fields from the record and not from
 * the page.
 */
#include "settings_pages/aps_security_pages.h"

#include <afxdlgs.h>
#include <wincrypt.h>

#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/win32/base/osc_resource_string.h"
#include "classes/win32/gui/dialogs/gui_property_sheet.h"
#include "classes/win32/gui/dialogs/gui_cdpp.h"
#include "kv_scoped_handle.h"
#include "settings_pages/aps_manage_keys_dialog.h"
#include "settings_pages/aps_page_messages.h"

namespace {

constexpr int kPasswordLimit = 100;
constexpr const char* kProvidersKey = "Software\\Microsoft\\Cryptography\\Defaults\\Provider";

// The providers named in the registry that open as RSA full providers.
std::vector<CString> UsableProviders() {
    std::vector<CString> providers;
    KvScopedRegKey key;
    // An unreadable registry key gives an empty list, which later leaves both cryptographic
    // methods disabled.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProvidersKey, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return providers;
    char name[256];
    for (DWORD index = 0;; ++index) {
        // The call overwrites length with the length of the name it found, so the full buffer size
        // has to be set again for each key.
        DWORD length = sizeof name;
        if (::RegEnumKeyExA(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HCRYPTPROV provider = 0;
        // CRYPT_VERIFYCONTEXT opens the provider without a key container, so the probe neither
        // needs nor creates stored keys.
        if (::CryptAcquireContextA(&provider, nullptr, name, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
            ::CryptReleaseContext(provider, 0);
            providers.push_back(name);
        }
    }
    return providers;
}

// The radio buttons of the methods, by method.
constexpr UINT kMethodButtons[] = {IDC_APS_UNIQUE_NAME_METHOD, IDC_APS_SIMPLE_PASSWORD, IDC_APS_CRYPTO_PASSWORD,
                                   IDC_APS_PUBLIC_KEY};

}  // namespace

Aps_Security_Pages::Aps_Security_Pages(Aps_Security& record) : Aps_Record_Pages(record) {}

// Refuses any display context but the page one, and throws before the sheet has been given a page.
void Aps_Security_Pages::addPages(CPropertySheet* sheet) {
    if (record().getDisplayContext() != kPageContext)
        EXC_THROW(new Exc_Bad_Data("Aps_Security::addPages", "Invalid display context."));
    sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_SECURITY, 0));
}

// Finds out by trying: it hashes a fixed text with MD5 and derives an RC4 key from the hash. The
// key is thrown away; only whether every step worked counts. A provider that cannot be opened
// gives false.
bool Aps_Security_Pages::ProviderDerivesPasswordKeys(const CString& provider) {
    HCRYPTPROV context = 0;
    if (!::CryptAcquireContextA(&context, nullptr, provider, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) return false;
    bool derives = false;
    HCRYPTHASH hash = 0;
    if (::CryptCreateHash(context, CALG_MD5, 0, 0, &hash)) {
        static const BYTE kTestText[] = {'t', 'e', 's', 't'};
        HCRYPTKEY key = 0;
        if (::CryptHashData(hash, kTestText, sizeof kTestText, 0) && ::CryptDeriveKey(context, CALG_RC4, hash, 0, &key)) {
            derives = true;
            ::CryptDestroyKey(key);
        }
        ::CryptDestroyHash(hash);
    }
    ::CryptReleaseContext(context, 0);
    return derives;
}

void Aps_Security_Pages::fillProviders() {
    HWND combo = controlOf(IDC_APS_PROVIDER);
    if (!combo) return;
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const std::vector<CString> providers = UsableProviders();
    // checkProvider relies on this flag, so the list must be filled before it runs.
    m_haveProviders = !providers.empty();
    // Stays 0 when the record's provider is not among the usable ones, so the first entry is
    // selected then.
    int selected = 0;
    for (size_t i = 0; i < providers.size(); ++i) {
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(providers[i])));
        if (providers[i] == record().getKeyString()) selected = static_cast<int>(i);
    }
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Takes the provider from the combo, as the user may have changed it without saving yet; the
// record's own is used when there is no combo or no selection.
CString Aps_Security_Pages::chosenProvider() {
    HWND combo = controlOf(IDC_APS_PROVIDER);
    const LRESULT index = combo ? ::SendMessageA(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (index < 0) return record().getKeyString();
    const LRESULT length = ::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return record().getKeyString();
    CString name;
    // The reported length leaves out the terminating null: a name of 5 characters needs a buffer
    // of 6.
    char* buffer = name.GetBuffer(static_cast<int>(length) + 1);
    ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    name.ReleaseBuffer();
    return name;
}

void Aps_Security_Pages::manageKeys() {
    // Declared before the dialog because the dialog keeps a reference to its prompts; it serves
    // only when no other prompts were set.
    Aps_Key_Prompts plainPrompts;
    Aps_Manage_Keys_Dialog dialog(record(), chosenProvider(), m_keyPrompts ? *m_keyPrompts : plainPrompts, getContained());
    dialog.DoModal();
}

// Enables the two cryptographic methods as far as the provider supports them. When a checked
// method becomes unavailable, the check moves to the simple password, so a disabled method never
// stays chosen. Callers run updateControls afterwards, since the check may have moved.
void Aps_Security_Pages::checkProvider() {
    HWND combo = controlOf(IDC_APS_PROVIDER);
    if (!combo) return;
    bool derives = false;
    const LRESULT index = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index >= 0) {
        char name[256] = "";
        // A name of 255 characters still fits with its null; one of 256 is not read, and derives
        // stays false.
        if (::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) < static_cast<LRESULT>(sizeof name)) {
            ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
            derives = ProviderDerivesPasswordKeys(name);
        }
    }
    enableControl(IDC_APS_CRYPTO_PASSWORD, m_haveProviders && derives);
    enableControl(IDC_APS_PUBLIC_KEY, m_haveProviders);
    if (!derives && getCheck(IDC_APS_CRYPTO_PASSWORD)) {
        setCheck(IDC_APS_CRYPTO_PASSWORD, BST_UNCHECKED);
        setCheck(IDC_APS_SIMPLE_PASSWORD, BST_CHECKED);
    }
    if (!m_haveProviders && getCheck(IDC_APS_PUBLIC_KEY)) {
        setCheck(IDC_APS_PUBLIC_KEY, BST_UNCHECKED);
        setCheck(IDC_APS_SIMPLE_PASSWORD, BST_CHECKED);
    }
}

BOOL Aps_Security_Pages::initDialog(CWnd* host) {
    Aps_Record_Pages::initDialog(host);
    // The same limit sizes the buffers in onMessage, which hold 100 characters and the null.
    limitText(IDC_APS_PASSWORD, kPasswordLimit);
    limitText(IDC_APS_PASSWORD_CONFIRM, kPasswordLimit);
    checkProvider();
    updateControls();
    return TRUE;
}

void Aps_Security_Pages::onSetActive(UINT templateId, BOOL first) {
    Aps_Record_Pages::onSetActive(templateId, first);
    Gui_Contained_Property_Page* page = getPropertyPage();
    // Without an entry name the page keeps the caption and the text of its template.
    if (m_entryName.IsEmpty() || !page || !page->GetSafeHwnd()) return;
    CString caption, refuse;
    caption.Format(Osc_ResourceString(kCaptionString), static_cast<const char*>(m_entryName));
    refuse.Format(Osc_ResourceString(kRefuseCallsString), static_cast<const char*>(m_entryName));
    page->SetWindowText(caption);
    page->SetDlgItemText(IDC_APS_REFUSE_CALLS, refuse);
    // The page's tab shows its caption too.
    if (Gui_Property_Sheet* sheet = getPropertySheet(); sheet && sheet->GetSafeHwnd()) {
        const int index = sheet->GetPageIndex(page);
        CWnd* tabs = sheet->GetTabControl();
        if (index >= 0 && tabs && tabs->GetSafeHwnd()) {
            TCITEMA item = {};
            // Only the text is marked as valid, so the tab's other attributes stay as they are.
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(static_cast<const char*>(caption));
            tabs->SendMessage(TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        }
    }
}

// The index of the checked button is cast straight to the method, so kMethodButtons must keep the
// order of the enum: a check on IDC_APS_CRYPTO_PASSWORD, at index 2, gives value 2. With no button
// checked the result is the unique name.
Aps_Security::Authentication_Method Aps_Security_Pages::chosenMethod() {
    for (int method = 0; method < 4; ++method)
        if (getCheck(kMethodButtons[method])) return static_cast<Aps_Security::Authentication_Method>(method);
    return Aps_Security::UniqueName;
}

void Aps_Security_Pages::updateControls() {
    if (!controlOf(IDC_APS_UNIQUE_NAME_METHOD)) return;
    const Aps_Security::Authentication_Method method = chosenMethod();
    const bool crypto = method == Aps_Security::CryptoPassword || method == Aps_Security::PublicKey;
    const bool password = method == Aps_Security::SimplePassword || method == Aps_Security::CryptoPassword;
    enableControl(IDC_APS_KEYS, method == Aps_Security::PublicKey);
    enableControl(IDC_APS_ENCRYPT, crypto);
    enableControl(IDC_APS_PROVIDER, crypto);
    enableControl(IDC_APS_PASSWORD, password);
    enableControl(IDC_APS_PASSWORD_CONFIRM, password);
}

void Aps_Security_Pages::doDataExchange(CWnd* host, CDataExchange* dx) {
    Aps_Record_Pages::doDataExchange(host, dx);
    Aps_Security& r = record();
    const HWND window = dx->m_pDlgWnd->GetSafeHwnd();
    if (!::GetDlgItem(window, IDC_APS_UNIQUE_NAME_METHOD)) return;
    if (!dx->m_bSaveAndValidate) fillProviders();
    Aps_Security::Flags flags = r.getFlags();
    int value = 0;
    struct Flag {
        UINT control;
        unsigned char Aps_Security::Flags::*field;
    };
    static const Flag kFlags[] = {
        {IDC_APS_CRYPTO_PASSWORD, &Aps_Security::Flags::cryptoPassword}, {IDC_APS_PUBLIC_KEY, &Aps_Security::Flags::publicKey},
        {IDC_APS_ENCRYPT, &Aps_Security::Flags::encrypt},               {IDC_APS_REFUSE_CALLS, &Aps_Security::Flags::refuseCalls},
        {IDC_APS_UNIQUE_NAME_METHOD, &Aps_Security::Flags::uniqueName}, {IDC_APS_SIMPLE_PASSWORD, &Aps_Security::Flags::simplePassword},
    };
    // One loop serves both directions: loading sends each flag to its control, saving brings the
    // control's state back as 0 or 1. The flags are a local copy, stored in the record only on
    // saving.
    for (const Flag& flag : kFlags) {
        value = flags.*flag.field;
        DDX_Check(dx, flag.control, value);
        flags.*flag.field = static_cast<unsigned char>(value != 0);
    }
    if (!dx->m_bSaveAndValidate) {
        // One method shows: the first flag set, in the method order (unique name without any).
        const unsigned char methodFlags[] = {flags.uniqueName, flags.simplePassword, flags.cryptoPassword, flags.publicKey};
        // A record with both simplePassword and publicKey set stops at 1, so only the simple
        // password button ends up checked.
        int method = 0;
        while (method < 4 && !methodFlags[method]) ++method;
        if (method == 4) method = Aps_Security::UniqueName;
        for (int i = 0; i < 4; ++i)
            ::CheckDlgButton(window, kMethodButtons[i], i == method ? BST_CHECKED : BST_UNCHECKED);
        CString password = r.getPassword();
        DDX_Text(dx, IDC_APS_PASSWORD, password);
        DDX_Text(dx, IDC_APS_PASSWORD_CONFIRM, password);
    } else {
        r.setFlags(flags);
        const Aps_Security::Authentication_Method method = chosenMethod();
        // With the other methods the record keeps the password it had.
        if (method == Aps_Security::SimplePassword || method == Aps_Security::CryptoPassword) {
            CString password;
            DDX_Text(dx, IDC_APS_PASSWORD, password);
            r.setPassword(password);
        }
        CString provider = r.getKeyString();
        DDX_CBString(dx, IDC_APS_PROVIDER, provider);
        r.setKeyString(provider);
    }
    if (!dx->m_bSaveAndValidate) updateControls();
}

// FALSE refuses, after a message. The checks hang on the password control's id, including those
// for public keys; other ids pass at once.
BOOL Aps_Security_Pages::onMessage(CWnd*, UINT controlId) {
    if (controlId != IDC_APS_PASSWORD || !controlOf(IDC_APS_PASSWORD)) return TRUE;
    HWND password = controlOf(IDC_APS_PASSWORD);
    // updateControls enables this box only for the two password methods, so its state tells
    // whether a password is needed.
    if (::IsWindowEnabled(password)) {
        char typed[kPasswordLimit + 1] = "";
        char confirmed[kPasswordLimit + 1] = "";
        ::GetWindowTextA(password, typed, sizeof typed);
        if (HWND confirm = controlOf(IDC_APS_PASSWORD_CONFIRM)) ::GetWindowTextA(confirm, confirmed, sizeof confirmed);
        // Emptiness is tested first: nothing typed against a filled confirmation reports a missing
        // password, not a difference.
        const UINT problem = typed[0] == '\0' ? IDS_APS_PASSWORD_REQUIRED
                             : lstrcmpA(typed, confirmed) != 0 ? IDS_APS_PASSWORDS_DIFFER
                                                                : 0;
        if (problem) {
            Aps_ShowPageMessage(getContained(), Aps_LoadPageString(problem), MB_OK | MB_ICONINFORMATION);
            setControlFocus(IDC_APS_PASSWORD);
            return FALSE;
        }
    }
    if (chosenMethod() == Aps_Security::PublicKey) {
        const Aps_Security& r = record();
        const UINT problem = r.getTheirExchangeKey().GetLength() == 0 ? IDS_APS_NEED_THEIR_KEY
                             : r.getKeyName().IsEmpty()               ? IDS_APS_NEED_OWN_KEY
                                                                       : 0;
        if (problem) {
            Aps_ShowPageMessage(getContained(), Aps_LoadPageString(problem), MB_OK | MB_ICONINFORMATION);
            return FALSE;
        }
        if (r.keysFromConversation()) {
            Aps_ShowPageMessage(getContained(), Aps_LoadPageString(IDS_APS_KEY_FROM_CONVERSATION), MB_OK | MB_ICONINFORMATION);
            // Clearing the mark keeps the notice from coming back at the next check; it informs
            // and does not refuse.
            record().setKeysFromConversation(false);
        }
    }
    return TRUE;
}

BOOL Aps_Security_Pages::onCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // With handler info passed, MFC is only asking who would handle the command, so nothing may be
    // carried out.
    if (pHandlerInfo || !getContained()) return FALSE;
    if (nID == IDC_APS_PROVIDER && nCode == CBN_SELCHANGE) {
        // The order matters: checkProvider may move the method check, and updateControls then
        // reads it.
        checkProvider();
        updateControls();
        return TRUE;
    }
    if (nCode != BN_CLICKED) return FALSE;
    if (nID == IDC_APS_KEYS) {
        manageKeys();
        return TRUE;
    }
    for (UINT button : kMethodButtons) {
        if (button == nID) {
            updateControls();
            return TRUE;
        }
    }
    return FALSE;
}
