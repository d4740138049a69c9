// Aps_More_Windows_Dialog: the window list (template 653) that the Window menu offers when more
// windows are open than it numbers. Given the titles and the one to preselect; on OK it keeps
// the selected title (empty when none is selected) for the caller.
#pragma once

#include <afxdlgs.h>

#include <vector>

#include "programdialogs/program_dialogs_ids.h"

class Aps_More_Windows_Dialog : public CDialog {
public:
    Aps_More_Windows_Dialog(const std::vector<CString>& titles, int preselected, CWnd* parent = nullptr);

    // After OK: the selected title, or empty.
    const CString& GetSelectedTitle() const { return m_selected; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDoubleClick();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CString> m_titles;
    int m_preselected;
    CString m_selected;
};
