// Gui_Property_Page: the program's property page, with control validation
// (Gui_Dialog_Validation) and context help as the program's dialogs have them.
#pragma once

#include <afxdlgs.h>

#include "classes/win32/gui/dialogs/gui_dlgv.h"

class Gui_Property_Page : public CPropertyPage, public Gui_Dialog_Validation {
    DECLARE_DYNAMIC(Gui_Property_Page)
public:
    explicit Gui_Property_Page(UINT templateId, UINT captionId = 0);
    ~Gui_Property_Page() override;

    UINT getTemplateId() const { return m_templateId; }

    // ---- Overridables -----------------------------------------------------------------------
    virtual bool isCreated() const { return m_hWnd && ::IsWindow(m_hWnd); }
    // Checks every control; true when one failed and has the focus.
    virtual bool hasInvalidControl();
    // Help about a control: its pop-up topic; true when answered.
    virtual bool onHelpRequest(HELPINFO* helpInfo);

protected:
    // The page's controls are loaded; "&Help" on the Help button when the page has help; the
    // page takes context help.
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg BOOL OnHelpInfo(HELPINFO* helpInfo);
    DECLARE_MESSAGE_MAP()

private:
    UINT m_templateId;
};
