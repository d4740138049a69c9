// DTKCustomToolBar: a toolkit control bar that draws and hit-tests its own buttons (DTKStdBtn)
// instead of using the system's toolbar control, so that its button list can be changed,
// saved and restored. A toolbar manager may own it (m_pToolBarManager) and share its image
// strip and paint cache; used alone, the bar loads its own toolbar resource.
//
// The buttons wrap into rows by the rules of dtk_custom_tool_bar_wrap.h; each of the three
// ways the bar sits (docked at the top or bottom, at a side, floating) is worked out again
// when it is first asked for after the buttons changed.
#pragma once

#include <memory>
#include <vector>

#include "dtk_control_bar.h"
#include "dtk_std_btn.h"

class DTKCustomToolBarInfoEx;
class DTKToolBarManager;

// The resource type of toolbar resources: 16-bit version 1, image width, image height, item
// count, then one command id per item (0 a separator).
#define DTK_RT_TOOLBAR MAKEINTRESOURCE(241)

// Extended bar style: the bar's size is 2 pixels longer along the bar.
#define EXBS_LONGER 0x0400

// Bar ids from which a manager numbers the toolbars the user makes.
#define DTK_IDW_USER_TOOLBAR_FIRST 59424u

class DTKCustomToolBar : public DTKControlBar {
    DECLARE_DYNCREATE(DTKCustomToolBar)
public:
    using DTKBtnArray = std::vector<DTKStdBtn*>;  // owned

    DTKCustomToolBar();
    ~DTKCustomToolBar() override;

    // ---- Creation ---------------------------------------------------------------------------------
    // The bar window with bar style dwStyle (window and bar style together) and extended style
    // dwExStyle (EXBS_ONEDIRECTION is added).
    BOOL Create(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszTitle);
    BOOL Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                CCreateContext* pContext = nullptr) override;

    // ---- Images -----------------------------------------------------------------------------------
    // Takes a strip the bar does not own (a manager's), its id map (the command of each image)
    // and the image size; every button is told.
    void SetBitmap(HBITMAP hBitmap, const UINT* pIdMap, int nCount, int cxImage, int cyImage);
    // Reads toolbar resource lpszResourceName and loads the bitmap of the same name in the
    // button colours: the ids without separators as the id map, all of them (zeros for
    // separators) into pAllIds when given. FALSE, with nothing changed, when the resource is
    // missing, not of version 1, shorter than its count, or its bitmap cannot be loaded.
    static BOOL LoadToolBarResource(LPCTSTR lpszResourceName, CBitmap& bitmap, std::vector<UINT>& idMap,
                                    CSize& sizeImage, std::vector<UINT>* pAllIds = nullptr);
    // The bar's own strip and buttons from a toolbar resource (reloaded on a colour change).
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }

    // ---- Buttons ----------------------------------------------------------------------------------
    // One button per id (0 a separator), laid out again.
    void SetButtons(const UINT* pIDs, int nCount);
    // A new button at nIndex (clamped to the list); unless bNoRedraw, the bar is redrawn and
    // its frame laid out.
    void InsertButton(int nIndex, UINT nID, BOOL bSeparator, BOOL bNoRedraw = FALSE);
    // Removes button nIndex, and a separator that it leaves at the end or doubled.
    void RemoveButton(int nIndex);
    int GetButtonCount() const { return static_cast<int>(m_btns.size()); }
    DTKStdBtn* GetButton(int nIndex) const;
    int CommandToIndex(UINT nID) const;
    // The index of the button under the point (client coordinates), -1 when none.
    int HitTestButton(CPoint point) const;
    // Hands a request to every button with the id: in every bar of the manager, else in
    // this bar.
    virtual void SendRequestToButtons(UINT nID, UINT nCode, void* pData);

    // Customise mode (the manager switches every bar): a dragged button is dropped.
    void SetCustomizeMode(BOOL bOn);
    // While the manager customises, a floating bar asked to hide later hides at once (its
    // frame would otherwise stay until the dialog ends).
    void DelayShow(BOOL bShow) override;

    // ---- Customise drag (customise mode, or Alt held, with a manager) --------------------------
    // Copies instead of moving while Ctrl is held.
    virtual BOOL IsCopyMode() const;
    // Whether buttons may be dropped on the bar.
    virtual BOOL AcceptsDrops() const;
    // Makes button nIndex the customise selection (-1: none), taking it from any other bar.
    void SelectButton(int nIndex);
    // Where a drop at ptScreen would insert a button.
    int DropIndexAt(CPoint ptScreen) const;
    // The end of a drag of button nIndex: its rectangle dropped at rectScreen with the pointer
    // at ptScreen; bStillDragging leaves the selection where it was. Moved onto a neighbour in
    // its own bar, it opens a gap before it (onto the next button), closes the gap before it
    // (onto that separator) or crosses the gap after it into the next group.
    void DropButton(int nIndex, const CRect& rectScreen, CPoint ptScreen, BOOL bCopy, BOOL bStillDragging);

    // A new button of the bar's kind for an id (a separator for 0).
    virtual DTKStdBtn* CreateButton(UINT nID, BOOL bSeparator);

    // ---- Saved state ------------------------------------------------------------------------------
    // The title and the button list.
    DTKCustomToolBarInfoEx* CreateInfoEx();
    // Buttons from a record; a record refused when it was read leaves the buttons as they are.
    void ApplyInfoEx(const DTKCustomToolBarInfoEx& info);
    void GetBarInfoEx(DTKControlBarInfo* pInfo) override;
    void SetBarInfoEx(DTKControlBarInfo* pInfo, CFrameWnd* pFrameWnd) override;

    // ---- Overrides --------------------------------------------------------------------------------
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    void DrawBorders(CDC* pDC, CRect& rect) override;
    void DoPaint(CDC* pDC) override;

    // ---- State (public as the framework's bars keep theirs) -------------------------------------
    BOOL m_bOwnsBitmap = TRUE;
    std::vector<UINT> m_idMap;         // the command of each image, separators left out
    HBITMAP m_hBitmap = nullptr;       // the strip drawn from (m_bmOwn's, or a manager's)
    CString m_strBitmapName;           // the bar's own toolbar resource ("#nnn" for a number)
    CSize m_sizeImage{16, 0};
    int m_nSeparatorUnit = 8;
    int m_nMaxBtnWidth = 0;            // the widest button's width
    int m_nPressed = -1;
    int m_nHot = -1;
    BOOL m_bCustomizeMode = FALSE;
    BOOL m_bDraggingButton = FALSE;
    // Each way of sitting is worked out again on first use after the buttons changed.
    BOOL m_bHorzDockOutOfDate = TRUE;
    BOOL m_bVertDockOutOfDate = TRUE;
    BOOL m_bFloatOutOfDate = TRUE;
    DTKToolBarManager* m_pToolBarManager = nullptr;  // not owned; set before Create
    DTKBtnArray m_btns;

    // The paint cache the buttons draw with (made on first use).
    DTKPaintCache* GetPaintCache();
    void MarkLayoutsOutOfDate() { m_bHorzDockOutOfDate = m_bVertDockOutOfDate = m_bFloatOutOfDate = TRUE; }
    // Recomputes the layout for the way the bar sits now and lays out its frame.
    void RelayoutNow();

