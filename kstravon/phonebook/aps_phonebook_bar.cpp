/*
 * Shows the phonebook table in a list and offers the commands that suit the current selection.
 * OnCreate sets up the caption and views, and refresh connects the table to the list, which stays
 * unbound until then. Right clicks on the list arrive through OnNotify and those beside it
 * directly; both end in onContextMenu, where popupAt picks the menu from the selection and the
 * click's position.
 */
#include "phonebook/aps_phonebook_bar.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/base/osc_resource_string.h"
#include "phonebook/phonebook_ids.h"

IMPLEMENT_DYNAMIC(Aps_Phonebook_Bar, Gui_File_Management_Bar)

BEGIN_MESSAGE_MAP(Aps_Phonebook_Bar, Gui_File_Management_Bar)
    ON_WM_CREATE()
    ON_COMMAND(ID_PHONEBOOK_DELETE, OnDelete)
    ON_UPDATE_COMMAND_UI(ID_PHONEBOOK_DELETE, OnUpdateDelete)
END_MESSAGE_MAP()

Aps_Phonebook_Bar::Aps_Phonebook_Bar() : Gui_File_Management_Bar(false) {}

Aps_Phonebook_Bar::~Aps_Phonebook_Bar() = default;

// The base class goes first, since the caption, buttons and list need the bar's window. Returning
// -1 makes the window's creation fail.
int Aps_Phonebook_Bar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_File_Management_Bar::OnCreate(lpCreateStruct) == -1) return -1;
    setCaption(IDS_PHONEBOOK_CAPTION);
    enableCaptionHotTrack(false);
    addViewButtons(GUI_BAR_VIEW_LARGE_ICONS | GUI_BAR_VIEW_LIST | GUI_BAR_VIEW_DETAILS);
    m_list.setViewAllowed(LVS_SMALLICON, false);
    return 0;
}

void Aps_Phonebook_Bar::refresh() {
    if (!m_list.m_hWnd) return;
    m_table.Refresh();
    // The first call binds the table to the list; later calls find it bound and only reload the
    // rows.
    if (m_list.getContainer() != &m_table)
        m_list.bindContainer(&m_table);
    else
        m_list.Reload();
}

Aps_Kestravon_Entry* Aps_Phonebook_Bar::getSelectedEntry() {
    if (!m_list.m_hWnd) return nullptr;
    Gfc_Contained* record = m_list.getFirstSelectedRecord();
    if (!record) return nullptr;
    auto* entry = dynamic_cast<Aps_Kestravon_Entry*>(record);
    // A dynamic_cast of a pointer gives null instead of throwing, so a record of the wrong type is
    // reported here and not mistaken for an empty selection.
    if (!entry) EXC_THROW(new Exc_Bad_Cast("Dynamic", "Gfc_Contained *", "Aps_Kestravon_Entry *"));
    return entry;
}

// The result is the submenu's position in the loaded menu, as onContextMenu passes it to
// GetSubMenu. With two entries selected, even a click on the list gives kPhonebookPopup.
int Aps_Phonebook_Bar::popupAt(CPoint screenPoint) {
    if (!m_list.m_hWnd || getSelectedCount() != 1) return kPhonebookPopup;
    CRect list;
    m_list.GetWindowRect(&list);
    return list.PtInRect(screenPoint) ? kEntryPopup : kPhonebookPopup;
}

CString Aps_Phonebook_Bar::selectionText(UINT oneEntryText, UINT plainText) {
    CString text;
    Aps_Kestravon_Entry* entry = getSelectedCount() == 1 ? getSelectedEntry() : nullptr;
    if (entry) {
        CString format;
        format.LoadString(oneEntryText);
        // The one-entry string must hold exactly one %s for the name. The cast is needed because
        // Format takes variable arguments.
        text.Format(format, static_cast<LPCTSTR>(entry->getName()));
    } else {
        text.LoadString(plainText);
    }
    return text;
}

CWnd* Aps_Phonebook_Bar::menuCommandWindow() { return AfxGetThread() ? AfxGetThread()->m_pMainWnd : nullptr; }

void Aps_Phonebook_Bar::onContextMenu(CWnd*, CPoint point) {
    CMenu menu;
    if (!menu.LoadMenu(IDR_PHONEBOOK_POPUPS)) return;
    CMenu* popup = menu.GetSubMenu(popupAt(point));
    CWnd* target = menuCommandWindow();
    // The submenu belongs to the local menu, which may go at the end of the method because
    // TrackPopupMenu returns only after the pop-up has closed.
    if (popup && target) popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, target);
}

BOOL Aps_Phonebook_Bar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == ID_GUI_BAR_LIST && header->code == static_cast<UINT>(NM_RCLICK)) {
        // The cursor is read in screen coordinates, which both popupAt and TrackPopupMenu expect.
        CPoint cursor;
        ::GetCursorPos(&cursor);
        onContextMenu(&m_list, cursor);
        // The list shows no menu of its own.
        *pResult = 1;
        return TRUE;
    }
    return Gui_File_Management_Bar::OnNotify(wParam, lParam, pResult);
}

void Aps_Phonebook_Bar::OnDelete() { m_list.deleteCommand(); }

// With no selection the command is disabled under its plain text, with one entry it carries the
// name, and with several it is enabled under the plain text.
void Aps_Phonebook_Bar::OnUpdateDelete(CCmdUI* pCmdUI) {
    pCmdUI->Enable(getSelectedCount() > 0);
    pCmdUI->SetText(selectionText(IDS_PHONEBOOK_DELETE_ONE, IDS_PHONEBOOK_DELETE));
}

CString Aps_Phonebook_Bar::getTitle() {
    CString title;
    if (CWnd* main = AfxGetMainWnd()) main->GetWindowText(title);
    return title;
}

CString Aps_Phonebook_Bar::getPageSetupName() { return Osc_ResourceString(IDS_PHONEBOOK_PRINT_NAME); }
