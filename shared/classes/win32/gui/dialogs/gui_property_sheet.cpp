/*
 * A property sheet that holds one shared data object for its pages and may own it. Every
 * replacement goes through setSheetData, the destructor's included, so an owned object is deleted
 * in one place.
 */
#include "classes/win32/gui/dialogs/gui_property_sheet.h"

Gui_Sheet_Data::~Gui_Sheet_Data() = default;

IMPLEMENT_DYNAMIC(Gui_Property_Sheet, CPropertySheet)

BEGIN_MESSAGE_MAP(Gui_Property_Sheet, CPropertySheet)
    ON_COMMAND(IDOK, OnOK)
END_MESSAGE_MAP()

Gui_Property_Sheet::Gui_Property_Sheet() { CommonConstruct(); }

Gui_Property_Sheet::Gui_Property_Sheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage) {
    CommonConstruct();
}

Gui_Property_Sheet::Gui_Property_Sheet(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {
    CommonConstruct();
}

void Gui_Property_Sheet::CommonConstruct() {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
}

Gui_Property_Sheet::~Gui_Property_Sheet() { setSheetData(nullptr, false); }

void Gui_Property_Sheet::setSheetData(Gui_Sheet_Data* data, bool owns) {
    // Giving the same object again changes only who owns it; without this test an owned object
    // would be deleted and its dead pointer kept.
    if (data == m_sheetData) {
        m_ownsSheetData = owns;
        return;
    }
    if (m_ownsSheetData) delete m_sheetData;
    m_sheetData = data;
    m_ownsSheetData = owns;
}

// Being mapped to IDOK, the empty handler still consumes the command.
void Gui_Property_Sheet::OnOK() {}
