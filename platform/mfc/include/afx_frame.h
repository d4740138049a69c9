// CFrameWnd: a top-level (or floating) window that holds control bars around a view. It lays
// them out (RecalcLayout, now or at idle time), routes commands to the view, itself and the
// application, shows prompts in its status bar, keeps its title, and docks, floats, shows and
// hides its bars, whose saved arrangement it can take and restore (CDockState).
#pragma once

#include <vector>

#include "afx_bar.h"

class CDockBar;
class CDockState;
class CMiniDockFrameWnd;
class CDocument;
class CDocTemplate;

// Frame styles (low word of the window style).
#define FWS_ADDTOTITLE  0x00008000L  // the title shows the document's name as well
#define FWS_PREFIXTITLE 0x00004000L  // ... before the application's name
#define FWS_SNAPTOBARS  0x00002000L  // the frame takes the size of its bars (floating frames)

// WM_FLOATSTATUS: what a frame tells its floating windows (wParam).
#define FS_SHOW       0x01
#define FS_HIDE       0x02
#define FS_ACTIVATE   0x04
#define FS_DEACTIVATE 0x08
#define FS_ENABLE     0x10
#define FS_DISABLE    0x20
#define FS_SYNCACTIVE 0x40

// A frame's dock bars, one per side, in the order a side is chosen (top, bottom, left, right):
// the dock bar's child id and its style.
struct KvDockSide {
    UINT nID;
    DWORD dwStyle;
};
extern const KvDockSide kvDockSides[4];

// The position and size CreateWindowEx takes for a frame's rectangle; rectDefault's stand for
// "the system chooses" (CW_USEDEFAULT).
struct KvCreateRect {
    int x, y, cx, cy;
};
KvCreateRect AFXAPI KvCreateRectOf(const RECT& rect);

// The library's own strings (with texts of their own when the program has none).
#define AFX_IDS_IDLEMESSAGE     0xE001  // "Ready"
#define AFX_IDS_HELPMODEMESSAGE 0xE002
#define AFX_IDS_HIDE            0xF011  // "&Hide"
// The string resource nID, or lpszFallback when the program has none.
CString AFXAPI KvLoadLibraryString(UINT nID, LPCTSTR lpszFallback);

// What a frame is made with: the class of the view (any CWnd class that can be created) that
// fills it, and the frame itself while it is made.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CWnd* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// What a frame keeps while it shows a print preview in place of its view: the menu and the
// bars it took away.
struct CPrintPreviewState {
    HMENU hMenu = nullptr;
    std::vector<CControlBar*> hiddenBars;
};

// What a frame tells the window it holds as its active view when that window is a view of
// the library (CView implements it; a view is above the frames, so the frames know only this).
// Any other window standing as the active view just gets the focus.
class KvViewActivation {
public:
    // The frame made pActivateView its active view (bActivate) or took pDeactiveView away.
    virtual void KvViewActivated(BOOL bActivate, CWnd* pActivateView, CWnd* pDeactiveView) = 0;
    // The frame holding the view was activated or deactivated (nState as WM_ACTIVATE's).
    virtual void KvFrameActivated(UINT nState, CFrameWnd* pFrameWnd) = 0;

protected:
    ~KvViewActivation() = default;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // Where and how large the system chooses.
    static const CRect rectDefault;

    CFrameWnd();
    ~CFrameWnd() override;

    // ---- Creation ---------------------------------------------------------------------------
    // The frame with the title (first part of string nIDResource), menu, icon and
    // accelerators of resource nIDResource; FALSE (and the object deleted) when it fails.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Makes the view of the context (or nothing without one); FALSE stops the creation.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // Shows the frame (nCmdShow -1: as it is, or normally when hidden) and brings it up.
    virtual void ActivateFrame(int nCmdShow = -1);

    // ---- View and title ---------------------------------------------------------------------
    // The view that gets commands first (any window; the pane AFX_IDW_PANE_FIRST by default).
    CWnd* GetActiveView() const;
    // With bNotify, a view of the library hears that it goes (the old one) and comes (the
    // new one, which then takes the focus as it sees fit); any other window gets the focus.
    void SetActiveView(CWnd* pViewNew, BOOL bNotify = TRUE);
    virtual CFrameWnd* GetActiveFrame();
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    // With FWS_ADDTOTITLE the title becomes "document - application" (FWS_PREFIXTITLE) or
    // "application - document"; the layer has no documents of its own, so without
    // bAddToTitle, or while no document is named, it is the frame's title.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    // Puts the frame's menu (or hMenuAlt) up; the default menu when both are null.
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    void DelayUpdateFrameTitle() { m_nIdleFlags |= KV_IDLE_TITLE; }
    void DelayUpdateFrameMenu(HMENU hMenuAlt);

    // ---- Layout -------------------------------------------------------------------------------
    // The bars take their share of the client area and the view the rest (with
    // FWS_SNAPTOBARS the frame takes the bars' size instead). Does nothing while a layout
    // runs (m_bInRecalcLayout).
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // The same at the next idle time.
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    BOOL m_bInRecalcLayout = FALSE;
    UINT m_nIdleFlags = 0;  // KV_IDLE_*: what the next idle time does
    int m_nShowDelay = -1;  // a ShowWindow command for the next idle time, or -1
    CRect m_rectBorder;     // room kept free around the view

