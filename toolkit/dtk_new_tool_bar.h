// DTKNewToolBar: the "New Toolbar" dialog (IDD_DTK_NEWTOOLBAR) that asks for the name of a new
// user toolbar. OK is enabled only while the name is not empty.
#pragma once

#include <afxdlgs.h>

class DTKNewToolBar : public CDialog {
public:
    explicit DTKNewToolBar(CWnd* pParent = nullptr);

    CString m_strName;  // the name entered (exchanged with the edit box)

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnNameChange();
    void EnableOK();

    DECLARE_MESSAGE_MAP()
};
