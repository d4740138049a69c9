/*
 * Runs the dialogs that edit a phonebook entry, as a wizard or as a property sheet, with the
 * entry's dialog mode deciding which pages are added. Aps_EditEntry sets the mode, builds the
 * pages and shows them; data exchange writes the controls straight into the entry while the
 * connection, transfer, delivery, security and help parts handle their own settings. In the wizard
 * the choice on the first page switches between making an entry and preparing instructions for
 * somebody else. After OK, Aps_StoreEditedEntry compares the edited name with the one the entry
 * had at the start and inserts, renames or updates accordingly.
 */
#include "entry_pages/aps_entry_pages.h"

#include "classes/win32/gui/dialogs/gui_cdpp.h"
#include "classes/win32/gui/dialogs/gui_wizard.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entry_pages/aps_entry_icon_list.h"
#include "icons/aps_entry_icon_container.h"
#include "kv_scoped_handle.h"
#include "settings_pages/aps_page_messages.h"
#include "settings_pages/aps_pictures.h"
#include "settings_pages/aps_page_ids.h"
#include "settings_pages/aps_table_walk.h"
#include "classes/base/exc_base.h"

Aps_Entry_Pages::Aps_Entry_Pages(Aps_Kestravon_Entry& entry)
    : Aps_Record_Pages(entry), m_connect(entry.getConnectSettings()), m_xfer(entry.getXferSettings()),
      m_delivery(entry.getDeliverySettings(), Aps_Delivery_Context::Wizard), m_security(entry.getSecurity()),
      m_help(entry.getHelpSetup()),
      m_originalName(entry.getName()) {
    m_connect.setEntryName(entry.getName());
    m_delivery.setOtherUniqueName(entry.getUniqueName());
    // The icon is asked for when it is needed, not copied here, so a later change of the entry's
    // icon is seen. The lambda holds a plain pointer, so the entry must outlive these pages.
    Aps_Kestravon_Entry* shown = &entry;
    m_delivery.setIconSource([shown] { return shown->getIcon(); });
}

// The sheet gets its pages here in the order they are shown. In the wizard the pages of both
// choices are added at once; takeWizardChoice and isPageIncluded then settle which of them take
// part.
void Aps_Entry_Pages::addPages(CPropertySheet* sheet) {
    Aps_Connect_Settings& connect = record().getConnectSettings();
    switch (mode()) {
    case Aps_Kestravon_Entry::NewEntryWizard:
        m_firstPageFlag = true;
        m_lastPageFlag = true;
        sheet->AddPage(new Gui_Wizard_Page(this, IDD_APS_ENTRY_FIRST_CHOICE, 0));
        connect.setDisplayContext(Aps_Connect_Pages::NewEntryWizard);
        m_connect.addPages(sheet);
        {
            // The answers given last time are offered again; the user's own information is
            // what the instructions tell.
            Aps_Help_Setup_Container help;
            if (help.GetCount() > 0)
                if (Aps_Help_Setup* stored = help.GetFirst()) record().getHelpSetup() = *stored;
            // The address server offered is the one the program's connections use.
            Aps_Help_Setup& answers = record().getHelpSetup();
            if (answers.addressServer.IsEmpty()) answers.addressServer = Aps_Connect_Settings().getAddressServer();
            Aps_User_Info_Container owners;
            if (owners.GetCount() > 0)
                if (Aps_User_Info* owner = owners.GetFirst()) m_help.setUserInfo(*owner);
        }
        m_help.addSetupPages(sheet);
        m_help.addPages(sheet);
        // Replaces the last-page flag set above by what the entry's stored choice asks for, and
        // tells the connection and help parts. It comes after their pages have been added.
        takeWizardChoice(record().getWizardChoice());
        sheet->AddPage(new Gui_Wizard_Page(this, IDD_APS_ENTRY_NAME_AND_ICON, 0));
        break;
    case Aps_Kestravon_Entry::Properties:
    case Aps_Kestravon_Entry::NewEntryDefaults:
        sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_ENTRY_DESCRIPTION, 0));
        connect.setDisplayContext(mode() == Aps_Kestravon_Entry::Properties ? Aps_Connect_Pages::EntryPageDefault
                                                                            : Aps_Connect_Pages::NewEntryDefaults);
        m_connect.addPages(sheet);
        // An entry's own delivery page knows its queue and deadline; the defaults have neither.
        record().getDeliverySettings().setName(record().getName());
        m_delivery.setContext(mode() == Aps_Kestravon_Entry::Properties ? Aps_Delivery_Context::OtherHost
                                                                        : Aps_Delivery_Context::PropertyPage);
        m_xfer.addPages(sheet);
        m_xfer.addSendingPage(sheet);
        m_delivery.addPages(sheet);
        record().getSecurity().setDisplayContext(Aps_Security_Pages::kPageContext);
        // An entry's own page names the entry; the defaults for new entries name nobody.
        m_security.setEntryName(mode() == Aps_Kestravon_Entry::Properties ? record().getName() : CString());
        m_security.addPages(sheet);
        break;
    case Aps_Kestravon_Entry::Delivery:
        record().getDeliverySettings().setName(record().getName());
        m_delivery.setContext(Aps_Delivery_Context::Wizard);
        m_delivery.addPages(sheet);
        break;
    // Uses the same Description template as the properties do, but alone, so that renaming shares
    // its name check and data exchange.
    case Aps_Kestravon_Entry::Rename:
        sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_ENTRY_DESCRIPTION, 0));
        break;
    case Aps_Kestravon_Entry::OnlineStatus:
        sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_ENTRY_ONLINE_STATUS, 0));
        break;
    default:
        break;
    }
}