protected:
    // The ways a bar sits, each with its wrap marks as last worked out.
    enum Way { kHorzDock, kVertDock, kFloat, kWays };
    static Way WayOf(DWORD nMode);
    std::vector<bool> m_wraps[kWays];
    BOOL& OutOfDate(Way way);
    CSize& RememberedSize(Way way);
    // The size for a length (a height with bHeight) along the orientation, with the buttons'
    // wrap marks set and the buttons placed.
    CSize CalcSize(int nLength, BOOL bHeight, BOOL bHorz);
    // The buttons placed from their wrap marks, starting at the inside rectangle's corner.
    void PlaceButtons(BOOL bHorz);
    // The way's wrap marks put back on the buttons, and the buttons placed.
    BOOL ApplyRemembered(Way way);
    void Remember(Way way, CSize size);
    void DeleteButtons();
    int ImageOf(UINT nID) const;
    void RedrawButton(int nIndex);
    void SetHot(int nIndex);
    void ReleasePressed();

    CBitmap m_bmOwn;
    std::unique_ptr<DTKPaintCache> m_pCache;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnSysColorChange();
    afx_msg void OnDestroy();
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    // "WM_NODELAYHIDE": a floating bar's delayed hide carried out at once.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void NotifyManager(UINT nEvent);
    // Tracks button nIndex from point (client) and drops it; FALSE when the drag was cancelled.
    BOOL DragButton(int nIndex, CPoint point);
    BOOL m_bCreated = FALSE;  // the manager has been told: shown and hidden follow

    DECLARE_MESSAGE_MAP()
};

// The command user interface of one button: Enable sets or clears the disabled bit, SetCheck
// makes the button check-style and checked (1), indeterminate (2) or neither (0); a changed
// state redraws the button.
class DTKCustomToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override;
    void SetCheck(int nCheck) override;
};
