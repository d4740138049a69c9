// DTKControlBar: the toolkit's dockable control bar, base of every bar the program shows. It
// remembers a size for each way it can sit (docked at the top or bottom, at a side,
// floating), its share of its dock row, an extended style (EXBS_*) with a gripper carrying
// hide and expand buttons, children that keep their proportions, a context menu, tool tips
// for the gripper buttons, and its part of a saved dock layout.
#pragma once

#include <afxext.h>

#include <vector>

class DTKControlBarInfo;
class DTKControlBarManager;

// Extended bar styles.
#define EXBS_CONTEXTMENU  0x0001  // right-click menu: allow docking, hide
#define EXBS_PROPORTIONAL 0x0002  // children keep their creation-time proportions
#define EXBS_ONEDIRECTION 0x0004  // sizes along one dimension only (a tool bar)
#define EXBS_DARKBORDERS  0x0008  // border lines in the shadow colour (set by the dock bar)
#define EXBS_MARGINS      0x0010  // the child margins stay free around the children
#define EXBS_MDIFLOAT     0x0020  // may float inside the main window as an MDI child
#define EXBS_FILLCHILD    0x0040  // the first child fills the bar's inside
#define EXBS_FLATBORDERS  0x0100  // one pixel of space per border side, no lines
#define EXBS_GRIPPER      0x0200  // a gripper while docked
#define EXBS_HIDEBUTTON   0x0400  // the gripper carries a hide button
#define EXBS_EXPANDBUTTON 0x0800  // the gripper carries an expand/contract button

// Commands of the bar's context menu.
#define ID_DTK_ALLOW_DOCKING 45097  // "&Allow Docking"
#define ID_DTK_HIDE_BAR      45098  // "&Hide"
#define ID_DTK_FLOAT_IN_MAIN 45099  // "Float In Main Window"

// Sent to the dock site while a bar builds its context menu (WPARAM the bar, LPARAM the
// CMenu), so that the frame can change the menu.
#define WM_DTK_BARCONTEXTMENU 0x0720

// Tool ids of the gripper buttons' tips.
#define DTK_TOOL_HIDE_BUTTON   0x0400
#define DTK_TOOL_EXPAND_BUTTON 0x0800

// The gripper's metrics and its buttons' tips.
class DTKGripperInfo : public CObject {
public:
    DTKGripperInfo() = default;

    int m_nHorzLead = 4;   // bar docked at the top or bottom: first grip line from the left
    int m_nHorzLine1 = 3;
    int m_nHorzGap = 1;
    int m_nHorzLine2 = 3;
    int m_nHorzTail = 6;
    int m_nVertLead = 4;   // bar docked at a side: the same downwards from the top
    int m_nVertLine1 = 3;
    int m_nVertGap = 1;
    int m_nVertLine2 = 3;
    int m_nVertTail = 6;
    int m_nMargin = 3;     // between the gripper and the bar's other edges
    CString m_strHideTip = "Hide docked window";
    CString m_strExpandTip = "Expand docked window";
    CString m_strContractTip = "Contract docked window";

    // The gripper's width (bar at the top or bottom) and height (bar at a side).
    virtual int GetWidth() const;
    virtual int GetHeight() const;
};

class DTKControlBar : public CControlBar {
    DECLARE_DYNAMIC(DTKControlBar)
public:
    // The size a new bar remembers for each way it can sit.
    static constexpr SIZE kDefaultBarSize = {300, 180};

    DTKControlBar();
    ~DTKControlBar() override;

    // ---- Attributes -----------------------------------------------------------------------------
    CSize m_sizeMRUHorzDock;           // docked at the top or bottom
    CSize m_sizeMRUVertDock;           // docked at a side
    CSize m_sizeMRUFloat;              // floating
    DWORD m_dwMRUDockingState = 0;     // the sides allowed before docking was switched off
    float m_fWidthShare = 1.0f;        // share of its dock row
    float m_fSavedWidthShare = 1.0f;   // the share kept while it floats or is an MDI child
    DWORD m_dwExStyle = 0;             // EXBS_*
    CRect m_rectChildMargins;          // EXBS_MARGINS
    DTKControlBarManager* m_pManager = nullptr;  // not owned
    DTKGripperInfo m_gripper;