CString Aps_Entry_Pages::getTitle() {
    switch (mode()) {
    case Aps_Kestravon_Entry::NewEntryWizard:
        return "New Entry Wizard";
    case Aps_Kestravon_Entry::Delivery:
        return "Kestravon Delivery";
    case Aps_Kestravon_Entry::Properties:
        return "Kestravon " + record().getName() + " Properties";
    case Aps_Kestravon_Entry::NewEntryDefaults:
        return "Properties for New Entries";
    case Aps_Kestravon_Entry::Rename:
        return "Rename Entry";
    default:
        return CString();
    }
}

void Aps_Entry_Pages::setHosting(const Hosting& hosting) {
    m_connect.setHosting(hosting);
    Aps_Record_Pages::setHosting(hosting);
}

// Serves pages of different templates, so a control may be missing: the labels and the
// first-choice button are looked up before use, and filling the icon list does nothing without a
// list.
BOOL Aps_Entry_Pages::initDialog(CWnd* host) {
    Aps_Record_Pages::initDialog(host);
    if (controlOf(IDC_APS_ENTRY_ICON_LABEL)) ::BringWindowToTop(controlOf(IDC_APS_ENTRY_ICON_LABEL));
    if (controlOf(IDC_APS_ENTRY_NEW_ICON_LABEL)) ::BringWindowToTop(controlOf(IDC_APS_ENTRY_NEW_ICON_LABEL));
    // A name is not changed under an open window of the entry, and the defaults have none.
    if (mode() == Aps_Kestravon_Entry::NewEntryDefaults || record().isEntryWindowOpen())
        enableControl(IDC_APS_ENTRY_NAME, false);
    // The page with the first choice starts at choice 0, a new entry, whatever choice the entry
    // carried before. Going through takeWizardChoice keeps the page flags and the help pages in
    // step with it.
    if (controlOf(IDC_APS_ENTRY_ADD_NEW)) takeWizardChoice(0);
    limitText(IDC_APS_ENTRY_NAME, kNameLimit);
    Aps_FillIconList(controlOf(IDC_APS_ENTRY_ICON_LIST), record().getIconId());
    Aps_ShowPicture(controlOf(IDC_APS_ENTRY_PICTURE), m_connect.wizardPicture());
    return TRUE;
}

// Works in both directions. Each value passes through a local: when loading, DDX copies it to the
// control and the setter puts the same value back; when saving, DDX fills the local from the
// control and the setter stores the edit.
void Aps_Entry_Pages::doDataExchange(CWnd* host, CDataExchange* dx) {
    Aps_Record_Pages::doDataExchange(host, dx);
    Aps_Kestravon_Entry& entry = record();
    CString notes = entry.getNotes();
    DDX_Text(dx, IDC_APS_ENTRY_NOTES, notes);
    entry.setNotes(notes);
    int choice = entry.getWizardChoice();
    DDX_Radio(dx, IDC_APS_ENTRY_ADD_NEW, choice);
    // DDX_Radio gives -1 when no button of the group is checked; the entry then keeps the choice
    // it had.
    if (choice >= 0) entry.setWizardChoice(choice);
    // The defaults for new entries carry no name of their own to edit, so their name is neither
    // shown nor stored. Otherwise the connection pages get the new name along with the entry.
    if (mode() != Aps_Kestravon_Entry::NewEntryDefaults) {
        CString name = entry.getName();
        DDX_Text(dx, IDC_APS_ENTRY_NAME, name);
        entry.setName(name);
        m_connect.setEntryName(name);
    }
    if (HWND icons = ::GetDlgItem(dx->m_pDlgWnd->GetSafeHwnd(), IDC_APS_ENTRY_ICON_LIST)) {
        const int selected = Aps_SelectedIconId(icons);
        // Loading, or saving with nothing selected, makes the list follow the entry; only a save
        // with a selection makes the entry follow the list. So an empty selection never stores -1
        // as the icon id.
        if (!dx->m_bSaveAndValidate || selected < 0) Aps_SelectIconInList(icons, entry.getIconId());
        else entry.setIconId(selected);
        // What the entry sends with shows the entry's icon.
        entry.getDeliverySettings().setIconId(entry.getIconId());
    }
    if (mode() == Aps_Kestravon_Entry::OnlineStatus && !dx->m_bSaveAndValidate) showOnlineStatus(dx->m_pDlgWnd);
}

