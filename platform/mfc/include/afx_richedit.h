// CRichEditCtrl: the system's rich-text edit control ("RichEdit20A", from riched20.dll,
// which Create loads once for the process) as a window object: text and selection, character
// formats of the selection and of new text, the edit commands, lines and scrolling, and
// streaming the contents in and out (RTF or plain text) through a caller's EDITSTREAM.
#pragma once

#include <richedit.h>

#include "afx_wnd.h"

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    CRichEditCtrl() = default;

    // The control as child nID of pParentWnd; FALSE when riched20.dll cannot be loaded or the
    // window cannot be made.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The same with an extended style (WS_EX_CLIENTEDGE, say).
    BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Loads the control's library (once per process); FALSE when it is missing.
    static BOOL KvLoadRichEdit();

    // ---- Text and selection -------------------------------------------------------------------
    long GetTextLength() const;
    void GetSel(long& nStartChar, long& nEndChar) const;
    void GetSel(CHARRANGE& cr) const;
    void SetSel(long nStartChar, long nEndChar);
    void SetSel(CHARRANGE& cr);
    // The selected text.
    CString GetSelText() const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void HideSelection(BOOL bHide, BOOL bPerm);
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void LimitText(long nChars = 0);
    DWORD GetEventMask() const;
    DWORD SetEventMask(DWORD dwEventMask);
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);

    // ---- Character formats (sizes in twips) -------------------------------------------------------
    // The format of the selection: the fields the whole selection shares are named in dwMask.
    DWORD GetSelectionCharFormat(CHARFORMATA& cf) const;
    BOOL SetSelectionCharFormat(CHARFORMATA& cf);
    DWORD GetDefaultCharFormat(CHARFORMATA& cf) const;
    BOOL SetDefaultCharFormat(CHARFORMATA& cf);

    // ---- Lines and scrolling --------------------------------------------------------------------
    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    // The first character of line nLine (-1: the caret's line), -1 past the last line.
    int LineIndex(int nLine = -1) const;
    // The length of the line that holds character nLine (-1: the selection's lines, less
    // the selection).
    int LineLength(int nLine = -1) const;
    // The line that holds character nIndex (-1: the caret's).
    long LineFromChar(long nIndex) const;
    // The text of line nIndex, without its line end; the result is its length.
    int GetLine(int nIndex, CString& rString) const;
    void LineScroll(int nLines, int nChars = 0);
    // The client coordinates of character lChar's top left.
    CPoint GetCharPos(long lChar) const;
    void GetRect(LPRECT lpRect) const;

    // ---- Edit commands ------------------------------------------------------------------------------
    BOOL CanUndo() const;
    // Whether the clipboard holds something the control can paste (nFormat 0: any format).
    BOOL CanPaste(UINT nFormat = 0) const;
    void Undo();
    void EmptyUndoBuffer();
    void Clear();
    void Copy();
    void Cut();
    void Paste();

    // ---- Streaming ------------------------------------------------------------------------------------
    // EM_STREAMIN / EM_STREAMOUT with nFormat (SF_RTF, SF_TEXT, with SFF_SELECTION to replace
    // or take only the selection); the number of characters moved. es.dwError holds the
    // callback's error, if any. RTF comes in plain where it says nothing (not bold, italic,
    // underlined or struck out), and the control's default format keeps none of those effects.
    long StreamIn(int nFormat, EDITSTREAM& es);
    long StreamOut(int nFormat, EDITSTREAM& es);
};
