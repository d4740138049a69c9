// CMDIFrameWnd and CMDIChildWnd: a frame whose client area (what its bars leave) is the
// system's MDI client, and the frames that live in it as its children. The frame routes
// commands to the active child first, shows the active child's menu in place of its own and
// keeps the window menu's list of children; a child is made, activated and destroyed through
// the MDI client.
#pragma once

#include "afx_frame.h"

// The command of the window menu's first child entry (the next ones follow).
#define AFX_IDM_FIRST_MDICHILD 0xFF00

// The window menu is the popup of the menu bar that holds one of these commands.
#define ID_WINDOW_NEW       0xE130
#define ID_WINDOW_ARRANGE   0xE131
#define ID_WINDOW_CASCADE   0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_WINDOW_SPLIT     0xE135

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd() = default;

    HWND m_hWndMDIClient = nullptr;  // the MDI client (child AFX_IDW_PANE_FIRST)

    // ---- The MDI client -------------------------------------------------------------------------
    // Makes the MDI client, its children listed at the end of pWindowMenu (or nowhere).
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    // The popup of a menu bar that lists the children: the one holding an ID_WINDOW_*
    // command; null when there is none.
    virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

    // ---- Children -------------------------------------------------------------------------------
    // The active child that has an object of this thread, or null; *pbMaximized tells whether
    // the active child is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDINext();
    void MDICascade();
    void MDITile(int nType = MDITILE_HORIZONTAL);
    // Puts hFrameMenu up as the frame's menu (null: keeps it) with hWindowMenu as the window
    // menu, and redraws the menu bar; returns the menu it replaced.
    HMENU MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu);

    // ---- Overrides ------------------------------------------------------------------------------
    // The MDI client, listing the children in the window menu of the frame's menu.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // The active child, else the frame.
    CFrameWnd* GetActiveFrame() override;
    // The active frame (GetActiveFrame) first, then the frame's own routing.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The active frame's window is offered a command first; what nobody handles goes to the
    // system's frame procedure (the window menu's children, a maximised child's system menu).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The MDI keys (Ctrl+F4, Ctrl+F6) of the active child, then the frame's accelerators.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The active frame's menu update, else hMenuAlt or the frame's default menu.
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd() = default;
    ~CMDIChildWnd() override;

    // The child's menu while it is active (loaded by LoadFrame), or null for the frame's.
    HMENU m_hMenuShared = nullptr;

    // Makes the child in pParentWnd's MDI client (null: the thread's main window's), hidden
    // unless dwStyle has WS_VISIBLE; FALSE (and the object deleted) when it cannot be made.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // The child with the title, icon, menu and accelerators of resource nIDResource, in
    // pParentWnd (an MDI frame; null: the thread's main window).
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    // The MDI frame whose client holds the child.
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();

    // Puts the child's menu (hMenuAlt, else its own, else the frame's default) up in the MDI
    // frame when bActivate; when the child goes inactive and no other child takes over, the
    // frame's default menu.
    virtual void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt);
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;

    // Shows the child (nCmdShow -1: as it is, or normally when hidden) and activates it.
    void ActivateFrame(int nCmdShow = -1) override;
    // Through the MDI client, which takes the child off the window menu and activates the
    // next one.
    BOOL DestroyWindow() override;
    // A sunken client edge, as MDI children have.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);

    DECLARE_MESSAGE_MAP()
};
