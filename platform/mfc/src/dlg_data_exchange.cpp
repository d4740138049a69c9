// Data exchange between a window's controls and its variables: UpdateData, the DDX_
// functions that move values and the DDV_ functions that check them.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "afxdlgs.h"
#include "ctl_text.h"
#include "string_insertions.h"
#include "afx_window_handles.h"

// Moves values between a window's controls and its variables, in a direction set by
// m_bSaveAndValidate: true reads the controls, false fills them. UpdateData builds a CDataExchange
// and calls the window's DoDataExchange, whose overrides call the DDX_ and DDV_ functions; this
// base version exchanges nothing. Each DDX_ function that prepares a control records it as the
// last one, and a check that follows relies on that record, so a DDV_ call belongs straight after
// the DDX_ call for its value. A refused value shows a prompt, then Fail throws a user exception
// that ends the exchange and makes UpdateData return FALSE.
void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    // An exchange inside another's (a handler calling UpdateData) keeps the outer lockout.
    const UINT nLockout = m_nFlags & WF_NOTIFYLOCKOUT;
    m_nFlags |= WF_NOTIFYLOCKOUT;
    // A destructor does the unlocking so that it happens on a normal return, on a refused value
    // and when another exception passes through.
    struct Unlock {
        CWnd* pWnd;
        UINT nLockout;
        // Touches only the lockout bit, so other flags changed during the exchange stay changed.
        // An inner exchange saved the bit as set and puts it back set; the outermost one clears
        // it.
        ~Unlock() { pWnd->m_nFlags = (pWnd->m_nFlags & ~WF_NOTIFYLOCKOUT) | nLockout; }
    } unlock{this, nLockout};
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // The user has been told about the refused value already.
        e->Delete();
        // The exchange stops at the refused value: variables handled before it already hold their
        // new values, later ones keep the old.
        return FALSE;
    }
    return TRUE;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND hWndCtrl = nullptr;
    m_pDlgWnd->GetDlgItem(nIDC, &hWndCtrl);
    // Throwing here spares the DDX_ functions a null test. UpdateData catches only CUserException,
    // so this one goes on to its caller.
    if (!hWndCtrl) AfxThrowNotSupportedException();
    m_idLastControl = static_cast<UINT>(nIDC);
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which resets the flag to FALSE.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Does not return: it ends in a throw. When saving, it first puts the focus on the last prepared
// control, so the user can correct the value.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_idLastControl != 0) {
        HWND hWndLast = nullptr;
        m_pDlgWnd->GetDlgItem(static_cast<int>(m_idLastControl), &hWndLast);
        if (hWndLast) {
            ::SetFocus(hWndLast);
            // The range 0 to -1 selects the whole text, and typing replaces it.
            if (m_bEditLastControl) ::SendMessageA(hWndLast, EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

namespace {

// A prompt of the program's string table, else the library's own text, with "%1" and "%2"
// replaced; shown as a warning whose help context is the prompt's id.
void ShowPrompt(UINT nIDPrompt, const char* pszDefault, LPCTSTR lpsz1 = nullptr, LPCTSTR lpsz2 = nullptr) {
    CString format;
    if (!format.LoadString(nIDPrompt)) format = pszDefault;
    LPCTSTR texts[2] = {lpsz1, lpsz2};
    CString text;
    // With "1" and "10" the default range text becomes "Please enter an integer between 1 and 10."
    KvReplaceInsertions(text, format, texts, 2);
    AfxMessageBox(text, MB_ICONEXCLAMATION, nIDPrompt);
}

const char kParseInt[] = "Please enter an integer.";
const char kParseUInt[] = "Please enter a positive integer.";
const char kIntRange[] = "Please enter an integer between %1 and %2.";
const char kStringSize[] = "Please enter no more than %1 characters.";

// Sets the text only when it differs, so an unchanged control neither flickers nor reports a
// change.
void SetWindowTextIfChanged(HWND hWnd, LPCTSTR lpszNew) {
    if (KvWindowText(hWnd) != lpszNew) ::SetWindowTextA(hWnd, lpszNew);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A decimal number between lowest and highest, with blanks around it and (when lowest is
// negative) an optional sign; false for anything else.
bool ParseNumber(const CString& text, long long lowest, long long highest, long long& value) {
    const char* p = text;
    while (IsBlank(*p)) ++p;
    // The range test below would refuse "-5" but let "-0" through as 0; this refuses both. A plus
    // sign passes for either kind of range.
    if (*p == '-' && lowest >= 0) return false;
    // strtoll skips leading line breaks and other white space by itself; checking the first
    // character keeps those out, and empty text too.
    if (!(*p >= '0' && *p <= '9') && *p != '-' && *p != '+') return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long long parsed = std::strtoll(p, &end, 10);
    // A lone "-" gets this far and stops here, since no digits were converted.
    if (end == p || errno == ERANGE) return false;
    while (IsBlank(*end)) ++end;
    // Refuses trailing text such as "12a", and numbers that fit long long but not the target:
    // 4294967296 is one too many for a UINT.
    if (*end != '\0' || parsed < lowest || parsed > highest) return false;
    value = parsed;
    return true;
}

// The text exchange of a number type T.
template <class T>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, long long lowest, long long highest, UINT nIDPrompt,
                    const char* pszPrompt) {
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long parsed = 0;
        if (!ParseNumber(KvWindowText(hWndCtrl), lowest, highest, parsed)) {
            ShowPrompt(nIDPrompt, pszPrompt);
            // Fail throws, so the assignment below is not reached and value keeps its old content.
            pDX->Fail();
        }
        value = static_cast<T>(parsed);
    } else {
        CString text;
        text.Format("%lld", static_cast<long long>(value));
        SetWindowTextIfChanged(hWndCtrl, text);
    }
}

bool IsRadioButton(HWND hWnd) { return (::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0; }

}  // namespace

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    ExchangeNumber(pDX, nIDC, value, INT_MIN, INT_MAX, AFX_IDP_PARSE_INT, kParseInt);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    ExchangeNumber(pDX, nIDC, value, 0, UINT_MAX, AFX_IDP_PARSE_UINT, kParseUInt);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
    ExchangeNumber(pDX, nIDC, value, LONG_MIN, LONG_MAX, AFX_IDP_PARSE_INT, kParseInt);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value) {
    // long has 32 bits on Windows, so ULONG_MAX fits the long long limit.
    ExchangeNumber(pDX, nIDC, value, 0, ULONG_MAX, AFX_IDP_PARSE_UINT, kParseUInt);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = KvWindowText(hWndCtrl);
    else
        SetWindowTextIfChanged(hWndCtrl, value);
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0));
    } else {
        // value is a reference, so an out-of-range number is also reset to 0 in the caller's
        // variable.
        if (value < 0 || value > 2) value = 0;
        ::SendMessageA(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Stays -1 when no button of the group is checked. When filling, -1 matches no button and so
    // unchecks them all.
    if (pDX->m_bSaveAndValidate) value = -1;
    int nButton = 0;
    // The group runs from the first button up to (not including) the next WS_GROUP control.
    do {
        if (IsRadioButton(hWndCtrl)) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0) != BST_UNCHECKED) value = nButton;
            } else {
                ::SendMessageA(hWndCtrl, BM_SETCHECK, nButton == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            // Counts radio buttons only: in a group of button, label, button, the second button
            // has index 1.
            ++nButton;
        }
        // The style is tested after this step because the first button normally has WS_GROUP
        // itself, which would otherwise end the loop at once.
        hWndCtrl = KvGetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl && !(::GetWindowLongA(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        if ((::GetWindowLongA(hWndCtrl, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST) {
            // A drop-down list has no edit part: its text is the selected item's.
            const int nIndex = static_cast<int>(::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0));
            // With nothing selected nIndex is -1, and value comes back empty.
            KvListItemText(hWndCtrl, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, value);
        } else {
            value = KvWindowText(hWndCtrl);
        }
    } else {
        const LPARAM text = reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value));
        // Selects the first item that begins with value, ignoring case. Only when there is none is
        // the text set directly.
        if (::SendMessageA(hWndCtrl, CB_SELECTSTRING, static_cast<WPARAM>(-1), text) == CB_ERR)
            SetWindowTextIfChanged(hWndCtrl, value);
    }
}

