/*
 * Carries an entry's transfer settings between the record and the Receiving and Sending pages,
 * both served by the same object. Most fields are exchanged one to one, but the action for an
 * existing file is spread over four radio buttons and a rename list, which doDataExchange splits
 * when showing and joins when saving. Clicks arrive through onCmdMsg, which keeps the rename list
 * enabled only while its button is chosen, or opens the folder browser. An empty receive folder is
 * refused in onMessage.
 */
#include "settings_pages/aps_xfer_pages.h"

#include <afxdlgs.h>
#include <shlobj.h>

#include "classes/win32/gui/dialogs/gui_cdpp.h"
#include "settings_pages/aps_page_messages.h"

namespace {

// The existing-file buttons in their group order and the action each stands for; the last
// one ("Rename") stands for the rename list's choice.
constexpr int kActionOfButton[] = {Xfr_GeneralParameters::Overwrite, Xfr_GeneralParameters::Refuse,
                                   Xfr_GeneralParameters::RefuseUnlessNewer};
// The position just after the table's three entries. It also bounds the lookups in that table, so
// a new action there must move it.
constexpr int kRenameButton = 3;
// A rename mode is the list index plus this: index 2 is mode 6, and mode 7 is index 3.
constexpr int kFirstRenameMode = 4;
constexpr int kRenameChoices = 4;

// The folder browser starts at the folder the page shows.
int CALLBACK StartAtFolder(HWND window, UINT message, LPARAM, LPARAM folder) {
    // The selection can be set only once the browser window exists. TRUE says that the last
    // argument is a path string and not an item list.
    if (message == BFFM_INITIALIZED) ::SendMessageA(window, BFFM_SETSELECTIONA, TRUE, folder);
    return 0;
}

}  // namespace

Aps_Xfer_Pages::Aps_Xfer_Pages(Aps_Xfer_Settings& record) : Aps_Record_Pages(record) {}

void Aps_Xfer_Pages::addPages(CPropertySheet* sheet) {
    sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_RECEIVING, 0));
}

void Aps_Xfer_Pages::addSendingPage(CPropertySheet* sheet) {
    sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_SENDING, 0));
}

BOOL Aps_Xfer_Pages::initDialog(CWnd* host) {
    Aps_Record_Pages::initDialog(host);
    // Leaves room for the terminating zero in the MAX_PATH buffer browseForFolder reads the field
    // into.
    limitComboText(IDC_APS_RECEIVE_FOLDER, MAX_PATH - 1);
    updateRenameList();
    return TRUE;
}