// An entry counts as online exactly when its current address is not empty; the address itself is
// shown beside that answer.
void Aps_Entry_Pages::showOnlineStatus(CWnd* host) {
    // What is known of the other person's presence on the Internet; nothing here is edited.
    const Aps_Kestravon_Entry& entry = record();
    const HWND window = host->GetSafeHwnd();
    ::SetDlgItemTextA(window, IDC_APS_UNIQUE_NAME, entry.getUniqueName());
    ::SetDlgItemTextA(window, IDC_APS_ENTRY_CURRENT_ADDRESS, entry.getCurrentAddress());
    ::SetDlgItemTextA(window, IDC_APS_SERVER, entry.getConnectSettings().getAddressServer());
    ::SetDlgItemTextA(window, IDC_APS_ENTRY_ONLINE,
                      Aps_LoadPageString(entry.getCurrentAddress().IsEmpty() ? IDS_APS_ENTRY_OFFLINE : IDS_APS_ENTRY_ONLINE));
    showEntryIcon(::GetDlgItem(window, IDC_APS_ENTRY_STATUS_ICON));
}

// Walks the icon table to the entry's id and hands the drawn icon to the static control. When the
// id is not in the table or drawing fails, no message is sent and the control stays as it was.
void Aps_Entry_Pages::showEntryIcon(HWND control) const {
    if (!control) return;
    const int iconId = record().getIconId();
    KvScopedIcon drawn;
    Aps_Entry_Icon_Container table;
    Aps_WalkTable(table, [&](Aps_Entry_Icon& stored) {
        if (stored.getId() != iconId) return true;
        // An icon that cannot be drawn leaves the place empty; the page still works.
        try {
            drawn.Reset(stored.drawIcon());
        } catch (Exc_Exception* e) {
            EXC_END(e);
        }
        // The id was found, so the walk ends here even when drawing failed.
        return false;
    });
    if (!drawn) return;
    // The control keeps the icon it shows; the one it showed before is replaced and destroyed.
    const KvScopedIcon old(reinterpret_cast<HICON>(
        ::SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(drawn.Release()), 0)));
}

// Takes the files from m_chooseIconFiles when one is set, else from a file dialog that allows
// several to be picked. A refusal in either leaves the table and the list untouched.
void Aps_Entry_Pages::addIcons() {
    std::vector<CString> paths;
    if (m_chooseIconFiles) {
        if (!m_chooseIconFiles(getContained(), paths)) return;
    } else {
        CFileDialog dialog(TRUE, "ico", nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT,
                           "Icon Files|*.ico||", getContained());
        dialog.m_ofn.lpstrTitle = "Add New Icons";
        if (dialog.DoModal() != IDOK) return;
        for (POSITION position = dialog.GetStartPosition(); position;) paths.push_back(dialog.GetNextPathName(position));
    }
    // The selection is read before the refill, which deletes the items and the selection with
    // them. The files go into the table first, because the refill reads the icons from there.
    HWND list = controlOf(IDC_APS_ENTRY_ICON_LIST);
    // The entry's icon, or the one the user picked on the page, stays selected.
    const int selected = list ? Aps_SelectedIconId(list) : -1;
    Aps_Entry_Icon_Container table;
    table.addIconFiles(paths);
    Aps_FillIconList(list, selected >= 0 ? selected : record().getIconId());
}