// -1 stands for no selection both ways: it is read when nothing is selected, and writing it clears
// the selection.
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Makes repeated exchanges harmless: the control is subclassed the first time, in either
    // direction, and skipped once rControl has a window.
    if (rControl.m_hWnd) return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl)) AfxThrowNotSupportedException();
}

void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() <= nChars) return;
        CString limit;
        limit.Format("%d", nChars);
        ShowPrompt(AFX_IDP_PARSE_STRING_SIZE, kStringSize, limit);
        pDX->Fail();
    }
    // When filling, the limit is given to the edit control so that it stops the typing. A control
    // prepared by PrepareCtrl alone, such as a combo box, is left as it is.
    if (pDX->m_idLastControl != 0 && pDX->m_bEditLastControl) {
        HWND hWndLast = nullptr;
        pDX->m_pDlgWnd->GetDlgItem(static_cast<int>(pDX->m_idLastControl), &hWndLast);
        if (hWndLast) ::SendMessageA(hWndLast, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}

namespace {

void CheckRange(CDataExchange* pDX, bool bInRange, const CString& lowest, const CString& highest) {
    // Checks only when saving, so an out-of-range variable is still shown when the controls are
    // filled.
    if (!pDX->m_bSaveAndValidate || bInRange) return;
    ShowPrompt(AFX_IDP_PARSE_INT_RANGE, kIntRange, lowest, highest);
    pDX->Fail();
}

}  // namespace

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    CString lowest, highest;
    lowest.Format("%d", minVal);
    highest.Format("%d", maxVal);
    // Both limits are allowed values: with 1 and 10, 10 passes and 11 is refused.
    CheckRange(pDX, value >= minVal && value <= maxVal, lowest, highest);
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    CString lowest, highest;
    lowest.Format("%u", minVal);
    highest.Format("%u", maxVal);
    CheckRange(pDX, value >= minVal && value <= maxVal, lowest, highest);
}
