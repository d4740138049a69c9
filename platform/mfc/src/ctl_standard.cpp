// The standard controls: creation and the members that read texts or search.
#include "afxwin.h"
#include "ctl_text.h"

// Creates the five standard controls by passing their system window class names to CWnd::Create,
// and reads texts or searches by sending the controls' own messages. Texts are read in one order:
// ask for the length, open a buffer in the CString, let the control fill it, then release the
// buffer with the count really copied. List box and combo box share one reader and one search
// helper and differ only in the messages they pass.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    // EM_GETSEL also packs both positions into its return value, 16 bits each; the two DWORDs
    // receive them whole, so positions above 65535 survive.
    DWORD dwStart = 0, dwEnd = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    nStartChar = static_cast<int>(dwStart);
    nEndChar = static_cast<int>(dwEnd);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
    // The range 0 to -1 selects the whole text. EM_SETSEL does not scroll by itself, hence the
    // caret message after it.
    SendMessage(EM_SETSEL, nStartChar, nEndChar);
    if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}

int CEdit::LineLength(int nLine) const {
    // EM_LINELENGTH takes a character index; -1 asks for the lines of the selection.
    const int nIndex = nLine < 0 ? -1 : LineIndex(nLine);
    // LineIndex gives -1 for a line that does not exist; sent on, that -1 would measure the
    // selection's lines instead.
    if (nLine >= 0 && nIndex < 0) return 0;
    return static_cast<int>(::SendMessageA(m_hWnd, EM_LINELENGTH, nIndex, 0));
}

int CEdit::GetLine(int nIndex, CString& rString) const {
    rString.Empty();
    const int nLength = LineLength(nIndex);
    if (nLength <= 0) return 0;
    // EM_GETLINE reads the buffer size from the buffer's first word, and a line needs at
    // least that much room.
    const int nRoom = nLength < static_cast<int>(sizeof(WORD)) ? static_cast<int>(sizeof(WORD)) : nLength;
    char* buffer = rString.GetBuffer(nRoom);
    *reinterpret_cast<WORD*>(buffer) = static_cast<WORD>(nRoom);
    const int nCopied =
        static_cast<int>(::SendMessageA(m_hWnd, EM_GETLINE, nIndex, reinterpret_cast<LPARAM>(buffer)));
    // EM_GETLINE writes no terminator, so the copied count sets the length: a line "A" has nLength
    // 1 and nRoom 2, and is released with 1.
    rString.ReleaseBuffer(nCopied < 0 ? 0 : nCopied);
    return rString.GetLength();
}

CString KvWindowText(HWND hWnd) {
    CString text;
    const int nLength = ::GetWindowTextLengthA(hWnd);
    char* buffer = text.GetBuffer(nLength);
    // The reported length can exceed the real one, so the result is cut to what was copied. The +
    // 1 counts the terminator.
    const int nCopied = ::GetWindowTextA(hWnd, buffer, nLength + 1);
    text.ReleaseBuffer(nCopied < 0 ? 0 : nCopied);
    return text;
}

void KvListItemText(HWND hWnd, UINT nLengthMessage, UINT nTextMessage, int nIndex, CString& rString) {
    rString.Empty();
    const int nLength = static_cast<int>(::SendMessageA(hWnd, nLengthMessage, nIndex, 0));
    // LB_ERR and CB_ERR are both -1, so a bad index leaves rString empty.
    if (nLength < 0) return;
    char* buffer = rString.GetBuffer(nLength);
    const int nCopied = static_cast<int>(::SendMessageA(hWnd, nTextMessage, nIndex, reinterpret_cast<LPARAM>(buffer)));
    rString.ReleaseBuffer(nCopied < 0 ? 0 : nCopied);
}

namespace {

// The search starts after item nStart and wraps round; -1 starts at the first item. No match gives
// -1.
int Find(HWND hWnd, UINT nMessage, int nStart, LPCTSTR lpszText) {
    return static_cast<int>(::SendMessageA(hWnd, nMessage, nStart, reinterpret_cast<LPARAM>(lpszText)));
}

}  // namespace

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    KvListItemText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, rString);
}

int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
    return Find(m_hWnd, CB_FINDSTRING, nStartAfter, lpszString);
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return Find(m_hWnd, CB_FINDSTRINGEXACT, nIndexStart, lpszFind);
}

void CListBox::GetText(int nIndex, CString& rString) const {
    KvListItemText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString);
}

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
    return Find(m_hWnd, LB_FINDSTRING, nStartAfter, lpszItem);
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return Find(m_hWnd, LB_FINDSTRINGEXACT, nIndexStart, lpszFind);
}
