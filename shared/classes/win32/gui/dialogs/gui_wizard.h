// Gui_Wizard and Gui_Wizard_Page: a sheet of records in wizard mode. A record decides for each
// of its pages whether it takes part (a page that does not is passed over in both directions)
// and where Next and Back go; the wizard shows Back only when a page that takes part lies
// before the current one, and Finish instead of Next when none follows it. Finish closes the
// wizard as OK closes a sheet (IDOK); a wizard none of whose pages takes part returns IDOK
// without showing anything.
#pragma once

#include "classes/win32/gui/dialogs/gui_cdpp.h"
#include "classes/win32/gui/dialogs/gui_cdps.h"

class Gui_Wizard : public Gui_Contained_Property_Sheet {
    DECLARE_DYNAMIC(Gui_Wizard)
public:
    explicit Gui_Wizard(Gui_Wizard_Interface* record);
    Gui_Wizard(Gui_Wizard_Interface* record, UINT captionId, CWnd* parent, UINT selectPage);

    INT_PTR DoModal() override;

    Gui_Wizard* wizard() override { return this; }
    // Sets Back, Next and Finish for the current page.
    void updateWizardButtons() override;

    // ---- Overridables -----------------------------------------------------------------------
    // Whether a page that takes part lies before the current one (backward: the nearest
    // first), or from the current one (includeCurrent) or the one after it to the last.
    virtual bool findEnabledPage(bool backward, bool includeCurrent);
    // Page i takes part: a Gui_Wizard_Page whose record includes it.
    virtual bool isPageEnabled(int index);

protected:
    afx_msg void OnFinish();
    DECLARE_MESSAGE_MAP()
};

class Gui_Wizard_Page : public Gui_Contained_Property_Page {
    DECLARE_DYNAMIC(Gui_Wizard_Page)
public:
    Gui_Wizard_Page(Gui_Wizard_Interface* record, UINT templateId, UINT captionId);

    // Whether the record includes this page.
    virtual bool isEnabled();

    // A page its record leaves out refuses (the wizard passes over it); a page that is
    // taken tells its record it is shown.
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

private:
    Gui_Wizard_Interface* m_wizardRecord;
};
