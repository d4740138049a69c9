#include "afxwin.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

const AFX_MSGMAP* BaseMapOf(const AFX_MSGMAP* pMap) {
    return pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr;
}

// The first entry of one class's table for a command: same message and code, id in range.
const AFX_MSGMAP_ENTRY* FindCommandEntry(const AFX_MSGMAP_ENTRY* pEntry, UINT nMessage, UINT nCode, UINT nID) {
    for (; pEntry->pfnThunk; ++pEntry) {
        if (pEntry->nMessage == nMessage && pEntry->nCode == nCode && nID >= pEntry->nID && nID <= pEntry->nLastID)
            return pEntry;
    }
    return nullptr;
}

}  // namespace

const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT message) {
    // Registered messages are numbered from 0xC000 upwards at run time.
    const bool registered = message >= 0xC000 && message <= 0xFFFF;
    for (; pMap; pMap = BaseMapOf(pMap)) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->pfnThunk; ++e) {
            if (e->nCode != 0 || e->nID != 0) continue;  // a command or notification entry
            if (registered ? (e->nMessage == AFX_REGISTERED_MESSAGE_MARK && *e->pnRegisteredMessage == message)
                           : (e->nMessage == message && e->pnRegisteredMessage == nullptr))
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // nCode packs the notification code (low word) and the message (high word), except for
    // CN_UPDATE_COMMAND_UI, which fills both words.
    UINT nMessage = WM_COMMAND;
    UINT nNotifyCode = static_cast<UINT>(nCode);
    if (nNotifyCode != CN_UPDATE_COMMAND_UI) {
        nMessage = HIWORD(nCode);
        nNotifyCode = LOWORD(nCode);
        if (nMessage == 0) nMessage = WM_COMMAND;
    }

    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = BaseMapOf(pMap)) {
        const AFX_MSGMAP_ENTRY* pEntry = FindCommandEntry(pMap->lpEntries, nMessage, nNotifyCode, nID);
        if (!pEntry) continue;
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            pHandlerInfo->pEntry = pEntry;
            return TRUE;
        }
        AfxMsgCall call = {nMessage, 0, 0, nID, static_cast<UINT>(nCode), pExtra, 0};
        // The most derived handler decides; a FALSE result lets the caller route on.
        return pEntry->pfnThunk(this, call);
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor() {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor() {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor() {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(0);
}
