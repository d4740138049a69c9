// CSpinButtonCtrl: the system's up-down control, usually bound to the edit box before it
// (its buddy) whose number it steps. Its changes reach the parent as UDN_DELTAPOS
// notifications and WM_VSCROLL (or WM_HSCROLL) messages.
#pragma once

#include "afx_wnd.h"

#include <commctrl.h>

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Steps that grow after the arrow was held nSec seconds; FALSE on failure.
    BOOL SetAccel(int nAccel, UDACCEL* pAccel) {
        return SendMessage(UDM_SETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)) != 0;
    }
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const {
        return static_cast<UINT>(::SendMessageA(m_hWnd, UDM_GETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
    }
    // 10 (decimal) or 16 (hexadecimal) in the buddy; returns the previous base.
    int SetBase(int nBase) { return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(nBase))); }
    UINT GetBase() const { return static_cast<UINT>(::SendMessageA(m_hWnd, UDM_GETBASE, 0, 0)); }
    // Returns the previous buddy (a temporary object when it has none of its own).
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    // The position; GetPos reads the buddy's number when the control has a buddy. Both return
    // the previous or current position; an out-of-range buddy text gives the nearest limit.
    int SetPos(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
    int GetPos() const { return static_cast<int>(::SendMessageA(m_hWnd, UDM_GETPOS32, 0, 0)); }
    void SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
    void SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, nLower, nUpper); }
    void GetRange(int& nLower, int& nUpper) const {
        ::SendMessageA(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower), reinterpret_cast<LPARAM>(&nUpper));
    }
};