    DWORD GetExBarStyle() const { return m_dwExStyle; }
    // Whether the bar sits in a dock bar that floats as an MDI child of the main window.
    BOOL IsInMDIChild() const;
    // Sides allowed (CBRS_ALIGN_*, CBRS_FLOAT_MULTI); the toolkit's drag context is made on
    // first use; 0 switches docking off and keeps the context.
    void EnableDocking(DWORD dwDockStyle);
    // The inside rectangle (client coordinates): without the borders and, with
    // bIncludeGripper, the gripper of a docked bar.
    void CalcInsideRect(CRect& rect, BOOL bHorz, BOOL bIncludeGripper = TRUE) const;

    // ---- Saved layouts ----------------------------------------------------------------------------
    void GetBarInfo(DTKControlBarInfo* pInfo);
    void SetBarInfo(DTKControlBarInfo* pInfo, CFrameWnd* pFrameWnd);

    // ---- Overrides -------------------------------------------------------------------------------
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    // The remembered size for the orientation.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // LM_COMMIT stores the length (times the width share with LM_STRETCH) as the width or
    // (LM_LENGTHY) height of the size for the mode; the result is that size.
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;

    // ---- Own overridables, in slot order ------------------------------------------------------
    virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                        CCreateContext* pContext = nullptr);
    // dwStyle is the window style and the bar style together; dwExStyle the EXBS_* style.
    virtual BOOL CreateEx(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    virtual void GetInsideRect(CRect& rect) const;
    virtual void SetExBarStyle(DWORD dwExStyle, BOOL bRecalc = TRUE);
    virtual void ModifyExBarStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRecalc = TRUE);
    virtual void DrawBorders(CDC* pDC, CRect& rect);
    virtual void OnBeforeDock();
    virtual void OnLeaveMDIChild();
    virtual void OnEnterMDIChild();
    virtual void GetBarInfoEx(DTKControlBarInfo* pInfo);
    virtual void SetBarInfoEx(DTKControlBarInfo* pInfo, CFrameWnd* pFrameWnd);
    virtual void OnContextMenuHook(CMenu* pMenu);
    virtual void AdjustForGripper(CRect& rect, BOOL bHorz) const;
    virtual void DrawGripper(CDC* pDC, const CRect& rect);
    virtual void LayoutHideButton(CDC* pDC, CRect& rectGripper, BOOL bHorz);
    virtual void DrawHideButtonPressed(CDC* pDC);
    virtual void DrawHideButton(CDC* pDC);
    virtual void LayoutExpandButton(CDC* pDC, CRect& rectGripper, BOOL bHorz);
    virtual void DrawExpandButtonPressed(CDC* pDC);
    virtual void DrawExpandButton(CDC* pDC);
    virtual void UpdateExpandState(BOOL bHorz);

protected:
    // The gripper buttons: rectangles (client coordinates) as last laid out, and states.
    CRect m_rectHideButton;
    BOOL m_bHidePressed = FALSE;
    CRect m_rectExpandButton;
    BOOL m_bExpandPressed = FALSE;
    BOOL m_bExpandEnabled = TRUE;
    BOOL m_bShowsExpand = TRUE;  // a press would expand (else contract)
    BOOL m_bExpandHorz = TRUE;

    // Proportional layout: the client rectangle when the table was made, then each child's
    // rectangle then (client coordinates). Empty while EXBS_PROPORTIONAL is off.
    struct ChildPlace {
        HWND hWnd;
        CRect rect;
    };
    std::vector<ChildPlace> m_childLayout;
    void BuildChildLayout();

    // Docked at the top or bottom (else at a side), as the gripper is turned.
    BOOL IsHorzDocked() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
    BOOL HasGripper() const { return (m_dwExStyle & EXBS_GRIPPER) && !IsFloating(); }
    // The context menu's items, before the frame adds its own.
    void BuildContextMenu(CMenu& menu);
    // Redraws a pressed gripper button released.
    void ReleasePressedButtons();
    // Whether the bar floats in a frame that is not the framework's floating frame (then the
    // frame handles the mouse).
    BOOL FloatsOutsideMiniDockFrame() const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnAllowDocking();
    afx_msg void OnHideBar();
    afx_msg void OnFloatInMainWindow();

    DECLARE_MESSAGE_MAP()
};
