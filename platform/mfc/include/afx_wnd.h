// CWnd: a window of the class library. The object is attached to its window handle in a
// map of the thread that owns the window; the window's messages reach the object through
// AfxWndProc -> WindowProc -> OnWndMsg -> the message map.
//
// Objects made by FromHandle for windows that no CWnd owns are temporary: they belong to
// the calling thread and are deleted at that thread's next idle time, so they must not be
// kept.
#pragma once

#include "afx_cmdtarget.h"
#include "afx_geometry.h"
#include "afx_dc.h"
#include "afx_menu.h"

#include <commctrl.h>

// winuser.h makes GetNextWindow a macro with two arguments; here it is a member.
#ifdef GetNextWindow
#undef GetNextWindow
#endif

struct CCreateContext;
class CDataExchange;
class CScrollBar;
class CFrameWnd;

// Bits of CWnd::m_nFlags.
#define WF_MODALLOOP     0x0001  // RunModalLoop is running
#define WF_CONTINUEMODAL 0x0002  // the modal loop goes on until EndModalLoop clears this
#define WF_TOOLTIPS      0x0004  // the window shows tooltips for its children
#define WF_NOTIFYLOCKOUT 0x0008  // UpdateData runs: control notifications are not routed

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
WNDPROC AFXAPI AfxGetAfxWndProc();
// Calls pWnd's WindowProc for one message as if it had come through the window procedure:
// the message becomes the thread's current message and exceptions of the CException family
// are handed to the thread's ProcessWndProcException.
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);

// Registers (once) a window class with the given look and returns its generated name; the
// name stays valid until the next call on the same thread.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                                   HICON hIcon = nullptr);
// Registers lpWndClass unless a class of that name is already registered for its module.
BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass);

HWND AFXAPI AfxGetSafeHwnd(const CWnd* pWnd);
// The calling thread's tool-tip control (CWnd::FilterToolTipMessage), or null before its
// first tip.
CWnd* AFXAPI KvGetToolTipControl();

// The dialog procedure of every dialog made through CWnd::CreateDlgIndirect (and of the
// dialog classes built on it). Dialog windows run AfxWndProc in front of the dialog manager,
// so every message, WM_INITDIALOG included, reaches the object's message map first; this
// procedure only lets the dialog manager do its default.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// How the window layer refuses misuse: a window object used off its thread (attached,
// subclassed, detached or destroyed by a thread other than the one that owns it) or twice
// (attaching or subclassing a window that already has an object). Assert: an assertion box
// (AfxMessageBox) and the call fails; the default of debug builds. Throw: the call throws a
// CNotSupportedException; the default of release builds. Destroying an object on the wrong
// thread cannot be refused: it is reported as an assertion and its window left to the owning
// thread without the object. Returns the previous action.
enum class KvMisuseAction { Assert, Throw };
KvMisuseAction AFXAPI KvSetMisuseAction(KvMisuseAction action);

// One creation waiting for its window in the thread's creation hook. Library classes only.
struct KvPendingCreation {
    CWnd* pWnd = nullptr;       // the object to attach
    BOOL bAttachNext = FALSE;   // any next window, not only the exact match below
    HWND hWndParent = nullptr;  // exact match: what CreateWindowEx was given
    HMENU hMenu = nullptr;
    LPVOID lpParam = nullptr;
    BOOL bMatched = FALSE;      // the window came (attached or not)
    BOOL bAttached = FALSE;     // pWnd is attached to it
    KvPendingCreation* pOuter = nullptr;
};

// Attach-next mode of the creation hook, for windows that the system creates on the
// program's behalf and that reach the hook with parameters CreateEx cannot predict: dialogs
// (a null parameter), property sheets and their pages, MDI children (the client's id and a
// copy of the creation block) and common dialogs. While an object of this class lives, the
// next window created on the calling thread (other than the system's input-method helpers)
// is attached to pWnd, with AfxWndProc put in front of its own procedure, before its first
// message. Make one right around the system call that creates the window:
//     KvAttachNextWindow attach(this);
//     HWND h = ::CreateDialogIndirectParamA(...);
//     if (!attach.Attached()) ... the window (if any) has no object: destroy it, fail
class KvAttachNextWindow {
public:
    explicit KvAttachNextWindow(CWnd* pWnd);
    ~KvAttachNextWindow();
    KvAttachNextWindow(const KvAttachNextWindow&) = delete;
    KvAttachNextWindow& operator=(const KvAttachNextWindow&) = delete;

