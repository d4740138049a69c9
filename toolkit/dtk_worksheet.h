// The workbook's sheets: DTKWorksheet, an MDI child with a tab in its workbook's strip, and
// DTKControlBarWorksheet, the sheet that hosts a bar floated into the main window.
#pragma once

#include "dtk_mdi_child_wnd.h"

class DTKWorkbook;

class DTKWorksheet : public DTKMDIChildWnd {
    DECLARE_DYNCREATE(DTKWorksheet)
public:
    DTKWorksheet() = default;
    ~DTKWorksheet() override;

    HICON m_hIcon = nullptr;  // 16 x 16, of the frame's resource id
    int m_nTabPosition = -1;  // place in the workbook's list
    BOOL m_bTabPressed = FALSE;

    // The framework's load, then the sheet joins its workbook and takes its small icon.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    // The workbook the sheet lives in, or null.
    DTKWorkbook* GetWorkbook() const;

protected:
    afx_msg void OnDestroy();
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);

    DECLARE_MESSAGE_MAP()
};

// The sheet that hosts a bar floated into the workbook's main window: a bar-hosting MDI child
// (as DTKControlBarMDIChildWnd) with a tab of its own; showing or hiding it with its bar
// repaints the tabs.
class DTKControlBarWorksheet : public DTKBarHostChild<DTKWorksheet> {
    DECLARE_DYNCREATE(DTKControlBarWorksheet)
public:
    DTKControlBarWorksheet() = default;
};
