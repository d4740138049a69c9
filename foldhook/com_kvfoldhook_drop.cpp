// Files dropped on an entry file join the entry's send queue, and the program is started on
// the entry with " /v", which delivers what waits there (a running program takes the
// command line over from the new copy). A drop that stopped part way (the user cancelled it,
// or a file could not be queued) keeps what it queued but starts no delivery; the failure
// has been shown once by the queue.
#include <afxwin.h>
#include <afxole.h>

#include "classes/base/exc_base.h"
#include "com_kvfoldhook.h"
#include "fh_module.h"
#include "queue/aps_send_entry_container.h"

HRESULT Com_KvFoldhook::DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) {
    return FhComEntry("Com_KvFoldhook::DragEnter", [&]() -> HRESULT {
        if (effect) *effect = DROPEFFECT_COPY;
        return S_OK;
    });
}

HRESULT Com_KvFoldhook::DragOver(DWORD, POINTL, DWORD* effect) {
    return FhComEntry("Com_KvFoldhook::DragOver", [&]() -> HRESULT {
        if (effect) *effect = DROPEFFECT_COPY;
        return S_OK;
    });
}

HRESULT Com_KvFoldhook::DragLeave() {
    return FhComEntry("Com_KvFoldhook::DragLeave", []() -> HRESULT { return S_OK; });
}

HRESULT Com_KvFoldhook::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
    return FhComEntry("Com_KvFoldhook::Drop", [&]() -> HRESULT {
        if (effect) *effect = DROPEFFECT_COPY;
        if (!data || !HasEntry()) return S_OK;
        try {
            COleDataObject dropped;
            dropped.Attach(data, FALSE);
            Aps_Send_Entry_Container queue;
            queue.SetQualifier(m_entryName);
            if (!queue.CanAcceptDrop(&dropped, keyState)) return S_OK;
            queue.DoDrop(&dropped, keyState, DROPEFFECT_COPY, DROPEFFECT_COPY, POINT{point.x, point.y});
            if (!queue.LastDropCompleted()) return S_OK;
            queue.NotifyViews(TRUE, nullptr);
            Aps_Start_Program_With_Entry(m_entryName, Aps_Kestravon_Entry::DeliverQueued);
        } catch (CException* e) {
            e->ReportError(MB_ICONEXCLAMATION, 0);
            Exc_EndException(e, "fhookdrp", __LINE__);
        }
        return S_OK;
    });
}