    // FALSE when the hook could not be installed (nothing will be attached).
    BOOL Begun() const { return m_bBegun; }
    BOOL Attached() const { return m_pending.bAttached; }

private:
    KvPendingCreation m_pending;
    BOOL m_bBegun = FALSE;
};

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    HWND m_hWnd = nullptr;

    // Stand-ins for the insert-after handles of SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    CWnd() = default;
    // Destroys the window when this object still owns it (on the window's own thread).
    ~CWnd() override;

    // ---- Handle and maps ----------------------------------------------------------------
    operator HWND() const { return AfxGetSafeHwnd(this); }
    // Also callable through a null pointer (yielding null).
    HWND GetSafeHwnd() const { return AfxGetSafeHwnd(this); }
    BOOL operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
    BOOL operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }

    // The object attached to hWnd on this thread, else a temporary one.
    static CWnd* PASCAL FromHandle(HWND hWnd);
    // The object attached to hWnd on this thread, or null.
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HWND hWndNew);
    HWND Detach();

    // Attaches to an existing window and routes its messages through this object; the old
    // window procedure handles what the object leaves to DefWindowProc.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // ---- Creation and destruction --------------------------------------------------------
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                          int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    // Makes a modeless dialog from a template (a resource of AfxGetResourceHandle(), or one in
    // memory) and attaches this object to it in attach-next mode; its WM_INITDIALOG reaches
    // the message map (ON_WM_INITDIALOG). FALSE when the dialog could not be made; a dialog
    // whose WM_INITDIALOG handler failed is destroyed again.
    BOOL CreateDlg(LPCTSTR lpszTemplateName, CWnd* pParentWnd);
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst = nullptr);

    // ---- Messages --------------------------------------------------------------------------
    // The message being handled on this thread (the last one that came through AfxWndProc).
    static const MSG* PASCAL GetCurrentMessage();
    // Passes the current message to DefWindowProc.
    LRESULT Default();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Sends to every child (and with bDeep their children); with bOnlyPerm only to windows
    // that have an object, whose WindowProc is called directly.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);
    static void PASCAL SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                BOOL bDeep, BOOL bOnlyPerm);
    // Offers pMsg to PreTranslateMessage of its window and each parent up to hWndStop.
    static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    // Hands the current message back to the child that sent it (see OnChildNotify).
    static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = nullptr);

    // ---- Text, style and state ---------------------------------------------------------------
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);

    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL ShowWindow(int nCmdShow);
    void SetRedraw(BOOL bRedraw = TRUE);

    // ---- Size and position -------------------------------------------------------------------
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    void BringWindowToTop();
    // Centres the window on pAlternateOwner, else on its owner (or parent), else on the
    // work area; it is kept inside the work area.
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);

    // ---- Painting ------------------------------------------------------------------------------
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
    void EndPaint(LPPAINTSTRUCT lpPaint);
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void ValidateRgn(CRgn* pRgn);
    void UpdateWindow();
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL FlashWindow(BOOL bInvert);

    // ---- Family: parent, owner, children, dialog items -------------------------------------------
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    // The first ancestor (or owner, for a popup) that is not a child window.
    CWnd* GetTopLevelParent() const;
    CWnd* GetTopLevelOwner() const;
    CWnd* GetParentOwner() const;
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
    CWnd* GetTopWindow() const;
    CWnd* GetLastActivePopup() const;
    BOOL IsChild(const CWnd* pWnd) const;
    CWnd* ChildWindowFromPoint(POINT point) const;
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    // The nearest frame among the window's parents (not the window itself); null when none.
    CFrameWnd* GetParentFrame() const;
    // The outermost frame above the window (the window itself when it is one and has no
    // frame above it).
    CFrameWnd* GetTopLevelFrame() const;

    CWnd* GetDlgItem(int nID) const;
    void GetDlgItem(int nID, HWND* phWnd) const;
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    // Updates the state of each child control whose id is a command, through pTarget's
    // command-UI handlers.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // ---- Focus, activation, capture ---------------------------------------------------------------
    CWnd* SetFocus();
    static CWnd* PASCAL GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* PASCAL GetActiveWindow();
    BOOL SetForegroundWindow();
    static CWnd* PASCAL GetForegroundWindow();
    CWnd* SetCapture();
    static CWnd* PASCAL GetCapture();
    static CWnd* PASCAL GetDesktopWindow();
    static CWnd* PASCAL FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName);
    static CWnd* PASCAL WindowFromPoint(POINT point);

    // ---- Timers, menus, scroll bars, files -----------------------------------------------------------
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar();
    CMenu* GetSystemMenu(BOOL bRevert) const;
    int GetScrollPos(int nBar) const;
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // Asks the help engine for help (afx_help.h) with the application's help file, owned by
    // the window's top-level window.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    // Shows a message box owned by this window, through the program's one message-box
    // function (so that it can be replaced, e.g. in tests).
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // ---- Data exchange (afx_dialog.h) ------------------------------------------------------
    // Runs DoDataExchange in one direction: bSaveAndValidate TRUE reads and checks the
    // controls into the variables, FALSE writes the variables into the controls. FALSE when a
    // value was refused (the user has been told, the focus is on the control). Notifications
    // the controls send meanwhile are not routed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // The window's DDX_ and DDV_ calls; nothing here.
    virtual void DoDataExchange(CDataExchange* pDX);

    // ---- Control bars ------------------------------------------------------------------------
    // Lays out the children with ids nIDFirst..nIDLast that take a share of the client area
    // (control bars answering WM_SIZEPARENT), then gives what is left to the child
    // nIDLeftOver (when not 0). reposQuery moves nothing and reports in lpRectParam what is
    // left (bStretch) or how much the bars need (not bStretch); reposExtra lays out inside
    // lpRectClient (or the client area) and keeps the borders lpRectParam around the left-over
    // child.
    enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = reposDefault,
                        LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);

    // ---- Tool tips -----------------------------------------------------------------------------
    // With tool tips on, the window's frame shows the tip that OnToolHitTest finds under the
    // mouse, in one tool-tip control per thread.
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    // Moves the thread's tool tip along with a mouse message of this window's family (called
    // by frames before they translate a message).
    void FilterToolTipMessage(MSG* pMsg);

    // ---- Modal loop ------------------------------------------------------------------------------
    // Pumps this thread's messages until EndModalLoop is called; returns its result.
    int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    // ---- Overridables --------------------------------------------------------------------------------
    // Lets a window see and change its creation parameters; FALSE stops the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Called after subclassing, before the object sees any message of the window.
    virtual void PreSubclassWindow();
    // Called after the window is gone (its last message); windows allocated with new that
    // own themselves delete this here.
    virtual void PostNcDestroy();
    // Called by the thread's message loop before a message of this window or of a child is
    // dispatched; TRUE means it was handled here (e.g. as an accelerator).
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Dispatches through the message map; FALSE when no entry handled the message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND: commands from menus and accelerators (unless their user interface says
    // they are disabled) and notifications from children, which are first offered back to
    // the child (reflection), then routed through OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A parent offers a child's notification to the child first; TRUE when the child
    // handled it, with *pResult as the message's result.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Whether the window is a frame (CFrameWnd and its kind).
    virtual BOOL IsFrameWnd() const;
    // The tool under point (client coordinates): its id, with pTI (when given) filled for the
    // tool-tip control, or -1 when there is none. A text in pTI->lpszText other than
    // LPSTR_TEXTCALLBACK is a copy made with malloc that the caller frees. The default finds
    // the child window under the point.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;
    // A modal box owned by the window starts and ends: the window and, for a frame, its
    // floating windows stop and start taking input.
    virtual void BeginModalState();
    virtual void EndModalState();
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

protected:
    // ---- Default message handlers: each passes the message on to DefWindowProc; handlers of
    // derived classes call them for the default behaviour. ---------------------------------------
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    // Detaches the object from the window, ends the thread's message loop when this was the
    // thread's main window, then calls PostNcDestroy.
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    // The next five first offer the message back to the control that sent it.
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnWinIniChange(LPCTSTR lpszSection);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcPaint();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnCancelMode();
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnChildActivate();
    // WM_HELP (F1): the default passes the request on to the parent.
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

    // For the insert-after stand-ins (wndTop and friends).
    explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}

    WNDPROC m_pfnSuper = nullptr;  // the window procedure this object stands in front of
    HWND m_hWndOwner = nullptr;    // owner set by SetOwner (children have no system owner)
    UINT m_nFlags = 0;             // WF_ bits
    int m_nModalResult = 0;        // result of RunModalLoop

    DECLARE_MESSAGE_MAP()

    friend struct KvWndAccess;  // the creation hook
};

// A scroll-bar control. Scroll messages name the bar that sent them as a CScrollBar.
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    void ShowScrollBar(BOOL bShow = TRUE);
};
