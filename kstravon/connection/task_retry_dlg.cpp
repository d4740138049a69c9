/*
 * Fills a list box with the tasks given at construction and ends with IDOK or IDCANCEL, depending
 * on the button. The tasks are copied, so the caller's vector may change afterwards. They are
 * added from the back: A, B, C in the queue are sent as C, B, A.
 */
#include "connection/task_retry_dlg.h"

#include "connection/cnt_resource_ids.h"

BEGIN_MESSAGE_MAP(Task_Retry_Dlg, Gui_Dialog)
    ON_BN_CLICKED(IDC_TASK_RETRY_TRY_AGAIN, Task_Retry_Dlg::OnTryAgain)
    ON_BN_CLICKED(IDC_TASK_RETRY_GIVE_UP, Task_Retry_Dlg::OnGiveUp)
END_MESSAGE_MAP()

Task_Retry_Dlg::Task_Retry_Dlg(const std::vector<CString>& tasks, CWnd* parent, bool connectionLost)
    : Gui_Dialog(IDD_TASK_RETRY, parent), m_picture(IDB_PROGRAM_PICTURE, false), m_tasks(tasks),
      m_connectionLost(connectionLost) {}

BOOL Task_Retry_Dlg::OnInitDialog() {
    Gui_Dialog::OnInitDialog();
    m_picture.SubclassDlgItem(IDC_TASK_RETRY_PICTURE, this);
    if (m_connectionLost) {
        CString why;
        // The template's own wording stays when the string cannot be loaded.
        if (why.LoadString(IDS_TASK_RETRY_CONNECTION_LOST)) SetDlgItemText(IDC_TASK_RETRY_WHY, why);
    }
    // The last task queued first.
    for (auto task = m_tasks.rbegin(); task != m_tasks.rend(); ++task)
        SendDlgItemMessage(IDC_TASK_RETRY_TASKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(*task)));
    return TRUE;
}

// Reads the texts back from the list box itself, not from m_tasks, so the result is empty unless
// the dialog's window exists.
std::vector<CString> Task_Retry_Dlg::getListedTasks() const {
    std::vector<CString> listed;
    if (!GetSafeHwnd()) return listed;
    HWND list = ::GetDlgItem(m_hWnd, IDC_TASK_RETRY_TASKS);
    const int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The length leaves out the terminating null, hence the extra character in the buffer: a
        // text of 5 needs 6.
        const int length = static_cast<int>(::SendMessageA(list, LB_GETTEXTLEN, i, 0));
        CString text;
        ::SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
        text.ReleaseBuffer();
        listed.push_back(text);
    }
    return listed;
}

void Task_Retry_Dlg::OnTryAgain() { EndDialog(IDOK); }

void Task_Retry_Dlg::OnGiveUp() { EndDialog(IDCANCEL); }
