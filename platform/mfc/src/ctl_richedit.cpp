// CRichEditCtrl: the system's rich-text edit control.
#include "afx_richedit.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::KvLoadRichEdit() {
    // Loaded once and kept for the life of the process: windows of its class may exist until
    // the very end.
    static HMODULE hModule = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { hModule = ::LoadLibraryA("riched20.dll"); });
    return hModule != nullptr;
}

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, dwStyle, rect, pParentWnd, nID);
}

BOOL CRichEditCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!KvLoadRichEdit()) return FALSE;
    return CWnd::CreateEx(dwExStyle, RICHEDIT_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- Text and selection ---------------------------------------------------------------------------

long CRichEditCtrl::GetTextLength() const { return static_cast<long>(::SendMessageA(m_hWnd, WM_GETTEXTLENGTH, 0, 0)); }

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
    CHARRANGE cr = {};
    ::SendMessageA(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}

void CRichEditCtrl::GetSel(CHARRANGE& cr) const { ::SendMessageA(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
    CHARRANGE cr = {nStartChar, nEndChar};
    SetSel(cr);
}

void CRichEditCtrl::SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }

CString CRichEditCtrl::GetSelText() const {
    CHARRANGE cr = {};
    GetSel(cr);
    const long nLength = cr.cpMax - cr.cpMin;
    if (nLength <= 0) return CString();
    // Each character may take two bytes in a double-byte code page.
    std::vector<char> text(static_cast<size_t>(nLength) * 2 + 1, '\0');
    ::SendMessageA(m_hWnd, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
    return CString(text.data());
}

void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}

void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm) { SendMessage(EM_HIDESELECTION, bHide, bPerm); }

BOOL CRichEditCtrl::GetModify() const { return ::SendMessageA(m_hWnd, EM_GETMODIFY, 0, 0) != 0; }

void CRichEditCtrl::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }

BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) { return SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)) != 0; }

void CRichEditCtrl::LimitText(long nChars) { SendMessage(EM_EXLIMITTEXT, 0, nChars); }

DWORD CRichEditCtrl::GetEventMask() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, EM_GETEVENTMASK, 0, 0)); }

DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, dwEventMask)); }

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(bSysColor), cr));
}

// ---- Character formats ----------------------------------------------------------------------------

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMATA& cf) const {
    cf.cbSize = sizeof cf;
    return static_cast<DWORD>(::SendMessageA(m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMATA& cf) {
    cf.cbSize = sizeof cf;
    return SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)) != 0;
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMATA& cf) const {
    cf.cbSize = sizeof cf;
    return static_cast<DWORD>(::SendMessageA(m_hWnd, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMATA& cf) {
    cf.cbSize = sizeof cf;
    return SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)) != 0;
}

// ---- Lines and scrolling --------------------------------------------------------------------------

int CRichEditCtrl::GetLineCount() const { return static_cast<int>(::SendMessageA(m_hWnd, EM_GETLINECOUNT, 0, 0)); }

int CRichEditCtrl::GetFirstVisibleLine() const {
    return static_cast<int>(::SendMessageA(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
}

int CRichEditCtrl::LineIndex(int nLine) const { return static_cast<int>(::SendMessageA(m_hWnd, EM_LINEINDEX, nLine, 0)); }

int CRichEditCtrl::LineLength(int nLine) const { return static_cast<int>(::SendMessageA(m_hWnd, EM_LINELENGTH, nLine, 0)); }

long CRichEditCtrl::LineFromChar(long nIndex) const {
    return static_cast<long>(::SendMessageA(m_hWnd, EM_EXLINEFROMCHAR, 0, nIndex));
}

int CRichEditCtrl::GetLine(int nIndex, CString& rString) const {
    const int nFirst = LineIndex(nIndex);
    if (nFirst < 0) {
        rString.Empty();
        return 0;
    }
    const int nLength = LineLength(nFirst);
    // EM_GETLINE takes the buffer's size in its first word; room for a line end and a
    // double-byte text.
    std::vector<char> text(static_cast<size_t>(nLength) * 2 + 4, '\0');
    *reinterpret_cast<WORD*>(text.data()) = static_cast<WORD>(text.size() - 1);
    const int nCopied = static_cast<int>(::SendMessageA(m_hWnd, EM_GETLINE, nIndex, reinterpret_cast<LPARAM>(text.data())));
    text[static_cast<size_t>(std::max(0, std::min(nCopied, static_cast<int>(text.size()) - 1)))] = '\0';
    // The line without its line end.
    CString line(text.data());
    while (!line.IsEmpty() && (line[line.GetLength() - 1] == '\r' || line[line.GetLength() - 1] == '\n'))
        line = line.Left(line.GetLength() - 1);
    rString = line;
    return rString.GetLength();
}

void CRichEditCtrl::LineScroll(int nLines, int nChars) { SendMessage(EM_LINESCROLL, nChars, nLines); }

CPoint CRichEditCtrl::GetCharPos(long lChar) const {
    POINTL pt = {};
    ::SendMessageA(m_hWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), lChar);
    return CPoint(pt.x, pt.y);
}

void CRichEditCtrl::GetRect(LPRECT lpRect) const { ::SendMessageA(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }

// ---- Edit commands --------------------------------------------------------------------------------

BOOL CRichEditCtrl::CanUndo() const { return ::SendMessageA(m_hWnd, EM_CANUNDO, 0, 0) != 0; }

BOOL CRichEditCtrl::CanPaste(UINT nFormat) const { return ::SendMessageA(m_hWnd, EM_CANPASTE, nFormat, 0) != 0; }

void CRichEditCtrl::Undo() { SendMessage(EM_UNDO); }

void CRichEditCtrl::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }

void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR); }

void CRichEditCtrl::Copy() { SendMessage(WM_COPY); }

void CRichEditCtrl::Cut() { SendMessage(WM_CUT); }

void CRichEditCtrl::Paste() { SendMessage(WM_PASTE); }

// ---- Streaming ------------------------------------------------------------------------------------

long CRichEditCtrl::StreamIn(int nFormat, EDITSTREAM& es) {
    if (nFormat & SF_RTF) {
        // RTF text starts plain: what the stream does not make bold, italic, underlined or
        // struck out is none of them. The system's reader starts from the control's default
        // format instead, and a control without a font of its own has the bold system font
        // there, so every character the stream leaves plain would come in bold. The default
        // loses those effects for good: putting them back would put them back on the text
        // just read, which shares the default's format.
        CHARFORMATA plain = {};
        plain.cbSize = sizeof plain;
        plain.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
        SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&plain));
    }
    return static_cast<long>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
}

long CRichEditCtrl::StreamOut(int nFormat, EDITSTREAM& es) {
    return static_cast<long>(SendMessage(EM_STREAMOUT, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
}
