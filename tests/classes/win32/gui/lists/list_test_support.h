// Helpers of the list tests: a top-level window to hold a list (it reflects the list's
// notifications back to it and keeps what reaches it), a name of the process's own for the
// settings tables, and clicks on a list's column headers.
#pragma once

#include <afxcmn.h>

#include <string>
#include <vector>

#include "support/message_pump.h"

namespace kv_test {

class List_Host : public CWnd {
public:
    List_Host() {
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                 "List host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, CRect(100, 100, 500, 400), nullptr, 0);
    }
    ~List_Host() override {
        if (m_hWnd) DestroyWindow();
    }
    // What the host's children told it: 0x73FF, and WM_COMMAND from a control.
    struct Posted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Posted> posted;
    std::vector<UINT> contextMenus;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == 0x73FF || (message == WM_COMMAND && lParam != 0)) posted.push_back({message, wParam, lParam});
        if (message == WM_CONTEXTMENU) contextMenus.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

inline CString OwnName(const char* what) {
    CString name;
    name.Format("%s %lu", what, ::GetCurrentProcessId());
    return name;
}

inline CString SettingsPath(const CString& name) {
    return CString(Gfc_Registry_Default_Base_Key) + "\\Desktop Configuration\\" + name;
}

// A click on the header of the column (the mouse button pressed and released over it).
inline void ClickColumn(CListCtrl& list, int column) {
    HWND header = reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER));
    RECT rect = {};
    ::SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ::SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(header, WM_LBUTTONUP, 0, at);
    PumpPending();
}

// The texts of one column from the first row to the last.
inline std::string ColumnTexts(CListCtrl& list, int column) {
    std::string texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts += (row ? " " : "") + std::string(list.GetItemText(row, column));
    return texts;
}

}  // namespace kv_test