// Answers whether the page may be left with this name. The name rule comes first, then the
// question about an entry that already has the name; a refusal in either puts the focus back on
// the name.
bool Aps_Entry_Pages::checkName(const CString& name) {
    const Aps_Entry_Name_Problem problem = Aps_CheckEntryName(name);
    if (problem != Aps_Entry_Name_Problem::None) {
        Aps_ShowPageMessage(getContained(), Aps_EntryNameMessage(problem), MB_OK | MB_ICONINFORMATION);
        setControlFocus(IDC_APS_ENTRY_NAME);
        return false;
    }
    // Another entry of that name: taken only when the user agrees to overwrite it.
    const bool renamed = mode() == Aps_Kestravon_Entry::NewEntryWizard || name.CompareNoCase(m_originalName) != 0;
    if (!renamed || name.CompareNoCase(m_overwriteAgreed) == 0) return true;
    Aps_Kestravon_Entry_Container entries;
    if (!entries.containsName(name)) return true;
    if (Aps_ShowPageMessage(getContained(), Aps_LoadPageString(IDS_APS_ENTRY_EXISTS), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        setControlFocus(IDC_APS_ENTRY_NAME);
        return false;
    }
    // Remembers the agreement for this one name, so that the same question is not asked again at
    // the next check. Another name that is taken is asked about anew. The existing entry is not
    // removed here but in Aps_StoreEditedEntry.
    m_overwriteAgreed = name;
    return true;
}

BOOL Aps_Entry_Pages::onMessage(CWnd*, UINT controlId) {
    if (controlId != IDC_APS_ENTRY_NAME || mode() == Aps_Kestravon_Entry::NewEntryDefaults) return TRUE;
    HWND control = controlOf(IDC_APS_ENTRY_NAME);
    // A disabled name field, as when the entry's window is open, cannot have been edited and needs
    // no check.
    if (!control || !::IsWindowEnabled(control)) return TRUE;
    char text[256] = "";
    ::GetWindowTextA(control, text, sizeof text);
    return checkName(text);
}

// Lets the wizard finish only once the name field holds some text. Only the length is looked at,
// as this runs on each change of the text; whether the name is acceptable is left to checkName.
void Aps_Entry_Pages::updateNamePageButtons() {
    HWND control = controlOf(IDC_APS_ENTRY_NAME);
    if (mode() != Aps_Kestravon_Entry::NewEntryWizard || !control || !controlOf(IDC_APS_ENTRY_NEW_ICON_LABEL)) return;
    const bool named = ::GetWindowTextLengthA(control) > 0;
    setWizardButtons(named ? (PSWIZB_BACK | PSWIZB_FINISH) : (PSWIZB_BACK | PSWIZB_DISABLEDFINISH));
}

BOOL Aps_Entry_Pages::onCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // With handler info given, MFC is only asking who would handle the command, so nothing may be
    // carried out. Without a contained window there is no page to act on.
    if (pHandlerInfo || !getContained()) return FALSE;
    if (nID == IDC_APS_ENTRY_NAME && nCode == EN_CHANGE) {
        updateNamePageButtons();
        return TRUE;
    }
    if (nID == IDC_APS_ENTRY_ADD_ICONS && nCode == BN_CLICKED) {
        addIcons();
        return TRUE;
    }
    if ((nID == IDC_APS_ENTRY_ADD_NEW || nID == IDC_APS_ENTRY_HELP_SETUP) && nCode == BN_CLICKED) {
        takeWizardChoice(nID == IDC_APS_ENTRY_ADD_NEW ? 0 : 1);
        return TRUE;
    }
    if ((nID == IDC_APS_ENTRY_WHAT_IS_AN_ENTRY || nID == IDC_APS_ENTRY_HOW_TO_HELP) && nCode == BN_CLICKED) {
        Aps_ShowHelpDialog(nID == IDC_APS_ENTRY_WHAT_IS_AN_ENTRY ? IDD_APS_ENTRY_WHAT_IS_AN_ENTRY : IDD_APS_ENTRY_HOW_TO_HELP,
                           getContained());
        return TRUE;
    }
    return FALSE;
}

// Keeps everything that depends on the first choice in step. Choice 1 drops the name page, sets
// the wanted connection pages to 0 and activates the help part; any other value, even -1, counts
// as a new entry and does the opposite.
void Aps_Entry_Pages::takeWizardChoice(int choice) {
    record().setWizardChoice(choice);
    const bool newEntry = choice != 1;
    m_lastPageFlag = newEntry;
    record().getConnectSettings().setWizardPagesWanted(newEntry ? 1 : 0);
    m_help.setActive(!newEntry);
}

