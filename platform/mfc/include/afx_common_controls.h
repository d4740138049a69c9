// The common controls the program uses as window objects: the progress bar, the tooltip
// control and the toolbar control. Each Create registers the control classes it needs
// first. The common controls are Unicode windows: notifications come in both A and W forms.
#pragma once

#include "afx_wnd.h"

#include <commctrl.h>

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
    void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, nLower, nUpper); }
    void GetRange(int& nLower, int& nUpper) const;
    // Each returns the position before the change.
    int SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, nPos)); }
    int OffsetPos(int nPos) { return static_cast<int>(SendMessage(PBM_DELTAPOS, nPos)); }
    int SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, nStep)); }
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
    int GetPos() const { return static_cast<int>(::SendMessageA(m_hWnd, PBM_GETPOS, 0, 0)); }
};

// A tool is either a child window (registered by its handle, nIDTool 0 and no rectangle) or
// a rectangle of a window with an id of its own.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() = default;
    // A pop-up owned by pParentWnd; dwStyle adds TTS_ bits.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    // lpszText may be LPSTR_TEXTCALLBACK (the owner is asked through TTN_GETDISPINFO).
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    // The text is string resource nIDText.
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    int GetToolCount() const { return static_cast<int>(::SendMessageA(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    // The tool's text; empty for a tool that is not registered.
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
    void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay)); }
    int SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
    // Hands a mouse message of a tool's window to the control, which shows tips from it.
    void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
    void Pop() { SendMessage(TTM_POP); }

private:
    void FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};

class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    CToolBarCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetButtonStructSize(int nSize) { SendMessage(TB_BUTTONSTRUCTSIZE, static_cast<WPARAM>(nSize)); }
    BOOL SetButtonSize(CSize size) { return SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)) != 0; }
    BOOL SetBitmapSize(CSize size) { return SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)) != 0; }
    // Bitmap resource nBitmapID (of AfxGetResourceHandle()) holding nNumButtons images; the
    // index of its first image, -1 on failure.
    int AddBitmap(int nNumButtons, UINT nBitmapID);
    int AddBitmap(int nNumButtons, HBITMAP hBitmap);
    // Strings separated by zeros, ended by two; the index of the first one.
    int AddStrings(LPCTSTR lpszStrings) {
        return static_cast<int>(SendMessage(TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(lpszStrings)));
    }
    BOOL AddButtons(int nNumButtons, LPTBBUTTON lpButtons) {
        return SendMessage(TB_ADDBUTTONSA, nNumButtons, reinterpret_cast<LPARAM>(lpButtons)) != 0;
    }
    BOOL InsertButton(int nIndex, LPTBBUTTON lpButton) {
        return SendMessage(TB_INSERTBUTTONA, nIndex, reinterpret_cast<LPARAM>(lpButton)) != 0;
    }
    BOOL DeleteButton(int nIndex) { return SendMessage(TB_DELETEBUTTON, nIndex) != 0; }
    int GetButtonCount() const { return static_cast<int>(::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0)); }
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const {
        return ::SendMessageA(m_hWnd, TB_GETBUTTON, nIndex, reinterpret_cast<LPARAM>(lpButton)) != 0;
    }
    UINT CommandToIndex(UINT nID) const { return static_cast<UINT>(::SendMessageA(m_hWnd, TB_COMMANDTOINDEX, nID, 0)); }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const {
        return ::SendMessageA(m_hWnd, TB_GETITEMRECT, nIndex, reinterpret_cast<LPARAM>(lpRect)) != 0;
    }
    void AutoSize() { SendMessage(TB_AUTOSIZE); }

    // Buttons by command id.
    BOOL EnableButton(int nID, BOOL bEnable = TRUE) {
        return SendMessage(TB_ENABLEBUTTON, nID, MAKELPARAM(bEnable, 0)) != 0;
    }
    BOOL CheckButton(int nID, BOOL bCheck = TRUE) {
        return SendMessage(TB_CHECKBUTTON, nID, MAKELPARAM(bCheck, 0)) != 0;
    }
    BOOL PressButton(int nID, BOOL bPress = TRUE) {
        return SendMessage(TB_PRESSBUTTON, nID, MAKELPARAM(bPress, 0)) != 0;
    }
    BOOL HideButton(int nID, BOOL bHide = TRUE) { return SendMessage(TB_HIDEBUTTON, nID, MAKELPARAM(bHide, 0)) != 0; }
    BOOL IsButtonEnabled(int nID) const { return ::SendMessageA(m_hWnd, TB_ISBUTTONENABLED, nID, 0) != 0; }
    BOOL IsButtonChecked(int nID) const { return ::SendMessageA(m_hWnd, TB_ISBUTTONCHECKED, nID, 0) != 0; }
    int GetState(int nID) const { return static_cast<int>(::SendMessageA(m_hWnd, TB_GETSTATE, nID, 0)); }
    BOOL SetState(int nID, UINT nState) { return SendMessage(TB_SETSTATE, nID, MAKELPARAM(nState, 0)) != 0; }

    // The tooltip control that shows the buttons' tips (the toolbar does not own it).
    void SetToolTips(CToolTipCtrl* pTip) { SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(pTip->GetSafeHwnd())); }
    CToolTipCtrl* GetToolTips() const;

protected:
    // Tells the new control the size of the button records this program passes.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
