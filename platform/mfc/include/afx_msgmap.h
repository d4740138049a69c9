// Message maps: each class of the CCmdTarget family may list the messages, commands and
// notifications it handles. A map is a table of entries ending in an empty one, plus a link
// to the base class's map; lookups walk from the most derived class to CCmdTarget.
//
// Each entry carries a small "thunk" that unpacks the message's parameters and calls the
// named member function of the class that declares the map, so a handler with the wrong
// parameter list fails to compile instead of being called with the wrong arguments.
//
// Usage, as with the original class library:
//     class CMyWnd : public CWnd { ... DECLARE_MESSAGE_MAP() };
//     BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//         ON_WM_CREATE()
//         ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
//     END_MESSAGE_MAP()
#pragma once

#include "afx_object.h"

class CCmdTarget;
class CCmdUI;

// Message number of WM_CTLCOLORxxx in a message map: the seven colour messages of the
// system are handled by one entry, with the kind of control as nCtlColor.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// A parent hands some notifications back to the control that sent them; in the control's
// map they appear as the original message plus this base.
#define WM_REFLECT_BASE 0xBC00

// Command codes in OnCmdMsg: a command is being carried out, or its user interface asks
// for its state.
#define CN_COMMAND            0
#define CN_UPDATE_COMMAND_UI  ((UINT)(-1))

// The arguments of one handler call, filled by whoever dispatches: window and thread
// messages use message/wParam/lParam, commands and notifications nID/nCode/pExtra.
struct AfxMsgCall {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;
    UINT nCode;
    void* pExtra;       // CCmdUI* for CN_UPDATE_COMMAND_UI, AFX_NOTIFY* for WM_NOTIFY
    LRESULT result;     // what the window procedure returns for the message
};

// Calls the handler of one entry on pTarget (an object of the map's class); returns
// whether the message counts as handled.
typedef BOOL (*AfxMsgThunk)(CCmdTarget* pTarget, AfxMsgCall& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;     // window message, or WM_COMMAND / WM_NOTIFY (+ reflect base) for commands
    UINT nCode;        // control notification code (low word) or CN_ code
    UINT nID;          // first command or control id
    UINT nLastID;      // last id of a range (= nID for a single one)
    const UINT* pnRegisteredMessage;  // registered messages: where their number is kept
    AfxMsgThunk pfnThunk;             // null in the closing entry
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();  // null for CCmdTarget, the root
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Marker for registered messages: the entry's number is read from pnRegisteredMessage.
#define AFX_REGISTERED_MESSAGE_MARK 0xC000

// Handler-function marker, kept so that declarations read as in the original library.
#ifndef afx_msg
#define afx_msg
#endif

#define DECLARE_MESSAGE_MAP()                                         \
protected:                                                            \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();              \
    const AFX_MSGMAP* GetMessageMap() const override;                 \
                                                                      \
public:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                            \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }      \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                              \
        typedef theClass ThisClass;                                                        \
        typedef baseClass TheBaseClass;                                                    \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The map of a class template over its base: theClass names the template with its parameter
// (KvStatusBarOver<TBar>), baseClass its base (TBar); closed by END_MESSAGE_MAP.
#define BEGIN_TEMPLATE_MESSAGE_MAP(theTemplateParameter, theClass, baseClass)                      \
    template <class theTemplateParameter>                                                          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }               \
    template <class theTemplateParameter>                                                          \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                                       \
        typedef theClass ThisClass;                                                                 \
        typedef baseClass TheBaseClass;                                                             \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                  \
            {0, 0, 0, 0, nullptr, nullptr}};                                               \
        static_assert(sizeof(ThisClass) > 0, "message map of an incomplete class");        \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                \
    }

// The handler's object inside a thunk.
#define AFX_THIS static_cast<ThisClass*>(pTarget_)
#define AFX_THUNK [](CCmdTarget * pTarget_, AfxMsgCall & c_) -> BOOL

// ---- Commands (menus, accelerators, buttons) and their user interface --------------------

// void memberFxn()
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK { (void)c_; AFX_THIS->memberFxn(); return TRUE; }},
// void memberFxn(UINT nID)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK { AFX_THIS->memberFxn(c_.nID); return TRUE; }},
// BOOL memberFxn(UINT nID): FALSE lets the command go on to the next target
#define ON_COMMAND_EX(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK { return AFX_THIS->memberFxn(c_.nID); }},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK { return AFX_THIS->memberFxn(c_.nID); }},
// void memberFxn(CCmdUI* pCmdUI); the handler may call pCmdUI->ContinueRouting()
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK { \
        CCmdUI* u_ = static_cast<CCmdUI*>(c_.pExtra); u_->m_bContinueRouting = FALSE; AFX_THIS->memberFxn(u_); return !u_->m_bContinueRouting; }},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK { \
        CCmdUI* u_ = static_cast<CCmdUI*>(c_.pExtra); u_->m_bContinueRouting = FALSE; AFX_THIS->memberFxn(u_); return !u_->m_bContinueRouting; }},