void Aps_Xfer_Pages::doDataExchange(CWnd* host, CDataExchange* dx) {
    Aps_Record_Pages::doDataExchange(host, dx);
    Aps_Xfer_Settings& r = record();
    DDX_CBString(dx, IDC_APS_RECEIVE_FOLDER, r.m_receiveFolder);
    DDX_Check(dx, IDC_APS_DUPLICATE_FOLDERS, r.m_duplicateFolders);
    DDX_Check(dx, IDC_APS_USE_RECEIVED_TIME, r.m_useReceivedFileTime);
    DDX_Check(dx, IDC_APS_VIRUS_FILTER, r.m_virusFilter);
    DDX_Check(dx, IDC_APS_EXPAND_ZIP, r.m_expandZipFiles);
    DDX_Check(dx, IDC_APS_SEND_FOLDERS, r.m_sendFolders);
    DDX_Check(dx, IDC_APS_COMPRESS, r.m_compress);
    // The radio group counts from 0, so keeping a partial file is button 0 and not keeping it is
    // button 1. With no button chosen the index is -1 and the record keeps its value.
    int partial = r.m_keepPartialFile ? 0 : 1;
    DDX_Radio(dx, IDC_APS_KEEP_PARTIAL, partial);
    if (partial >= 0) r.m_keepPartialFile = partial == 0;

    const HWND window = dx->m_pDlgWnd->GetSafeHwnd();
    // All that follows concerns the existing-file buttons, so a page without them is finished
    // here.
    if (!::GetDlgItem(window, IDC_APS_OVERWRITE)) return;
    if (dx->m_bSaveAndValidate) {
        int button = -1;
        DDX_Radio(dx, IDC_APS_OVERWRITE, button);
        int choice = static_cast<int>(::SendDlgItemMessageA(window, IDC_APS_RENAME_LIST, CB_GETCURSEL, 0, 0));
        // With nothing selected the list answers -1. The record's mode is used instead, and the
        // first choice if that mode is outside 4 to 7: mode 6 gives 2, while mode 0 gives -4 and
        // so becomes 0.
        if (choice < 0 || choice >= kRenameChoices) choice = r.getRenameMode() - kFirstRenameMode;
        if (choice < 0 || choice >= kRenameChoices) choice = 0;
        // Stored whichever button is chosen, so the list's choice is remembered while another
        // action is in force. It must come before the Rename case below, which reads the mode
        // back.
        r.setRenameMode(kFirstRenameMode + choice);
        if (button >= 0 && button < kRenameButton)
            r.m_existingFile = kActionOfButton[button];
        else if (button == kRenameButton)
            r.m_existingFile = Aps_Xfer_Settings::ExistingFileActionOfRenameMode(r.getRenameMode());
        return;
    }
    int button = 0;  // any other action shows "Overwrite"
    for (int i = 0; i < kRenameButton; ++i)
        if (r.m_existingFile == kActionOfButton[i]) button = i;
    // A result of 0 means the stored action is not a rename; the list then shows the remembered
    // mode. An action of mode 5 selects the Rename button and list index 1, "Received file
    // sequentially".
    int renameMode = Aps_Xfer_Settings::RenameModeOfExistingFileAction(r.m_existingFile);
    if (renameMode != 0)
        button = kRenameButton;
    else
        renameMode = r.getRenameMode();
    int choice = renameMode - kFirstRenameMode;
    if (choice < 0 || choice >= kRenameChoices) choice = 0;
    // The list's choices, in the order of the rename modes 4 to 7.
    if (::SendDlgItemMessageA(window, IDC_APS_RENAME_LIST, CB_GETCOUNT, 0, 0) == 0) {
        // Filled only while empty, so showing the page again adds no duplicates. The index is used
        // as a mode, so the list must not sort its texts.
        for (const char* text : {"Existing file sequentially", "Received file sequentially", "Existing file using date",
                                 "Received file using date"})
            ::SendDlgItemMessageA(window, IDC_APS_RENAME_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    DDX_Radio(dx, IDC_APS_OVERWRITE, button);
    ::SendDlgItemMessageA(window, IDC_APS_RENAME_LIST, CB_SETCURSEL, static_cast<WPARAM>(choice), 0);
    // Comes after the radio exchange, because it reads the state of the Rename button.
    updateRenameList();
}

void Aps_Xfer_Pages::updateRenameList() {
    if (controlOf(IDC_APS_RENAME)) enableControl(IDC_APS_RENAME_LIST, getCheck(IDC_APS_RENAME));
}

BOOL Aps_Xfer_Pages::onMessage(CWnd*, UINT controlId) {
    HWND combo = controlOf(IDC_APS_RECEIVE_FOLDER);
    if (controlId != IDC_APS_RECEIVE_FOLDER || !combo) return TRUE;
    // Only the length is tested; whether the folder exists is not looked at here.
    if (::GetWindowTextLengthA(combo) > 0) return TRUE;
    Aps_ShowPageMessage(getContained(), Aps_LoadPageString(IDS_APS_RECEIVE_FOLDER_MISSING), MB_OK | MB_ICONINFORMATION);
    setControlFocus(IDC_APS_RECEIVE_FOLDER);
    return FALSE;
}

void Aps_Xfer_Pages::browseForFolder() {
    HWND combo = controlOf(IDC_APS_RECEIVE_FOLDER);
    if (!combo) return;
    const CString title = Aps_LoadPageString(IDS_APS_CHOOSE_RECEIVE_FOLDER);
    char start[MAX_PATH] = "";
    ::GetWindowTextA(combo, start, MAX_PATH);
    BROWSEINFOA info = {};
    info.hwndOwner = getContained()->GetSafeHwnd();
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = &StartAtFolder;
    // The callback receives this pointer, so the buffer must last until the browser returns.
    info.lParam = reinterpret_cast<LPARAM>(start);
    // Null when the user cancels, and the field then stays as it was. Otherwise the item list
    // belongs to the caller and has to be freed, even if it yields no path.
    LPITEMIDLIST chosen = ::SHBrowseForFolderA(&info);
    if (!chosen) return;
    char path[MAX_PATH] = "";
    if (::SHGetPathFromIDListA(chosen, path)) ::SetWindowTextA(combo, path);
    ::CoTaskMemFree(chosen);
}

BOOL Aps_Xfer_Pages::onCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // With pHandlerInfo set, the framework is only asking who would handle the command, so nothing
    // may be carried out. FALSE lets the command travel on to other handlers.
    if (pHandlerInfo || !getContained() || nCode != BN_CLICKED) return FALSE;
    switch (nID) {
    // Each button of the group counts, since choosing any other one turns Rename off and must
    // disable the list.
    case IDC_APS_OVERWRITE:
    case IDC_APS_REFUSE:
    case IDC_APS_REFUSE_UNLESS_NEWER:
    case IDC_APS_RENAME:
        updateRenameList();
        return TRUE;
    case IDC_APS_BROWSE_FOLDER:
        browseForFolder();
        return TRUE;
    default:
        return FALSE;
    }
}
