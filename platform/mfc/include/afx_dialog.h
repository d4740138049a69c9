// CDialog: a dialog box made from a template (a dialog resource of AfxGetResourceHandle(), or
// one in memory), modal with its own message loop or modeless; and the data exchange between
// a window's controls and its member variables (UpdateData, DDX_ and DDV_ functions).
#pragma once

#include "afx_user_exception.h"
#include "afx_wnd.h"
#include "afx_wnd_msgmap.h"

// Prompts of the data exchange: string resources when the program has them, else the
// library's own English texts ("%1" and "%2" stand for the limits).
#define AFX_IDP_PARSE_INT 0xF110          // "Please enter an integer."
#define AFX_IDP_PARSE_INT_RANGE 0xF112    // "Please enter an integer between %1 and %2."
#define AFX_IDP_PARSE_STRING_SIZE 0xF114  // "Please enter no more than %1 characters."
#define AFX_IDP_PARSE_UINT 0xF117         // "Please enter a positive integer."

// One exchange between a window's controls and its variables. Saving (m_bSaveAndValidate
// TRUE) reads the controls into the variables and checks them: a refused value shows a box
// (AfxMessageBox) and ends the exchange through Fail. Loading writes the variables into the
// controls.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    // The control of the last Prepare call: where Fail puts the focus.
    UINT m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    // The control nIDC of the window, remembered as the last one. A window that has no such
    // control throws CNotSupportedException (a template and its exchange do not match).
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Called after a refused value's box: gives the last control the focus (selecting an edit
    // box's text) and throws CUserException, which UpdateData turns into FALSE.
    [[noreturn]] void Fail();
};

// Edit boxes and other controls with a text. Numbers are decimal, blanks around them allowed;
// a text that is no number of the type, or out of its range, is refused.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A check box: 0 unchecked, 1 checked, 2 indeterminate (loading takes other values as 0).
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A group of radio buttons from nIDC (which starts the group, WS_GROUP) up to the next
// control that starts a group: the index of the checked one, -1 when none is.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// A combo box's text: saving reads the edit part (a drop-down list: the selected item);
// loading selects the first item that begins with the text, else sets the edit part's text.
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// The index of a combo box's selected item, -1 for none.
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& value);
// Attaches rControl to control nIDC (subclassing it) the first time; later exchanges leave it.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Checks made after the DDX_ call of the same control. DDV_MaxChars also limits an edit box's
// typing to nChars when loading.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // ---- Modeless ------------------------------------------------------------------------
    // Makes the dialog window and attaches this object to it (OnInitDialog runs before
    // these return); FALSE when the template is missing or the dialog could not be made.
    // It is shown when its template says WS_VISIBLE. The window lives until DestroyWindow.
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);

    // ---- Modal -----------------------------------------------------------------------------
    // A modal dialog from a template in memory instead of the constructor's resource.
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // Shows the dialog and runs its own message loop until EndDialog; its owner (the
    // parent's top-level window, else the thread's main window) is disabled meanwhile. The
    // window is destroyed before this returns. Returns EndDialog's result, -1 when the
    // dialog could not be made.
    virtual INT_PTR DoModal();
    // Ends a modal dialog's loop with nResult (also from OnInitDialog); a modeless dialog is
    // only hidden.
    void EndDialog(int nResult);

    // ---- Controls ------------------------------------------------------------------------------
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    // ---- Overridables ---------------------------------------------------------------------------
    // WM_INITDIALOG (through the message map): loads the controls (UpdateData(FALSE)).
    // TRUE lets the dialog manager put the focus on the first control.
    virtual BOOL OnInitDialog();
    // Keys for the dialog's navigation (tab, arrows, Enter, Escape, mnemonics).
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // IDOK: takes the controls' data (UpdateData(TRUE)); when that succeeds, EndDialog(IDOK).
    virtual void OnOK();
    // IDCANCEL (also Escape and closing the window): EndDialog(IDCANCEL).
    virtual void OnCancel();

    LPCTSTR m_lpszTemplateName = nullptr;      // a resource name, or MAKEINTRESOURCE of an id
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;  // a template in memory, else null
    CWnd* m_pParentWnd = nullptr;
    UINT m_nIDHelp = 0;

    DECLARE_MESSAGE_MAP()

private:
    void SetTemplateName(LPCTSTR lpszTemplateName);
    // The template to make the dialog from, null when there is none.
    LPCDLGTEMPLATE FindTemplate() const;

    CString m_strTemplateName;  // a named template's name (m_lpszTemplateName points into it)
};
