// Property sheets over the system's property-sheet control: CPropertySheet, a window of
// tabbed pages (or a wizard: one page at a time with Back, Next and Finish), and
// CPropertyPage, a page made from a dialog template.
//
// The sheet is made by the system, always as a modeless sheet; DoModal runs the class
// library's own modal loop around it, so messages reach PreTranslateMessage and idle time as
// in any modal dialog. The sheet's window is attached to its object as it is made; each page's
// window is attached to its page object when the page receives WM_INITDIALOG. The sheet's own
// buttons (OK, Cancel, Apply Now, Back, Next, Finish, Help) send their commands to the sheet's
// message map first: a handler there replaces what the system would do; the system does it
// only for commands that no handler takes. The system tells the pages through PSN_
// notifications, which reach their overridables (OnSetActive, OnKillActive, OnApply, ...).
#pragma once

#include <vector>

#include "afx_dialog.h"

#include <prsht.h>

// Commands of the sheet's buttons.
#define ID_APPLY_NOW 0x3021
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    // The page's template and, when nIDCaption is not 0, its tab text (a string resource;
    // otherwise the template's caption).
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    // What the sheet makes the page from; flags (PSP_) may be changed before the sheet is made.
    PROPSHEETPAGEA m_psp = {};

    // Enables or disables the sheet's Apply Now button for this page.
    void SetModified(BOOL bChanged = TRUE);
    // Once the changes cannot be undone: OK reads "Close" and Cancel is disabled.
    void CancelToClose();
    // Sends PSM_QUERYSIBLINGS to the sheet: every other page is asked until one answers
    // non-zero; that answer.
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);
    // The sheet the page is on, or null while the page has no window.
    CPropertySheet* GetSheet() const;

    // ---- Overridables: the sheet's notifications ----------------------------------------------
    // The page becomes the current one: FALSE refuses (a wizard then moves on to the page
    // after it in the direction of travel). The default loads the controls, except at the
    // page's first activation (OnInitDialog has loaded them).
    virtual BOOL OnSetActive();
    // The page is left: FALSE keeps it current. The default takes the controls' data
    // (UpdateData(TRUE)).
    virtual BOOL OnKillActive();
    // OK or Apply Now in the system's handling: FALSE marks the page invalid and makes it
    // current. The default calls OnOK and answers TRUE.
    virtual BOOL OnApply();
    // Cancel in the system's handling, after OnQueryCancel agreed. The default calls OnCancel.
    virtual void OnReset();
    virtual void OnOK();
    virtual void OnCancel();
    // FALSE keeps the sheet open when the user cancels. TRUE by default.
    virtual BOOL OnQueryCancel();
    // A wizard's Back and Next: 0 goes to the neighbouring page, -1 stays, any other value is
    // the template id of the page to go to. 0 by default.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    // A wizard's Finish: FALSE keeps the wizard open. TRUE by default.
    virtual BOOL OnWizardFinish();

    // The sheet does the keyboard navigation of its pages.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // TRUE until the page's first OnSetActive since its window was made.
    BOOL m_bFirstSetActive = TRUE;

private:
    friend class CPropertySheet;
    friend INT_PTR CALLBACK KvPropertyPageProc(HWND, UINT, WPARAM, LPARAM);
    void CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption);
    // The answer to one PSN_ notification.
    LRESULT OnSheetNotify(const NMHDR* pNMHDR);

    CString m_strCaption;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    // The pages are the caller's: the sheet deletes none of them.
    ~CPropertySheet() override;

    // For a sheet made with the default constructor.
    void Construct(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    void Construct(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    // What the sheet is made from; flags (PSH_) may be changed before it is made. The pages,
    // the caption, the parent and the modeless flag are filled in when it is made.
    PROPSHEETHEADERA m_psh = {};

    // ---- Pages --------------------------------------------------------------------------------
    // Appends a page; on a sheet that has a window the page is added to it at once.
    void AddPage(CPropertyPage* pPage);
    // Takes a page off the sheet (its window goes); the object stays the caller's.
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const;
    CPropertyPage* GetPage(int nPage) const;
    // -1 when the page is not on the sheet.
    int GetPageIndex(CPropertyPage* pPage) const;
    // The current page: while a page is being made current (its OnSetActive runs) that
    // page; before the sheet has a window, the page it will start on.
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);

    // ---- Look -----------------------------------------------------------------------------------
    // nStyle PSH_PROPTITLE makes the caption "Properties for <text>".
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    // The tab control of the pages (hidden in a wizard); null without a window.
    CWnd* GetTabControl() const;
    // Before the sheet is made: a wizard instead of tabbed pages.
    void SetWizardMode();
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    // A wizard's buttons: PSWIZB_BACK, PSWIZB_NEXT, PSWIZB_FINISH, PSWIZB_DISABLEDFINISH.
    void SetWizardButtons(DWORD dwFlags);
    // A wizard's Finish button with this text (Back and Next go).
    void SetFinishText(LPCTSTR lpszText);
    // Presses one of the sheet's buttons (PSBTN_) as the user would: its command goes
    // through the message map first. PSM_PRESSBUTTON sent by anyone does the same. FALSE when
    // the sheet has no window.
    BOOL PressButton(int nButton);

    // ---- Modal and modeless -------------------------------------------------------------------
    // Shows the sheet and runs a modal loop until EndDialog, or until the system closes the
    // sheet (OK, Cancel or Finish in its own handling: the result is that button's id). The
    // owner (the parent's top-level window, else the main window) is disabled meanwhile; the
    // window is destroyed before this returns. -1 when the sheet could not be made.
    virtual INT_PTR DoModal();
    // Makes the sheet modeless, shown; it lives until DestroyWindow (or EndDialog). dwStyle
    // -1 keeps the system's style. FALSE when it could not be made.
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
    // Ends DoModal with nEndID; a modeless sheet is destroyed.
    void EndDialog(int nEndID);

    // ---- Overridables ---------------------------------------------------------------------------
    // WM_INITDIALOG of the sheet: the system makes its controls and its first page first.
    virtual BOOL OnInitDialog();
    // The sheet's keyboard navigation (PSM_ISDIALOGMESSAGE) for its own windows.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The modal loop goes on while the system keeps a current page.
    BOOL ContinueModal() override;

protected:
    // A button's command not taken by the message map goes to the system; OK, Cancel and
    // Finish remember their id as the modal result.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Closing the window (its close box, Alt+F4) is the Cancel command, so that a handler of
    // IDCANCEL sees it.
    afx_msg void OnClose();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg LRESULT OnPressButton(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    friend class CPropertyPage;
    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
    // Makes the sheet's window (modeless in the system's terms) and attaches this object.
    BOOL MakeSheet(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle);

    std::vector<CPropertyPage*> m_pages;
    std::vector<PROPSHEETPAGEA> m_pageArray;  // what the system is given; valid while it makes the sheet
    CString m_strCaption;
    CString m_strFinishText;
    CWnd* m_pParentWnd = nullptr;
    CPropertyPage* m_pActivatingPage = nullptr;  // the page whose OnSetActive runs, else null
    BOOL m_bModeless = FALSE;                    // made by Create, not by DoModal
};
