// The dialog of the data-exchange tests (IDD_TEST_EXCHANGE): one variable per kind of control,
// and posted input to drive it while its modal loop runs.
#pragma once

#include <afxdlgs.h>

#include <climits>
#include <functional>
#include <string>

#include "test_dialog_ids.h"

namespace kv_test {

class ExchangeDialog : public CDialog {
public:
    explicit ExchangeDialog(CWnd* pParent = nullptr) : CDialog(IDD_TEST_EXCHANGE, pParent) {}

    int number = 0;
    int minNumber = INT_MIN;
    int maxNumber = INT_MAX;
    UINT count = 0;
    CString name;
    int maxNameChars = 40;
    int check = 0;
    int radio = -1;
    CString comboText;
    int listIndex = -1;
    CComboBox combo;  // attached by the exchange

    int nameChanges = 0;  // EN_CHANGE of the name box that reached the map
    // The edit box that got the focus last, seen before any handler lockout. Losing the focus
    // to another program's window (tests share one desktop) leaves it as it is.
    int lastFocusedEdit = 0;
    std::function<void(ExchangeDialog&)> onInit;   // after the controls were loaded
    std::function<void(ExchangeDialog&)> onProbe;  // when kProbeMessage arrives

    // Posted to look at the dialog at a given point of its input.
    static constexpr UINT kProbeMessage = WM_APP + 20;

    // The items of both combo boxes.
    static constexpr const char* kFruit[3] = {"Apple", "Pear", "Plum"};

    HWND Item(int nID) const {
        HWND hWnd = nullptr;
        GetDlgItem(nID, &hWnd);
        return hWnd;
    }
    std::string ItemText(int nID) const {
        CString text;
        GetDlgItemText(nID, text);
        return static_cast<LPCTSTR>(text);
    }

    // Input the way a user gives it, posted so that it arrives through the dialog's loop:
    // the whole text of an edit box replaced by typing, and Enter.
    void PostTyping(int nID, const std::string& text) const {
        HWND hWnd = Item(nID);
        ::PostMessageA(hWnd, EM_SETSEL, 0, -1);
        ::PostMessageA(hWnd, WM_CHAR, VK_BACK, 0);
        for (char c : text) ::PostMessageA(hWnd, WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    void PostEnter(int nID) const {
        HWND hWnd = Item(nID);
        ::PostMessageA(hWnd, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        ::PostMessageA(hWnd, WM_KEYUP, VK_RETURN, 0xC01C0001);
    }
    void PostEscape(int nID) const {
        HWND hWnd = Item(nID);
        ::PostMessageA(hWnd, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        ::PostMessageA(hWnd, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == EN_SETFOCUS) lastFocusedEdit = LOWORD(wParam);
        return CDialog::WindowProc(message, wParam, lParam);
    }
    BOOL OnInitDialog() override {
        for (const char* fruit : kFruit) {
            SendDlgItemMessage(IDC_TEST_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fruit));
            SendDlgItemMessage(IDC_TEST_LIST_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fruit));
        }
        CDialog::OnInitDialog();
        if (onInit) onInit(*this);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_TEST_NUMBER, number);
        DDV_MinMaxInt(pDX, number, minNumber, maxNumber);
        DDX_Text(pDX, IDC_TEST_COUNT, count);
        DDX_Text(pDX, IDC_TEST_NAME, name);
        DDV_MaxChars(pDX, name, maxNameChars);
        DDX_Check(pDX, IDC_TEST_CHECK, check);
        DDX_Radio(pDX, IDC_TEST_RADIO_FIRST, radio);
        DDX_Control(pDX, IDC_TEST_COMBO, combo);
        DDX_CBString(pDX, IDC_TEST_COMBO, comboText);
        DDX_CBIndex(pDX, IDC_TEST_LIST_COMBO, listIndex);
    }
    afx_msg void OnNameChange() { ++nameChanges; }
    afx_msg LRESULT OnProbe(WPARAM, LPARAM) {
        if (onProbe) onProbe(*this);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

}  // namespace kv_test
