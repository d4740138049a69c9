/*
 * Lets the user pick, create, delete, export, import, back up and restore keys of one provider.
 * The main dialog keeps a list of key names and leaves the key work to a key manager built for the
 * provider, while questions to the user go through a prompts object. After the set of keys
 * changes, the list is refilled and the selection checked, which also decides which buttons are
 * enabled. The chosen name goes into the security record, partly at once and finally when the
 * dialog's data is saved.
 */
#include "settings_pages/aps_manage_keys_dialog.h"

#include <afxdlgs.h>

#include <vector>

#include "keys/aps_key_manager.h"
#include "settings_pages/aps_page_ids.h"
#include "settings_pages/aps_page_messages.h"

namespace {

// Reads the control directly, so handlers see what is typed now and not the member last filled by
// data exchange. The text is not trimmed, and a missing control gives an empty string.
CString ControlText(HWND window, UINT controlId) {
    CString text;
    HWND control = ::GetDlgItem(window, static_cast<int>(controlId));
    if (!control) return text;
    const int length = ::GetWindowTextLengthA(control);
    // One character more than the text, for the closing zero. ReleaseBuffer() finds the new length
    // by that zero and must run before the string is used again.
    char* buffer = text.GetBuffer(length + 1);
    ::GetWindowTextA(control, buffer, length + 1);
    text.ReleaseBuffer();
    return text;
}

// The buttons that work on the selected key.
constexpr UINT kKeyButtons[] = {IDC_APS_DELETE_KEY, IDC_APS_BACKUP_KEY, IDC_APS_EXPORT_KEY, IDC_APS_IMPORT_KEY};

}  // namespace

// ---- The prompts ---------------------------------------------------------------------------

bool Aps_Key_Prompts::askNewKeyName(CWnd* parent, CString& keyName) {
    Aps_New_Key_Dialog dialog(parent);
    if (dialog.DoModal() != IDOK) return false;
    // The name is still in the dialog object after its window has closed. On Cancel the caller's
    // string is left untouched.
    keyName = dialog.keyName;
    return true;
}

void Aps_Key_Prompts::tellAboutNewKey(CWnd* parent) {
    Gui_Dialog dialog(IDD_APS_ABOUT_NEW_KEY, parent);
    // The result is not needed: the dialog informs and asks nothing.
    dialog.DoModal();
}

bool Aps_Key_Prompts::askBackupPassword(CWnd* parent, CString& password) {
    Aps_Key_Password_Dialog dialog(IDD_APS_BACKUP_KEY, parent);
    if (dialog.DoModal() != IDOK) return false;
    password = dialog.password;
    return true;
}

bool Aps_Key_Prompts::askRestorePassword(CWnd* parent, CString& password) {
    Aps_Key_Password_Dialog dialog(IDD_APS_RESTORE_KEY, parent);
    if (dialog.DoModal() != IDOK) return false;
    password = dialog.password;
    return true;
}

bool Aps_Key_Prompts::chooseFile(CWnd* parent, bool save, UINT filterId, const char* extension, CString& path) {
    const CString filter = Aps_LoadPageString(filterId);
    // Saving asks before it replaces a file, and opening accepts only a file that exists. The
    // read-only box is hidden either way.
    const DWORD flags = save ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT : OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    CFileDialog dialog(save ? FALSE : TRUE, extension, nullptr, flags, filter, parent);
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetPathName();
    return true;
}

// ---- Create a New Key --------------------------------------------------------------------

Aps_New_Key_Dialog::Aps_New_Key_Dialog(CWnd* parent) : Gui_Dialog(IDD_APS_NEW_KEY, parent) {}

BOOL Aps_New_Key_Dialog::OnInitDialog() {
    Gui_Dialog::OnInitDialog();
    SendDlgItemMessage(IDC_APS_NEW_KEY_NAME, EM_LIMITTEXT, Aps_Key_Manager::kMaxKeyNameLength, 0);
    // Uses the member, which the base class's initialisation has just put into the box; later
    // changes are read from the control in OnCommand().
    if (CWnd* create = GetDlgItem(IDOK)) create->EnableWindow(!keyName.IsEmpty());
    return TRUE;
}

