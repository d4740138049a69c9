// DTKToolBar: the toolkit's button toolbar, a control bar whose window is the system's toolbar
// control ("ToolbarWindow32"), filled from a toolbar resource (the command ids of its buttons,
// 0 for a separator) and the bitmap of the same name (the buttons' images side by side, drawn
// in the user's button colours). It keeps one computed layout for each way it can sit (docked
// at the top or bottom, docked at a side, floating), wrapping its buttons into rows, and
// computes a way's layout again only when that one is out of date or a size is committed.
//
// A button's state is reported and set as a style word: the button style (TBSTYLE_*) in bits
// 0-7 and the control's state byte (TBSTATE_*) in bits 16-23 with TBSTATE_ENABLED inverted, so
// that TBBS_DISABLED (0x40000) means disabled.
#pragma once

#include "dtk_control_bar.h"
#include "kv_scoped_handle.h"

// Style words of a button.
#define TBBS_BUTTON        MAKELONG(TBSTYLE_BUTTON, 0)
#define TBBS_SEPARATOR     MAKELONG(TBSTYLE_SEP, 0)
#define TBBS_CHECKBOX      MAKELONG(TBSTYLE_CHECK, 0)
#define TBBS_GROUP         MAKELONG(TBSTYLE_GROUP, 0)
#define TBBS_CHECKGROUP    (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_CHECKED       MAKELONG(0, TBSTATE_CHECKED)
#define TBBS_PRESSED       MAKELONG(0, TBSTATE_PRESSED)
#define TBBS_DISABLED      MAKELONG(0, TBSTATE_ENABLED)
#define TBBS_INDETERMINATE MAKELONG(0, TBSTATE_INDETERMINATE)
#define TBBS_HIDDEN        MAKELONG(0, TBSTATE_HIDDEN)
#define TBBS_WRAPPED       MAKELONG(0, TBSTATE_WRAP)

// The resource type of toolbar resources (TOOLBAR in a resource script).
#define KV_RT_TOOLBAR MAKEINTRESOURCE(241)

class DTKToolBar : public DTKControlBar {
    DECLARE_DYNAMIC(DTKToolBar)
public:
    DTKToolBar();
    // Deletes the button bitmap and the auxiliary object.
    ~DTKToolBar() override;

    // A toolbar in pParentWnd. The low word of dwStyle is the bar style (CBRS_*); the window
    // gets the rest and places itself nowhere (the frame lays it out).
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);

    // ---- Buttons ---------------------------------------------------------------------------------
    // The buttons and images of toolbar resource lpszResourceName and the bitmap of the same
    // name. FALSE when the resource is missing, too short for the count it gives, or the
    // control refuses a button or the images.
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
    // The images of bitmap resource lpszResourceName in the user's button colours; taken again
    // when the system colours change.
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
    // Takes the images (one per image width); the bar owns the bitmap once this succeeds.
    BOOL SetBitmap(HBITMAP hbmImageWell);
    // Replaces every button: one per id (0 a separator), images numbered over the buttons in
    // order; with lpIDArray null, nIDCount empty buttons. FALSE at the first button the
    // control refuses.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    // The button size and the image size (the button is usually 7 pixels larger each way).
    void SetSizes(SIZE sizeButton, SIZE sizeImage);

    // The index of the first button with the command id, -1 when none has it.
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // Button nIndex's place in the bar's client area (empty when there is none).
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;

    // Index arguments outside the buttons throw CInvalidArgException.
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    UINT GetButtonStyle(int nIndex) const;
    // Changes the button only when something differs, and repaints it (or the whole bar when
    // a separator comes or goes or changes its width).
    void SetButtonStyle(int nIndex, UINT nStyle);

    // ---- Overrides -------------------------------------------------------------------------------
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    // The layout for nMode (LM_*), from the remembered one unless it is out of date or a
    // length is committed; a floating bar reports 2 pixels less height than it stores.
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    // Each button's state through the command handlers of its id (the bar's own first).
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;
    BOOL Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                CCreateContext* pContext = nullptr) override;

    // ---- Implementation (public as the framework's bars keep theirs) ------------------------------
    KvScopedGdiObject<HBITMAP> m_hbmImageWell;  // the images of every button
    HINSTANCE m_hInstImageWell = nullptr;  // where the images came from, for WM_SYSCOLORCHANGE
    HRSRC m_hRsrcImageWell = nullptr;
    BOOL m_bDelayedButtonLayout = FALSE;   // buttons changed since the bar was last painted
    BOOL m_bFloatOutOfDate = FALSE;        // the floating layout must be computed again
    BOOL m_bHorzDockOutOfDate = FALSE;     // ... the one docked at the top or bottom
    BOOL m_bVertDockOutOfDate = FALSE;     // ... the one docked at a side
    BOOL m_bNeedsLayout = TRUE;
    CSize m_sizeButton;
    CSize m_sizeImage;
    CObject* m_pAuxObject = nullptr;       // owned

    // Every layout must be computed again before it is used.
    void MarkLayoutsOutOfDate() { m_bFloatOutOfDate = m_bHorzDockOutOfDate = m_bVertDockOutOfDate = TRUE; }

protected:
    // The control's button nIndex as it stores it, and back (replaced only when it differs).
    // Both throw CInvalidArgException for an index outside the buttons.
    void GetRawButton(int nIndex, TBBUTTON* pButton) const;
    void SetRawButton(int nIndex, const TBBUTTON& button);
    // The layout computation for a committed length (the layout algorithms of the bar).
    CSize CalcLayout(int nLength, DWORD nMode);
    // The remembered size of the way nMode asks for.
    CSize RememberedSize(DWORD nMode) const;
    // Each button's state through pTarget's command handlers (the bar's own first), and the
    // state of the bar's child controls.
    void UpdateButtons(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnSetButtonSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetBitmapSize(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// The command user interface of one button: Enable sets or clears its enabled state (and a
// disabled button is no longer pressed), SetCheck makes it a check box that is checked (1),
// indeterminate (2) or neither (0); SetText does nothing.
class DTKToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override;
    void SetCheck(int nCheck) override;
    void SetText(LPCTSTR lpszText) override;
};
