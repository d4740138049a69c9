// DTKToolBarsDialog: the "Toolbars" dialog (IDD_DTK_TOOLBARS) over a toolbar manager. While it
// is up the manager's toolbars are in customise mode (buttons are dragged between them) and
// only they take input in the frame. "&Close" ends it with IDOK, "&C&ustomize..." and a new
// toolbar with IDC_DTK_TOOLBARS_CUSTOMIZE (the caller goes on customising); either applies
// the look options, the Escape key or the close box (IDCANCEL) leaves them as they were.
//
// DTKToolBarsPage: the same as a property page (IDD_DTK_TOOLBARS_PAGE); customise mode is
// left to whoever runs its sheet. The sheet's OK (or Apply) applies the options; a change of the cool look or the large buttons is announced to
// the sheet's other pages at once with "WM_TOOLBARSTYLECHANGING" (WPARAM
// DTK_TOOLBARSTYLE_COOLLOOK or DTK_TOOLBARSTYLE_LARGE, LPARAM the check box's new state).
#pragma once

#include <afxdlgs.h>

#include "dtk_tool_bars_ids.h"
#include "dtk_tool_bars_logic.h"

#define DTK_TOOLBARSTYLE_LARGE    1
#define DTK_TOOLBARSTYLE_COOLLOOK 2

// The registered message "WM_TOOLBARSTYLECHANGING".
UINT DTKToolBarStyleChangingMessage();

class DTKToolBarsDialog : public CDialog {
public:
    DTKToolBarsDialog(DTKToolBarManager* pManager, CWnd* pParent = nullptr);

    DTKToolBarsLogic& GetLogic() { return m_logic; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The customising ends, the options applied unless nCode is IDCANCEL, then the dialog.
    void EndToolbars(int nCode);

    afx_msg void OnSelChange() { m_logic.OnSelChange(); }
    afx_msg void OnCheckChange() { m_logic.OnCheckChange(); }
    afx_msg void OnNameChange() { m_logic.OnNameChange(); }
    afx_msg void OnResetOrDelete() { m_logic.OnResetOrDelete(); }
    afx_msg void OnNew();
    afx_msg void OnCustomize() { EndToolbars(IDC_DTK_TOOLBARS_CUSTOMIZE); }
    afx_msg void OnOption(UINT nID) { m_logic.OnOption(nID); }
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnDestroy();

    DTKToolBarManager* m_pManager;
    DTKToolBarsLogic m_logic;

    DECLARE_MESSAGE_MAP()
};

class DTKToolBarsPage : public CPropertyPage {
public:
    explicit DTKToolBarsPage(DTKToolBarManager* pManager);

    DTKToolBarsLogic& GetLogic() { return m_logic; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The other pages of the sheet told of a change of style nStyle.
    void AnnounceStyle(UINT nStyle, UINT nCheckBox);

    afx_msg void OnSelChange() { m_logic.OnSelChange(); }
    afx_msg void OnCheckChange() { m_logic.OnCheckChange(); }
    afx_msg void OnNameChange() { m_logic.OnNameChange(); }
    afx_msg void OnResetOrDelete() { m_logic.OnResetOrDelete(); }
    afx_msg void OnNew() { m_logic.OnNew(); }
    afx_msg void OnOption(UINT nID);
    afx_msg void OnDestroy();

    DTKToolBarManager* m_pManager;
    DTKToolBarsLogic m_logic;

    DECLARE_MESSAGE_MAP()
};