// Decides only about the two wizard pages made by this class; any other template is answered with
// true.
bool Aps_Entry_Pages::isPageIncluded(UINT templateId) {
    if (mode() != Aps_Kestravon_Entry::NewEntryWizard) return true;
    if (templateId == IDD_APS_ENTRY_FIRST_CHOICE) return m_firstPageFlag;
    if (templateId == IDD_APS_ENTRY_NAME_AND_ICON) return m_lastPageFlag;
    return true;
}

void Aps_Entry_Pages::onSetActive(UINT templateId, BOOL first) {
    Aps_Record_Pages::onSetActive(templateId, first);
    // The wizard's picture follows the way of connecting chosen on the pages between.
    Aps_ShowPicture(controlOf(IDC_APS_ENTRY_PICTURE), m_connect.wizardPicture());
    if (templateId == IDD_APS_ENTRY_FIRST_CHOICE) {
        // The page is shown again from the entry's stored choice, so going back in the wizard
        // finds the same button checked and focused.
        int choice = record().getWizardChoice();
        exchangeRadio(IDC_APS_ENTRY_ADD_NEW, choice, false);
        setControlFocus(choice == 1 ? IDC_APS_ENTRY_HELP_SETUP : IDC_APS_ENTRY_ADD_NEW);
    } else if (templateId == IDD_APS_ENTRY_NAME_AND_ICON && m_lastPageFlag) {
        showEntryIcon(controlOf(IDC_APS_ENTRY_WIZARD_ICON));
        // The name is put into the field before the buttons are updated, because they go by the
        // length of the text in the control.
        CString name = record().getName();
        exchangeText(IDC_APS_ENTRY_NAME, name, false);
        updateNamePageButtons();
    }
}

// Stores what the pages edited. An entry in the way is removed first because renameEntry throws
// when another entry has the new name: renaming "Anna" to an existing "Ben" deletes the old "Ben",
// then gives Anna's entry that name. Callers must therefore have the user's agreement before
// calling.
void Aps_StoreEditedEntry(Aps_Kestravon_Entry& entry, const CString& originalName) {
    // Instructions for somebody else make no entry (their Finish stored what they need).
    if (entry.getDialogMode() == Aps_Kestravon_Entry::NewEntryWizard && entry.getWizardChoice() == 1) return;
    Aps_Kestravon_Entry_Container entries;
    // The defaults are saved apart and return here, so no entry is looked up, removed or inserted
    // for them.
    if (entry.getDialogMode() == Aps_Kestravon_Entry::NewEntryDefaults) {
        entry.saveAsNewEntryDefaults();
        return;
    }
    // An entry whose original name is no longer stored, for instance because it was removed while
    // the pages were open, is inserted again as new, since there is nothing left to update or
    // rename.
    const bool isNew = entry.getDialogMode() == Aps_Kestravon_Entry::NewEntryWizard || !entries.containsName(originalName);
    // A change of case alone does not count as renaming and goes through Update.
    const bool renamed = !isNew && entry.getName().CompareNoCase(originalName) != 0;
    // The user agreed to overwrite the entry that holds the name (the pages asked).
    if ((isNew || renamed) && entries.containsName(entry.getName())) entries.removeByName(entry.getName());
    // A copy keeps its settings in the tables of the name it carries now.
    Aps_Kestravon_Entry stored(entry);
    if (isNew)
        entries.Insert(&stored);
    else if (renamed)
        entries.renameEntry(originalName, &stored);
    else
        entries.Update(&stored);
}

// Answers true once the user has confirmed and the entry was stored. On false nothing is stored by
// this function, but the caller's entry may already hold edits, because the pages write into it
// directly.
bool Aps_EditEntry(Aps_Kestravon_Entry& entry, int mode, CWnd* parent) {
    // Set before the sheet asks for its pages and title, which depend on the mode;
    // Aps_StoreEditedEntry reads it again from the entry afterwards.
    entry.setDialogMode(mode);
    Aps_Entry_Pages pages(entry);
    INT_PTR result;
    if (mode == Aps_Kestravon_Entry::NewEntryWizard) {
        Gui_Wizard wizard(&pages, 0, parent, 0);
        result = wizard.DoModal();
    } else {
        Gui_Contained_Property_Sheet sheet(&pages, 0, parent, 0);
        result = sheet.DoModal();
    }
    // Covers a cancelled dialog as well as one that could not be created, for which DoModal gives
    // a value other than IDOK.
    if (result != IDOK) return false;
    Aps_StoreEditedEntry(entry, pages.getOriginalName());
    return true;
}
