// The "Manage keys" dialog of the security page: the user's own key pairs in the chosen
// provider (a key list, the key the entry uses selected), and the key operations of
// Aps_Key_Manager behind its buttons: New, Delete, Export, Import, Backup, Restore. Each
// operation ends with its message; a failed one leaves the record and the list as they were.
//
// What the operations ask the user (a key's name, a password, a file) goes through
// Aps_Key_Prompts, whose plain form shows the small dialogs and the file dialogs.
#pragma once

#include <afxwin.h>

#include "classes/win32/gui/dialogs/gui_dialog.h"
#include "settings/aps_security.h"

class Aps_Key_Prompts {
public:
    virtual ~Aps_Key_Prompts() = default;
    // "Create a New Key": the name; false when the user cancelled.
    virtual bool askNewKeyName(CWnd* parent, CString& keyName);
    // "About Your New Key", after a key was made.
    virtual void tellAboutNewKey(CWnd* parent);
    // "Backup Key": the password, typed twice; false when the user cancelled.
    virtual bool askBackupPassword(CWnd* parent, CString& password);
    // "Restore Key": the password of the backup; false when the user cancelled.
    virtual bool askRestorePassword(CWnd* parent, CString& password);
    // The file to write (save) or read, through the file dialog with the filter string and
    // default extension; false when the user cancelled.
    virtual bool chooseFile(CWnd* parent, bool save, UINT filterId, const char* extension, CString& path);
};

// "Create a New Key": "&Create" is enabled only while a name is typed (20 characters at most).
class Aps_New_Key_Dialog : public Gui_Dialog {
public:
    explicit Aps_New_Key_Dialog(CWnd* parent = nullptr);
    CString keyName;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// "Backup Key" (OK only while the two passwords are equal and not empty) and "Restore Key"
// (OK while a password is typed); 100 characters at most.
class Aps_Key_Password_Dialog : public Gui_Dialog {
public:
    // templateId: IDD_APS_BACKUP_KEY or IDD_APS_RESTORE_KEY.
    explicit Aps_Key_Password_Dialog(UINT templateId, CWnd* parent = nullptr);
    CString password;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    UINT passwordControl() const;
    void updateOk();
};

class Aps_Manage_Keys_Dialog : public Gui_Dialog {
public:
    // The record's key name is the key selected when the dialog starts and is set on OK (and
    // by New); Import stores the other user's keys in it at once. The provider is the one the
    // security page has chosen.
    Aps_Manage_Keys_Dialog(Aps_Security& record, const CString& provider, Aps_Key_Prompts& prompts,
                           CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Refills the list with the provider's keys and selects the named one (the first when
    // it is not there), then checks the selection.
    void fillKeys(const CString& selectName);
    // The selected key works when its container holds a key-exchange key: the operations on it
    // are enabled. One that does not is taken out of the list, and the first remaining is
    // selected in its place.
    void checkSelection();
    CString selectedKey() const;
    void showResult(const struct Aps_Key_Result& result);

    void onNew();
    void onDelete();
    void onExport();
    void onImport();
    void onBackup();
    void onRestore();

    Aps_Security& m_record;
    CString m_provider;
    Aps_Key_Prompts& m_prompts;
};