// ---- Control notifications through WM_COMMAND --------------------------------------------

// void memberFxn()
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    {WM_COMMAND, (WORD)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK { (void)c_; AFX_THIS->memberFxn(); return TRUE; }},
// void memberFxn(UINT nID)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_COMMAND, (WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK { AFX_THIS->memberFxn(c_.nID); return TRUE; }},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)

// ---- Notifications through WM_NOTIFY ------------------------------------------------------

// What OnCmdMsg receives as pExtra for a WM_NOTIFY.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// void memberFxn(NMHDR* pNotifyStruct, LRESULT* pResult)
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK { \
        AFX_NOTIFY* n_ = static_cast<AFX_NOTIFY*>(c_.pExtra); AFX_THIS->memberFxn(n_->pNMHDR, n_->pResult); return TRUE; }},
// void memberFxn(UINT id, NMHDR* pNotifyStruct, LRESULT* pResult)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK { \
        AFX_NOTIFY* n_ = static_cast<AFX_NOTIFY*>(c_.pExtra); AFX_THIS->memberFxn(c_.nID, n_->pNMHDR, n_->pResult); return TRUE; }},
// BOOL memberFxn(UINT id, NMHDR* pNotifyStruct, LRESULT* pResult): FALSE routes on
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK { \
        AFX_NOTIFY* n_ = static_cast<AFX_NOTIFY*>(c_.pExtra); return AFX_THIS->memberFxn(c_.nID, n_->pNMHDR, n_->pResult); }},

// ---- Notifications reflected back to the control that sent them ----------------------------

// void memberFxn(NMHDR* pNotifyStruct, LRESULT* pResult)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(wNotifyCode), 0, 0, nullptr, AFX_THUNK { \
        AFX_NOTIFY* n_ = static_cast<AFX_NOTIFY*>(c_.pExtra); AFX_THIS->memberFxn(n_->pNMHDR, n_->pResult); return TRUE; }},
// BOOL memberFxn(NMHDR*, LRESULT*): FALSE lets the parent handle the notification too
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(wNotifyCode), 0, 0, nullptr, AFX_THUNK { \
        AFX_NOTIFY* n_ = static_cast<AFX_NOTIFY*>(c_.pExtra); return AFX_THIS->memberFxn(n_->pNMHDR, n_->pResult); }},
// void memberFxn()
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, nullptr, AFX_THUNK { (void)c_; AFX_THIS->memberFxn(); return TRUE; }},
// BOOL memberFxn()
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, nullptr, AFX_THUNK { (void)c_; return AFX_THIS->memberFxn(); }},

// void memberFxn(CCmdUI* pCmdUI): a control keeps its own state (see UpdateDialogControls)
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, (WORD)CN_UPDATE_COMMAND_UI, 0, 0, nullptr, AFX_THUNK { \
        CCmdUI* u_ = static_cast<CCmdUI*>(c_.pExtra); u_->m_bContinueRouting = FALSE; AFX_THIS->memberFxn(u_); return !u_->m_bContinueRouting; }},

// ---- Any window message -------------------------------------------------------------------

// LRESULT memberFxn(WPARAM wParam, LPARAM lParam)
#define ON_MESSAGE(message, memberFxn) \
    {(UINT)(message), 0, 0, 0, nullptr, AFX_THUNK { c_.result = AFX_THIS->memberFxn(c_.wParam, c_.lParam); return TRUE; }},
// A message whose number came from RegisterWindowMessage, kept in the UINT variable
// nMessageVariable; same handler as ON_MESSAGE.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {AFX_REGISTERED_MESSAGE_MARK, 0, 0, 0, &(nMessageVariable), AFX_THUNK { c_.result = AFX_THIS->memberFxn(c_.wParam, c_.lParam); return TRUE; }},

// ---- Messages posted to a thread (in the message map of a CWinThread) ----------------------

// void memberFxn(WPARAM wParam, LPARAM lParam)
#define ON_THREAD_MESSAGE(message, memberFxn) \
    {(UINT)(message), 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS->memberFxn(c_.wParam, c_.lParam); return TRUE; }},
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
    {AFX_REGISTERED_MESSAGE_MARK, 0, 0, 0, &(nMessageVariable), AFX_THUNK { AFX_THIS->memberFxn(c_.wParam, c_.lParam); return TRUE; }},

// Finds the entry of a map chain for a window or thread message; null when none.
const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT message);
