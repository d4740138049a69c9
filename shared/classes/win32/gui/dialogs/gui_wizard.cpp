/*
 * Runs a property sheet as a wizard that passes over pages their record leaves out. The sheet asks
 * each page through isPageEnabled to choose its buttons and to decide whether to open at all,
 * while the page itself refuses activation, which moves the wizard on. Both sides rest on the
 * record's isPageIncluded, asked afresh each time, so answers given on one page can change which
 * later pages appear.
 */
#include "classes/win32/gui/dialogs/gui_wizard.h"

IMPLEMENT_DYNAMIC(Gui_Wizard, Gui_Contained_Property_Sheet)
IMPLEMENT_DYNAMIC(Gui_Wizard_Page, Gui_Contained_Property_Page)

BEGIN_MESSAGE_MAP(Gui_Wizard, Gui_Contained_Property_Sheet)
    ON_COMMAND(ID_WIZFINISH, OnFinish)
END_MESSAGE_MAP()

Gui_Wizard::Gui_Wizard(Gui_Wizard_Interface* record) : Gui_Contained_Property_Sheet(record) { SetWizardMode(); }

Gui_Wizard::Gui_Wizard(Gui_Wizard_Interface* record, UINT captionId, CWnd* parent, UINT selectPage)
    : Gui_Contained_Property_Sheet(record, captionId, parent, selectPage) {
    SetWizardMode();
}

INT_PTR Gui_Wizard::DoModal() {
    // The search starts at the page the wizard would open on and looks only forward.
    if (!findEnabledPage(false, true)) return IDOK;
    return CPropertySheet::DoModal();
}

bool Gui_Wizard::isPageEnabled(int index) {
    // A page of another class, or a null one, gives null here and counts as not taking part.
    Gui_Wizard_Page* page = dynamic_cast<Gui_Wizard_Page*>(GetPage(index));
    return page && page->isEnabled();
}

bool Gui_Wizard::findEnabledPage(bool backward, bool includeCurrent) {
    const int active = GetActiveIndex();
    if (backward) {
        for (int i = active - 1; i >= 0; --i)
            if (isPageEnabled(i)) return true;
        return false;
    }
    // The lower bound on i guards against an active index of -1, when no page is current.
    for (int i = includeCurrent ? active : active + 1; i < GetPageCount(); ++i)
        if (i >= 0 && isPageEnabled(i)) return true;
    return false;
}

void Gui_Wizard::updateWizardButtons() {
    DWORD flags = PSWIZB_BACK | PSWIZB_FINISH;
    // With three pages and the middle one left out, the first page gets Next alone, since page 2
    // follows and nothing lies before; page 2, being the last, gets Back and Finish.
    if (GetActiveIndex() != GetPageCount() - 1 && findEnabledPage(false, false))
        flags = findEnabledPage(true, false) ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_NEXT;
    SendMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

void Gui_Wizard::OnFinish() { OnOK(); }

Gui_Wizard_Page::Gui_Wizard_Page(Gui_Wizard_Interface* record, UINT templateId, UINT captionId)
    : Gui_Contained_Property_Page(record, templateId, captionId), m_wizardRecord(record) {}

// Without a record the page takes part.
bool Gui_Wizard_Page::isEnabled() { return !m_wizardRecord || m_wizardRecord->isPageIncluded(getTemplateId()); }

BOOL Gui_Wizard_Page::OnSetActive() {
    if (!Gui_Contained_Property_Page::OnSetActive()) return FALSE;
    if (!isEnabled()) return FALSE;
    Gui_Property_Sheet* sheet = hostSheet();
    Gui_Wizard* wizard = sheet ? sheet->wizard() : nullptr;
    // In an ordinary sheet wizard() is null, so the record is not told.
    if (wizard && m_wizardRecord) m_wizardRecord->onShownByWizard(wizard);
    return TRUE;
}

// A result of 0 lets the wizard go to the neighbouring page, -1 keeps it here, and a template id
// jumps to that page.
LRESULT Gui_Wizard_Page::OnWizardNext() { return m_wizardRecord ? m_wizardRecord->onWizardNext(getTemplateId()) : 0; }

LRESULT Gui_Wizard_Page::OnWizardBack() { return m_wizardRecord ? m_wizardRecord->onWizardBack(getTemplateId()) : 0; }