void Aps_New_Key_Dialog::DoDataExchange(CDataExchange* dx) {
    Gui_Dialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_APS_NEW_KEY_NAME, keyName);
}

BOOL Aps_New_Key_Dialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_APS_NEW_KEY_NAME && HIWORD(wParam) == EN_CHANGE) {
        if (CWnd* create = GetDlgItem(IDOK)) create->EnableWindow(!ControlText(m_hWnd, IDC_APS_NEW_KEY_NAME).IsEmpty());
        return TRUE;
    }
    return Gui_Dialog::OnCommand(wParam, lParam);
}

// ---- Backup Key, Restore Key -------------------------------------------------------------

Aps_Key_Password_Dialog::Aps_Key_Password_Dialog(UINT templateId, CWnd* parent) : Gui_Dialog(templateId, parent) {}

// One class serves two templates whose password boxes have different ids. Each template other than
// the backup one is treated as the restore one.
UINT Aps_Key_Password_Dialog::passwordControl() const {
    return m_templateId == IDD_APS_BACKUP_KEY ? IDC_APS_BACKUP_PASSWORD : IDC_APS_RESTORE_PASSWORD;
}

BOOL Aps_Key_Password_Dialog::OnInitDialog() {
    Gui_Dialog::OnInitDialog();
    // Covers the boxes of both templates; the test for the control leaves out those the present
    // one lacks.
    for (UINT control : {IDC_APS_BACKUP_PASSWORD, IDC_APS_BACKUP_PASSWORD_CONFIRM, IDC_APS_RESTORE_PASSWORD})
        if (GetDlgItem(control)) SendDlgItemMessage(control, EM_LIMITTEXT, Aps_Key_Manager::kMaxBackupPasswordLength, 0);
    updateOk();
    return TRUE;
}

// A backup password has to be typed twice, since a slip would be noticed only when restoring. The
// comparison respects case, so "Key1" against "key1" keeps OK disabled. Restoring needs just a
// password that isn't empty.
void Aps_Key_Password_Dialog::updateOk() {
    const CString typed = ControlText(m_hWnd, passwordControl());
    bool ok = !typed.IsEmpty();
    if (m_templateId == IDD_APS_BACKUP_KEY) ok = ok && typed == ControlText(m_hWnd, IDC_APS_BACKUP_PASSWORD_CONFIRM);
    if (CWnd* button = GetDlgItem(IDOK)) button->EnableWindow(ok);
}

// The confirmation box is not exchanged: its only use is the comparison in updateOk().
void Aps_Key_Password_Dialog::DoDataExchange(CDataExchange* dx) {
    Gui_Dialog::DoDataExchange(dx);
    DDX_Text(dx, static_cast<int>(passwordControl()), password);
}

BOOL Aps_Key_Password_Dialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT control = LOWORD(wParam);
    if (HIWORD(wParam) == EN_CHANGE &&
        (control == IDC_APS_BACKUP_PASSWORD || control == IDC_APS_BACKUP_PASSWORD_CONFIRM || control == IDC_APS_RESTORE_PASSWORD)) {
        updateOk();
        return TRUE;
    }
    return Gui_Dialog::OnCommand(wParam, lParam);
}

// ---- Manage keys -------------------------------------------------------------------------

Aps_Manage_Keys_Dialog::Aps_Manage_Keys_Dialog(Aps_Security& record, const CString& provider, Aps_Key_Prompts& prompts,
                                               CWnd* parent)
    : Gui_Dialog(IDD_APS_MANAGE_KEYS, parent), m_record(record), m_provider(provider), m_prompts(prompts) {}

BOOL Aps_Manage_Keys_Dialog::OnInitDialog() {
    Gui_Dialog::OnInitDialog();
    // The recorded key is selected if it is in the list. This also sets the state of the buttons
    // before the dialog is first shown.
    fillKeys(m_record.getKeyName());
    return TRUE;
}

