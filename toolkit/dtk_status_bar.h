// DTKStatusBar: the toolkit's status bar, the library's status bar (KvStatusBarOver) over a
// toolkit control bar, so that it takes part in the toolkit's frames and saved layouts as its
// other bars do. Its panes each belong to a command id (the indicators), so that the frame's
// command handlers fill them at idle time; the pane of id 0 shows the frame's prompts (its
// window text). A pane is 6 pixels wider than its text; the panes that stretch share the width
// the others leave, the last of them taking the remainder. Pane indices outside the table
// throw CInvalidArgException.
//
// Where it differs from the library's: before Windows 4 it keeps a little room around the
// control and draws its own border above it; it keeps its whole style (window bits included)
// as every toolkit bar does, so that a saved layout records it so; and the framework's
// handling of a move never sees its border lines.
#pragma once

#include "dtk_control_bar.h"

extern template class KvStatusBarOver<DTKControlBar>;

class DTKStatusBar : public KvStatusBarOver<DTKControlBar> {
    DECLARE_DYNAMIC(DTKStatusBar)
public:
    DTKStatusBar();

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR) override;

    // ---- Overrides -------------------------------------------------------------------------------
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);

    DECLARE_MESSAGE_MAP()
};

// The command user interface of one pane of a DTKStatusBar.
typedef DTKStatusBar::PaneCmdUI DTKStatusCmdUI;