    // ---- Control bars -----------------------------------------------------------------------
    // Every bar made in the frame (dock bars included), in the order they were made.
    std::vector<CControlBar*> m_listControlBars;
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    CControlBar* GetControlBar(UINT nID);
    // Shows or hides a bar (at the next layout when bDelay); a floating bar's frame follows.
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // Makes a dock bar for each side in dwDockStyle (CBRS_ALIGN_*) that has none yet.
    void EnableDocking(DWORD dwDockStyle);
    // Docks a bar at the dock bar nDockBarID (0: the first one the bar may dock at) or at
    // pDockBar, where lpRect (screen coordinates) says or as a new row.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    // Docks a bar back where its placeholder stands (any dock bar when pDockBar is null).
    void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    // Floats a bar in a floating frame at point (screen coordinates), turned as dwStyle says.
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    // The side (alignment bits) of the first visible dock bar that rect touches and that
    // dwDockStyle allows, with the dock bar in *ppDockBar; 0 when none.
    DWORD CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar = nullptr);
    // A new floating frame (of m_pFloatingFrameClass) for a bar of style dwStyle; throws
    // CMemoryException or CResourceException when it cannot be made.
    CMiniDockFrameWnd* CreateFloatingFrame(DWORD dwStyle);
    CRuntimeClass* m_pFloatingFrameClass;
    // Tells the floating windows of the frame (owned pop-ups with MFS_SYNCACTIVE) to show,
    // hide, look active or inactive, or be enabled (FS_*).
    void NotifyFloatingWindows(DWORD dwFlags);
    // Destroys the floating frames and the dock bars (when the frame goes).
    void DestroyDockBars();

    // ---- Saved layouts ----------------------------------------------------------------------
    void GetDockState(CDockState& state) const;
    void SetDockState(const CDockState& state);
    void SaveBarState(LPCTSTR lpszProfileName) const;
    void LoadBarState(LPCTSTR lpszProfileName);

    // ---- Prompts ------------------------------------------------------------------------------
    // The status bar (child AFX_IDW_STATUS_BAR), or null.
    virtual CWnd* GetMessageBar();
    // The prompt of a command: its string resource up to the first line feed.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    UINT m_nIDTracking = 0;     // the command whose prompt should show
    UINT m_nIDLastMessage = 0;  // the command whose prompt shows

    // ---- Menus and accelerators ---------------------------------------------------------------
    BOOL m_bAutoMenuEnable = TRUE;  // menu items without any handler are greyed
    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);
    virtual HACCEL GetDefaultAccelerator();

    // ---- Print preview ------------------------------------------------------------------------
    // Entering preview takes the menu and the bars away; leaving gives them back.
    virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState);

    // ---- Overrides ------------------------------------------------------------------------------
    BOOL IsFrameWnd() const override;
    // Commands go to the active view, then the frame, then the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Accelerators, and the thread's tool tips.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Frames own themselves: the object goes with its window.
    void PostNcDestroy() override;
    // The frame and its floating windows stop (and start again) taking input.
    void BeginModalState() override;
    void EndModalState() override;

protected:
    CString m_strTitle;
    CWnd* m_pViewActive = nullptr;
    int m_nWindow = -1;  // the number after the title (":2") when a document has several frames
    int m_cModalStack = 0;
    std::vector<HWND> m_disabledForModal;  // what BeginModalState disabled

    // What LoadFrame does before and after making the window: the title (first part of string
    // nIDResource) and the class with the resource's icon (null: the frames' own class);
    // then the accelerators and, without a context, the first update of the views.
    LPCTSTR PrepareLoadFrame(UINT nIDResource);
    void FinishLoadFrame(UINT nIDResource, CCreateContext* pContext);
    // WM_CREATE with the context the frame is made with (MDI children carry it elsewhere).
    int OnCreateHelper(LPCREATESTRUCT lpCreateStruct, CCreateContext* pContext);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()
};

// Keeps the frame and view that a command is being routed through while it is (per thread),
// for handlers that want to know where a command came from.
class KvRoutingScope {
public:
    KvRoutingScope(CFrameWnd* pFrame, CWnd* pView);
    ~KvRoutingScope();
    KvRoutingScope(const KvRoutingScope&) = delete;
    KvRoutingScope& operator=(const KvRoutingScope&) = delete;

private:
    CFrameWnd* m_pFrameWas;
    CWnd* m_pViewWas;
};
// Updates the items of a popup menu through pTarget's command handlers, as a frame updates
// its menus: an item whose command no handler would carry out is greyed when
// bAutoMenuEnable is set (commands from 0xF000 on excepted); an item that opens a popup
// follows its popup's first item.
void AFXAPI KvUpdateMenuPopup(CMenu* pMenu, CCmdTarget* pTarget, BOOL bAutoMenuEnable);

// The frame (view) that the calling thread is routing a command through, or null.
CFrameWnd* AFXAPI KvGetRoutingFrame();
CWnd* AFXAPI KvGetRoutingView();