void Aps_Manage_Keys_Dialog::DoDataExchange(CDataExchange* dx) {
    Gui_Dialog::DoDataExchange(dx);
    // Only saving is handled here, as fillKeys() does the filling. With nothing selected the
    // record gets an empty name.
    if (dx->m_bSaveAndValidate) m_record.setKeyName(selectedKey());
}

void Aps_Manage_Keys_Dialog::fillKeys(const CString& selectName) {
    HWND list = ::GetDlgItem(m_hWnd, IDC_APS_KEY_LIST);
    if (!list) return;
    ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
    const std::vector<CString> keys = Aps_Key_Manager(m_provider).listKeys();
    // Index 0 is the fallback. For the keys A, B and C, asking for B selects 1 and asking for an
    // unknown or empty name selects 0; with no keys, -1 clears the selection.
    int selected = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(keys[i])));
        if (keys[i] == selectName) selected = static_cast<int>(i);
    }
    ::SendMessageA(list, CB_SETCURSEL, keys.empty() ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(selected), 0);
    // Setting the selection by message sends no CBN_SELCHANGE, so the check has to be called here.
    checkSelection();
}

CString Aps_Manage_Keys_Dialog::selectedKey() const {
    HWND list = ::GetDlgItem(m_hWnd, IDC_APS_KEY_LIST);
    if (!list) return CString();
    const LRESULT index = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
    // CB_ERR is negative: nothing is selected, and the callers take the empty name to mean just
    // that.
    if (index < 0) return CString();
    // The length is asked for first because CB_GETLBTEXT takes no buffer size and writes the whole
    // entry.
    const LRESULT length = ::SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return CString();
    CString name;
    char* buffer = name.GetBuffer(static_cast<int>(length) + 1);
    ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    name.ReleaseBuffer();
    return name;
}

