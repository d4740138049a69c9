// CCmdTarget, the root of every class that handles messages and commands, and CCmdUI, the
// state of one command source (a menu item, a toolbar button, a child control) that command
// handlers update.
#pragma once

#include "afx_object.h"
#include "afx_msgmap.h"

class CMenu;
class CWnd;

// Filled by OnCmdMsg instead of calling the handler: who would handle the command.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Looks the command up in this object's message map chain and calls its handler.
    // nCode holds the notification code in its low word and the message (WM_COMMAND when 0,
    // WM_NOTIFY, or a reflected one) in its high word. Returns whether it was handled.
    // Classes that route commands further (frames to views, documents and the
    // application) override this and call the targets in turn.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The hour-glass cursor while a long operation runs; nested calls count.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The user-interface side of one command: handlers of ON_UPDATE_COMMAND_UI call Enable,
// SetCheck, SetRadio and SetText; the object applies them to whatever the command's
// source is (a menu item by position, or a child window).
class CCmdUI {
public:
    UINT m_nID = 0;                 // the command
    UINT m_nIndex = 0;              // position of the item in m_pMenu
    CMenu* m_pMenu = nullptr;       // the menu holding the item, or null
    CMenu* m_pSubMenu = nullptr;    // when the item opens a popup: that popup
    CMenu* m_pParentMenu = nullptr; // the menu holding m_pMenu, for popups in popups
    CWnd* m_pOther = nullptr;       // a child window (button, bar) standing for the command
    UINT m_nIndexMax = 0;           // number of items in m_pMenu while iterating over it

    BOOL m_bEnableChanged = FALSE;   // a handler called Enable
    BOOL m_bContinueRouting = FALSE; // the handler wants the next target to decide

    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate (buttons only; menus show it unchecked).
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);

    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget (through OnCmdMsg with CN_UPDATE_COMMAND_UI) to update this command's
    // state. With bDisableIfNoHndler, a command that no target would carry out is disabled
    // when no update handler has set its state. Returns whether an update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};
