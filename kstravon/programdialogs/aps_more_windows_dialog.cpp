/*
 * Shows the given titles in a list box and hands back the chosen one as text. The list index
 * doubles as the index into m_titles, both when preselecting and when reading the choice.
 */
#include "programdialogs/aps_more_windows_dialog.h"

BEGIN_MESSAGE_MAP(Aps_More_Windows_Dialog, CDialog)
    ON_LBN_DBLCLK(IDC_MORE_WINDOWS_LIST, OnDoubleClick)
END_MESSAGE_MAP()

Aps_More_Windows_Dialog::Aps_More_Windows_Dialog(const std::vector<CString>& titles, int preselected, CWnd* parent)
    : CDialog(IDD_MORE_WINDOWS, parent), m_titles(titles), m_preselected(preselected) {}

BOOL Aps_More_Windows_Dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_MORE_WINDOWS_LIST);
    if (!list) return TRUE;
    for (const CString& title : m_titles)
        ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(title)));
    // With three titles, 0 to 2 preselect a row; -1 or 3 leaves the list without a selection.
    if (m_preselected >= 0 && m_preselected < static_cast<int>(m_titles.size()))
        ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(m_preselected), 0);
    return TRUE;
}

void Aps_More_Windows_Dialog::OnOK() {
    // Cleared first, so OK without a selection yields an empty title.
    m_selected.Empty();
    HWND list = ::GetDlgItem(m_hWnd, IDC_MORE_WINDOWS_LIST);
    const LRESULT index = list ? ::SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    // The list holds the titles in the given order (it does not sort).
    if (index != LB_ERR && index >= 0 && index < static_cast<LRESULT>(m_titles.size()))
        m_selected = m_titles[static_cast<size_t>(index)];
    CDialog::OnOK();
}

// Takes the same path as the OK button, so the title is stored before the dialog closes.
void Aps_More_Windows_Dialog::OnDoubleClick() { OnOK(); }
