/*
 * Lets the user choose entries by row or by typed name, with the edit holding the choice:
 * selecting rows writes their names into it, and OK checks its text against the entry table.
 * OnInitDialog attaches the list and refreshes the table, which the handlers then rely on. A
 * double click fills the edit and passes the same check as OK.
 */
#include "commands/aps_file_dialog.h"

#include <commctrl.h>

#include <cstring>

#include "classes/base/exc_base.h"
#include "commands/cmd_ids.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_kestravon_entry_container.h"

namespace {

// selectedNames joins with this and namesEntries splits on it, so both must keep using the same
// text.
constexpr const char* kNameSeparator = ", ";

}  // namespace

BEGIN_MESSAGE_MAP(Aps_File_Dialog, Gui_Dialog)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_APS_FILE_LIST, OnItemChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_APS_FILE_LIST, OnDoubleClick)
END_MESSAGE_MAP()

Aps_File_Dialog::Aps_File_Dialog(CWnd* parent, bool allowSeveral)
    : Gui_Dialog(IDD_APS_FILE_DIALOG, parent),
      m_entries(std::make_unique<Aps_Kestravon_Entry_Container>()),
      m_allowSeveral(allowSeveral) {}

// Defined here because the unique_ptr needs the container's full type to delete it, and the header
// only declares that type.
Aps_File_Dialog::~Aps_File_Dialog() = default;

BOOL Aps_File_Dialog::OnInitDialog() {
    Gui_Dialog::OnInitDialog();
    // Asked here and not in the constructor, where a derived class's override would not be reached
    // yet.
    if (titleId()) {
        CString title;
        if (title.LoadString(titleId())) SetWindowText(title);
    }
    if (okButtonId()) {
        CString text;
        if (CWnd* ok = GetDlgItem(IDOK); ok && text.LoadString(okButtonId())) ok->SetWindowText(text);
    }
    // The list must be attached before its style is changed and its rows are inserted; a template
    // without it ends in an exception.
    if (!m_list.SubclassDlgItem(IDC_APS_FILE_LIST, this)) EXC_THROW(new Exc_Null_Ptr);
    // The first argument is the style removed, the second the style added.
    m_list.ModifyStyle(m_allowSeveral ? LVS_SINGLESEL : 0, m_allowSeveral ? 0 : LVS_SINGLESEL);
    m_entries->Refresh();
    const std::unique_ptr<Frm_Iterator_Base> each(m_entries->CreateIterator());
    int row = 0;
    for (each->First(); !each->IsDone(); each->Next())
        if (const auto* entry = dynamic_cast<const Aps_Kestravon_Entry*>(each->Current()))
            m_list.InsertItem(row++, entry->getName());
    // A name of the entry rule's length at most (a double-byte character takes two bytes).
    if (CWnd* name = GetDlgItem(IDC_APS_FILE_NAME))
        name->SendMessage(EM_LIMITTEXT, 2 * Aps_Entry_Name_Max_Length);
    return TRUE;
}

CString Aps_File_Dialog::selectedNames() const {
    CString names;
    // The search starts before row 0 and goes down the list, so selected rows "Home" and "Office"
    // give "Home, Office" in row order.
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED)) {
        if (!names.IsEmpty()) names += kNameSeparator;
        names += m_list.GetItemText(row, 0);
    }
    return names;
}

bool Aps_File_Dialog::namesEntries(const CString& text) const {
    if (text.IsEmpty()) return false;
    if (!m_allowSeveral) return Aps_IsValidEntryName(text) && m_entries->containsName(text);
    CString rest = text;
    for (;;) {
        // In "Home, Office" the separator is found at 4, "Home" is checked, and the rest starts at
        // 6. The last name has no separator after it and ends the loop.
        const int end = rest.Find(kNameSeparator);
        const CString name = end < 0 ? rest : rest.Left(end);
        if (!Aps_IsValidEntryName(name) || !m_entries->containsName(name)) return false;
        if (end < 0) return true;
        rest = rest.Mid(end + static_cast<int>(strlen(kNameSeparator)));
    }
}

void Aps_File_Dialog::OnItemChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // The exclusive or leaves the state bits that flipped, so a change of focus alone does not
    // touch the edit.
    if (!(change->uChanged & LVIF_STATE) || !((change->uNewState ^ change->uOldState) & LVIS_SELECTED)) return;
    const CString names = selectedNames();
    // Clearing the selection keeps the edit's text, so a typed name is not wiped.
    if (!names.IsEmpty()) SetDlgItemText(IDC_APS_FILE_NAME, names);
}

void Aps_File_Dialog::OnDoubleClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
    // A double click beside the rows arrives with item -1.
    if (activate->iItem < 0 || activate->iItem >= m_list.GetItemCount()) return;
    SetDlgItemText(IDC_APS_FILE_NAME, selectedNames());
    OnOK();
}

void Aps_File_Dialog::OnOK() {
    CString text;
    GetDlgItemText(IDC_APS_FILE_NAME, text);
    text.TrimLeft();
    text.TrimRight();
    // On a refusal the dialog stays open and m_entryName keeps its old value, as the base OnOK is
    // reached only after the check.
    if (!namesEntries(text)) {
        AfxMessageBox(IDS_CMD_NO_SUCH_ENTRY, MB_OK | MB_ICONINFORMATION);
        if (CWnd* name = GetDlgItem(IDC_APS_FILE_NAME)) name->SetFocus();
        return;
    }
    m_entryName = text;
    Gui_Dialog::OnOK();
}

UINT Aps_File_Open::titleId() const { return IDS_CMD_OPEN_TITLE; }

UINT Aps_File_Open::okButtonId() const { return IDS_CMD_OPEN_BUTTON; }
