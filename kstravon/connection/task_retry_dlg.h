// Task_Retry_Dlg: a call ended while work that must be done is still queued: its attempts were
// exhausted or cancelled, or the other PC hung up or went (the connection was lost), which the
// box then says instead. Lists that work; "&Try Again" (IDOK) dials again, "&Give Up"
// (IDCANCEL) drops it.
#pragma once

#include <vector>

#include "classes/win32/gui/dialogs/gui_bitmap_wnd.h"
#include "classes/win32/gui/dialogs/gui_dialog.h"

class Task_Retry_Dlg : public Gui_Dialog {
public:
    // The descriptions of the unfinished tasks, in queue order; whether the connection to the
    // other PC was lost.
    explicit Task_Retry_Dlg(const std::vector<CString>& tasks, CWnd* parent = nullptr, bool connectionLost = false);

    // The texts of the list as shown, top first.
    std::vector<CString> getListedTasks() const;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTryAgain();
    afx_msg void OnGiveUp();
    DECLARE_MESSAGE_MAP()

private:
    Gui_Bitmap_Wnd m_picture;
    std::vector<CString> m_tasks;
    bool m_connectionLost;
};