// Drops selected entries without a key-exchange key until a usable one is selected or the list is
// empty. If B of A, B and C has none, B is removed, the record's name is cleared and A is checked
// next. Each round ends the loop or removes an entry, so it comes to an end.
void Aps_Manage_Keys_Dialog::checkSelection() {
    HWND list = ::GetDlgItem(m_hWnd, IDC_APS_KEY_LIST);
    if (!list) return;
    const Aps_Key_Manager manager(m_provider);
    bool usable = false;
    for (;;) {
        const LRESULT index = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
        if (index < 0) break;
        if (manager.hasExchangeKey(selectedKey())) {
            usable = true;
            break;
        }
        // A container without a key-exchange key is no key of the user's.
        ::SendMessageA(list, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
        m_record.setKeyName(CString());
        if (::SendMessageA(list, CB_GETCOUNT, 0, 0) <= 0) break;
        ::SendMessageA(list, CB_SETCURSEL, 0, 0);
    }
    // New and Restore are not in this table, so they stay available when no key is usable.
    for (UINT button : kKeyButtons)
        if (CWnd* control = GetDlgItem(button)) control->EnableWindow(usable);
}

void Aps_Manage_Keys_Dialog::showResult(const Aps_Key_Result& result) {
    // A result without a message has nothing to tell, so no empty box appears.
    if (result.messageId == Aps_Msg_None) return;
    Aps_ShowPageMessage(this, result.text(), MB_OK | MB_ICONINFORMATION);
}

void Aps_Manage_Keys_Dialog::onNew() {
    CString keyName;
    if (!m_prompts.askNewKeyName(this, keyName)) return;
    const Aps_Key_Result result = Aps_Key_Manager(m_provider).createKey(keyName);
    if (!result.succeeded) {
        showResult(result);
        return;
    }
    // Recorded at once, without waiting for OK. The list is refilled last, with the new key
    // selected.
    m_record.setKeyName(keyName);
    m_prompts.tellAboutNewKey(this);
    fillKeys(keyName);
}

void Aps_Manage_Keys_Dialog::onDelete() {
    const CString keyName = selectedKey();
    if (keyName.IsEmpty()) return;
    if (Aps_ShowPageMessage(this, Aps_LoadPageString(Aps_Msg_DeleteKeyQuestion), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    const Aps_Key_Result result = Aps_Key_Manager(m_provider).deleteKey(keyName);
    showResult(result);
    if (!result.succeeded) return;
    // Cleared before the refill, which takes the name to select from the record. With the name
    // gone, the first remaining key is selected.
    if (m_record.getKeyName() == keyName) m_record.setKeyName(CString());
    fillKeys(m_record.getKeyName());
}

void Aps_Manage_Keys_Dialog::onExport() {
    const CString keyName = selectedKey();
    CString path;
    // The name is tested first, so no file is asked for when there is no key to export.
    if (keyName.IsEmpty() || !m_prompts.chooseFile(this, true, Aps_Msg_ExportFilter, "exp", path)) return;
    showResult(Aps_Key_Manager(m_provider).exportPublicKeys(keyName, path));
}

void Aps_Manage_Keys_Dialog::onImport() {
    CString path;
    if (!m_prompts.chooseFile(this, false, Aps_Msg_ExportFilter, "exp", path)) return;
    // The manager gets the whole record here, not a key name as in the other actions.
    showResult(Aps_Key_Manager(m_provider).importPublicKeys(path, m_record));
}

void Aps_Manage_Keys_Dialog::onBackup() {
    const CString keyName = selectedKey();
    CString password;
    CString path;
    if (keyName.IsEmpty() || !m_prompts.askBackupPassword(this, password)) return;
    // The record holds the password only while the file is chosen and the backup is made. The
    // clearing below lies outside the condition, so it also happens when the file choice is
    // cancelled.
    m_record.setDialogPassword(password);
    if (m_prompts.chooseFile(this, true, Aps_Msg_BackupFilter, "bak", path))
        showResult(Aps_Key_Manager(m_provider).backupKeys(keyName, password, path));
    m_record.setDialogPassword(CString());
}

void Aps_Manage_Keys_Dialog::onRestore() {
    CString path;
    if (!m_prompts.chooseFile(this, false, Aps_Msg_BackupFilter, "bak", path)) return;
    const Aps_Key_Manager manager(m_provider);
    Aps_Key_Backup backup;
    // The file is checked before any password is asked.
    const Aps_Key_Result read = manager.readBackup(path, backup);
    if (!read.succeeded) {
        showResult(read);
        return;
    }
    CString password;
    if (!m_prompts.askRestorePassword(this, password)) return;
    m_record.setDialogPassword(password);
    const Aps_Key_Result result = Aps_Key_Manager(m_provider).restoreKeys(backup, password);
    // Cleared before the result is shown, whether or not the restore succeeded, so the password
    // isn't kept while a message box waits.
    m_record.setDialogPassword(CString());
    showResult(result);
    // The list changes only on success, with the restored key selected; its name reaches the
    // record when the dialog's data is saved.
    if (result.succeeded) fillKeys(backup.keyName);
}

BOOL Aps_Manage_Keys_Dialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT control = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Choosing another key has to renew the buttons and may remove the entry just chosen.
    if (control == IDC_APS_KEY_LIST && code == CBN_SELCHANGE) {
        checkSelection();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (control) {
        case IDC_APS_NEW_KEY: onNew(); return TRUE;
        case IDC_APS_DELETE_KEY: onDelete(); return TRUE;
        case IDC_APS_EXPORT_KEY: onExport(); return TRUE;
        case IDC_APS_IMPORT_KEY: onImport(); return TRUE;
        case IDC_APS_BACKUP_KEY: onBackup(); return TRUE;
        case IDC_APS_RESTORE_KEY: onRestore(); return TRUE;
        // Other buttons, OK and Cancel among them, go on to the base class below.
        default: break;
        }
    }
    return Gui_Dialog::OnCommand(wParam, lParam);
}
