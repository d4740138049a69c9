// DTKNewToolBar: the name of a new toolbar.
#include "dtk_new_tool_bar.h"

#include "dtk_tool_bars_ids.h"

// Asks for one text and ties the OK button to it. DoDataExchange moves the text between the edit
// box and m_strName, and EnableOK tests the box's length at the start and after each change.
BEGIN_MESSAGE_MAP(DTKNewToolBar, CDialog)
    ON_EN_CHANGE(IDC_DTK_NEWTOOLBAR_NAME, OnNameChange)
END_MESSAGE_MAP()

DTKNewToolBar::DTKNewToolBar(CWnd* pParent) : CDialog(IDD_DTK_NEWTOOLBAR, pParent) {}

BOOL DTKNewToolBar::OnInitDialog() {
    const BOOL bResult = CDialog::OnInitDialog();
    // Must follow the base call, which fills the edit box from m_strName: a name set beforehand
    // enables OK at once.
    EnableOK();
    return bResult;
}

void DTKNewToolBar::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DTK_NEWTOOLBAR_NAME, m_strName);
}

void DTKNewToolBar::OnNameChange() { EnableOK(); }

void DTKNewToolBar::EnableOK() {
    CWnd* pOK = GetDlgItem(IDOK);
    CWnd* pName = GetDlgItem(IDC_DTK_NEWTOOLBAR_NAME);
    if (pOK && pName) pOK->EnableWindow(pName->GetWindowTextLength() > 0);
}
