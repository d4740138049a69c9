/*
 * Edits records in place through the pages of a property sheet while keeping what is needed to
 * undo it. Adding a record fills three vectors that share one index: the record, a deep copy and
 * its host; the record then supplies its pages. OK passes the current page through takeActivePage
 * and then finish, Apply stops after takeActivePage, and Cancel assigns the copies back. Both ways
 * of closing restore the hosts before the dialog ends.
 */
#include "classes/win32/gui/dialogs/gui_cdps.h"

#include "classes/base/exc_runtime.h"
#include "classes/base/gfccast.h"
#include "classes/win32/gui/dialogs/gui_cdpp.h"

IMPLEMENT_DYNAMIC(Gui_Contained_Property_Sheet, Gui_Property_Sheet)

BEGIN_MESSAGE_MAP(Gui_Contained_Property_Sheet, Gui_Property_Sheet)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

Gui_Contained_Property_Sheet::Gui_Contained_Property_Sheet(Gui_Property_Interface* record) { addRecord(record); }

Gui_Contained_Property_Sheet::Gui_Contained_Property_Sheet(Gui_Property_Interface* record, UINT captionId,
                                                           CWnd* parent, UINT selectPage)
    : Gui_Property_Sheet(captionId, parent, selectPage) {
    addRecord(record);
}

Gui_Contained_Property_Sheet::~Gui_Contained_Property_Sheet() {
    // The window goes first, so that no page is deleted while its own window still stands inside
    // the sheet.
    if (m_hWnd) DestroyWindow();
    std::vector<CPropertyPage*> pages;
    // RemovePage only takes a page off the sheet's list, so the pointers are gathered beforehand
    // and deleted once the list is empty.
    for (int i = 0; i < GetPageCount(); ++i) pages.push_back(GetPage(i));
    while (GetPageCount() > 0) RemovePage(0);
    for (CPropertyPage* page : pages) delete page;
    m_copies.clear();
}

void Gui_Contained_Property_Sheet::addRecord(Gui_Property_Interface* record) {
    if (!record) EXC_THROW(new Exc_Null_Ptr);
    // The null test and the cast come before the first push, so a refused record leaves all three
    // vectors at equal length.
    const Gfc_Contained& contents = Gfc_Reference_Cast<Gfc_Contained>(*record);
    m_copies.emplace_back(contents.Clone(true));
    m_records.push_back(record);
    m_savedHosts.push_back(record->getHosting());
    // The pages come last, when the copy has already been taken and cannot contain anything
    // addPages changes in the record.
    record->addPages(this);
}

BOOL Gui_Contained_Property_Sheet::OnInitDialog() {
    // Overwrites the hosts noted by addRecord, so a record that changed host between being added
    // and the sheet opening gets the later one back.
    for (size_t i = 0; i < m_records.size(); ++i) m_savedHosts[i] = m_records[i]->getHosting();
    const BOOL result = Gui_Property_Sheet::OnInitDialog();
    if (m_psh.dwFlags & PSH_HASHELP) {
        if (HWND help = ::GetDlgItem(m_hWnd, IDHELP)) ::SetWindowTextA(help, "&Help");
    }
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    if (GetWindowTextLength() == 0 && !m_records.empty()) SetWindowText(m_records.front()->getTitle());
    return result;
}

BOOL Gui_Contained_Property_Sheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The sheet's own handlers win; after them the records are asked in the order they were added,
    // and the first to handle the command ends the search.
    if (Gui_Property_Sheet::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    for (Gui_Property_Interface* record : m_records)
        if (record->onCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return FALSE;
}

// The direction of the exchange is not consulted: even UpdateData(TRUE) on the sheet only reloads
// the pages. Pages without a window are skipped because they have no controls to load.
void Gui_Contained_Property_Sheet::DoDataExchange(CDataExchange*) {
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (page->m_hWnd) page->UpdateData(FALSE);
    }
}

bool Gui_Contained_Property_Sheet::takeActivePage() {
    CPropertyPage* active = GetActivePage();
    if (!active) return true;
    active->SetModified(FALSE);
    Gui_Property_Page* page = dynamic_cast<Gui_Property_Page*>(active);
    // Validation needs a Gui_Property_Page; a page of another class goes straight to UpdateData,
    // which can still refuse a value.
    if (page && page->hasInvalidControl()) return false;
    return active->UpdateData(TRUE) != FALSE;
}

void Gui_Contained_Property_Sheet::restoreHosts() {
    for (size_t i = 0; i < m_records.size(); ++i) m_records[i]->setHosting(m_savedHosts[i]);
}

void Gui_Contained_Property_Sheet::finish() {
    for (int i = 0; i < GetPageCount(); ++i) {
        Gui_Contained_Property_Page* page = dynamic_cast<Gui_Contained_Property_Page*>(GetPage(i));
        // Runs while the pages still host their records, hence before restoreHosts.
        if (page && page->m_hWnd) page->OnOK();
    }
    restoreHosts();
    EndDialog(IDOK);
}

void Gui_Contained_Property_Sheet::OnOK() {
    if (takeActivePage()) finish();
}

void Gui_Contained_Property_Sheet::OnCancel() {
    // Every edit made while the sheet was open is undone: each record gets its contents back.
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (!m_copies[i]) EXC_THROW(new Exc_Null_Ptr);
        // Assign refills the existing record, so pointers held to it elsewhere stay valid.
        Gfc_Reference_Cast<Gfc_Contained>(*m_records[i]).Assign(*m_copies[i]);
    }
    restoreHosts();
    EndDialog(IDCANCEL);
}

// The copies are not renewed here, so Cancel after Apply still undoes everything: a value of 5
// when added and 7 when applied goes back to 5.
void Gui_Contained_Property_Sheet::OnApplyNow() { takeActivePage(); }
