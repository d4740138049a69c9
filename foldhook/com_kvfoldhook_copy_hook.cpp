#include "com_kvfoldhook.h"
#include "fh_guarded_folders.h"
#include "fh_module.h"

UINT Com_KvFoldhook::CopyCallback(HWND, UINT operation, UINT, LPCSTR source, DWORD, LPCSTR, DWORD) {
    // A failure lets the operation go on, as if no hook were there.
    return FhEntry("Com_KvFoldhook::CopyCallback", KvEntryFailure<UINT>{IDYES, IDYES}, [&]() -> UINT {
        if (!source || !*source) return IDYES;
        return Fh_CopyHookAnswer(operation, source);
    });
}
