// Aps_Entry_Pages: the window side of a phonebook entry (Aps_Kestravon_Entry). By the entry's
// dialog mode it fills a sheet with the entry's own pages and those of its settings:
//   1 the new-entry wizard: the first choice, the connection pages in their wizard form, the
//     name page last;
//   3 the entry's properties ("Kestravon <name> Properties"): "Description", "Address and Phone",
//     "Receiving", "Sending", "Delivery", "Security";
//   4 the properties for new entries (the template: no name), the same pages; its "Delivery"
//     page knows no queue, so it shows no deadline and offers the way of delivering only
//     with the wizard skipped;
//   2 the delivery wizard ("Kestravon Delivery"): the delivery settings' two wizard pages;
//   5 rename: "Description" alone.
// The name is checked by the entries' one rule for names (with the dialogs' own messages for
// forbidden characters and reserved names); a name another entry holds is taken only when the
// user agrees to overwrite that entry. The "Description" and name pages show the icon table
// in an icon list with the entry's icon selected; "Add Icons" adds icon files to the table.
//
// editEntry shows the sheet and stores the entry: a new entry or a rename replaces the entry of
// that name when the user agreed to overwrite it. The new-entry wizard's other path, help
// someone else get set up, makes no entry: its Finish writes the instructions
// (Aps_Help_Setup_Pages).
#pragma once

#include <afxdlgs.h>

#include <functional>
#include <vector>

#include "entries/aps_kestravon_entry.h"
#include "entry_pages/aps_entry_page_ids.h"
#include "helpsetup/aps_help_setup_pages.h"
#include "settings_pages/aps_connect_pages.h"
#include "settings_pages/aps_delivery_pages.h"
#include "settings_pages/aps_record_pages.h"
#include "settings_pages/aps_security_pages.h"
#include "settings_pages/aps_xfer_pages.h"

class Aps_Entry_Pages : public Aps_Record_Pages<Aps_Entry_Pages, Aps_Kestravon_Entry> {
public:
    // The entry name takes at most this many characters.
    static constexpr int kNameLimit = 25;

    // The entry's name as it is now is the one a rename starts from.
    explicit Aps_Entry_Pages(Aps_Kestravon_Entry& entry);

    // The name the entry had when the sheet opened.
    const CString& getOriginalName() const { return m_originalName; }
    // The name of another entry the user agreed to overwrite with this one (empty when none).
    const CString& getOverwriteAgreed() const { return m_overwriteAgreed; }
    Aps_Connect_Pages& connectPages() { return m_connect; }
    Aps_Help_Setup_Pages& helpSetupPages() { return m_help; }

    // "Add Icons": asks for the icon files to add (the open-file dialog "Add New Icons" unless
    // set); false when the user cancelled.
    using Icon_File_Chooser = std::function<bool(CWnd* parent, std::vector<CString>& paths)>;
    void setIconFileChooser(Icon_File_Chooser chooser) { m_chooseIconFiles = std::move(chooser); }

    // ---- Gui_Wizard_Interface -----------------------------------------------------------------
    void addPages(CPropertySheet* sheet) override;
    CString getTitle() override;
    // The connection pages show on the same pages: they are given the same host.
    void setHosting(const Hosting& hosting) override;
    BOOL initDialog(CWnd* host) override;
    void doDataExchange(CWnd* host, CDataExchange* dx) override;
    BOOL onMessage(CWnd* host, UINT controlId) override;
    BOOL onCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    bool isPageIncluded(UINT templateId) override;
    void onSetActive(UINT templateId, BOOL first) override;

private:
    // The first page's choice: a new entry (the connection pages and the name page) or
    // instructions for somebody else (the help-setup pages).
    void takeWizardChoice(int choice);
    int mode() const { return record().getDialogMode(); }
    // The name page's Finish: enabled only with a name.
    void updateNamePageButtons();
    // Whether the name in the control may be taken (the user has been told why not).
    bool checkName(const CString& name);
    // "Add Icons": each chosen file becomes an icon of the icon table; the list is refilled
    // with the entry's icon selected again.
    void addIcons();
    // The online-status page (mode 6): the other person's unique name, address server and
    // current address, whether that address says he is on the Internet, and the entry's icon.
    void showOnlineStatus(CWnd* host);
    // Shows the entry's icon in an icon control of a page (none: nothing happens).
    void showEntryIcon(HWND control) const;

    Aps_Connect_Pages m_connect;
    Aps_Xfer_Pages m_xfer;
    Aps_Delivery_Pages m_delivery;
    Aps_Security_Pages m_security;
    Aps_Help_Setup_Pages m_help;
    CString m_originalName;
    CString m_overwriteAgreed;  // the existing entry's name the user agreed to overwrite
    bool m_firstPageFlag = true;
    bool m_lastPageFlag = true;
    Icon_File_Chooser m_chooseIconFiles;
};

// Shows the entry's sheet (the wizard for dialog mode 1) over the parent and, on OK or
// Finish, stores it in the entry table: a new entry is inserted, an edited one updated, a
// renamed one moved to its new name; an entry of the chosen name that the user agreed to
// overwrite is removed first. True when the entry was stored.
bool Aps_EditEntry(Aps_Kestravon_Entry& entry, int mode, CWnd* parent);
// The storing half of Aps_EditEntry, for an entry whose sheet ended with OK.
void Aps_StoreEditedEntry(Aps_Kestravon_Entry& entry, const CString& originalName);
