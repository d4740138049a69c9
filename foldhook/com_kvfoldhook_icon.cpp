// The entry file's icon: the entry's own icon with its state marks, drawn by the icon record
// for each file (never a file's icon, never cached), or the default entry icon when that
// icon cannot be drawn.
#include <afxwin.h>

#include <cstring>

#include "classes/base/exc_base.h"
#include "com_kvfoldhook.h"
#include "fh_module.h"
#include "icons/aps_entry_icon_container.h"

HRESULT Com_KvFoldhook::GetIconLocation(UINT, LPSTR location, UINT size, int* index, UINT* outFlags) {
    return FhComEntry("Com_KvFoldhook::GetIconLocation", [&]() -> HRESULT {
        if (index) *index = 0;
        UINT flags = GIL_PERINSTANCE;
        try {
            Aps_Entry_Icon key(m_iconId);
            if (Icons().Contains(&key))
                m_entryIcon = *Icons().Find(&key);
            else
                m_entryIcon = Aps_Entry_Icon(Aps_Entry_Icon::kNoId);
        } catch (CException* e) {
            Exc_EndException(e, "fhookico", __LINE__);
        }
        // No file holds the icon: the shell asks Extract for it, for each file anew.
        flags |= GIL_NOTFILENAME | GIL_DONTCACHE;
        if (outFlags) *outFlags = flags;
        if (location && size > 0) std::memset(location, 0, size);
        return S_OK;
    });
}

HRESULT Com_KvFoldhook::Extract(LPCSTR location, UINT, HICON* large, HICON* small, UINT sizes) {
    return FhComEntry("Com_KvFoldhook::Extract", [&]() -> HRESULT {
        if (large) *large = nullptr;
        if (small) *small = nullptr;
        if (location && *location) return S_FALSE;
        HICON drawnLarge = nullptr;
        HICON drawnSmall = nullptr;
        try {
            m_entryIcon.drawIcon(drawnLarge, drawnSmall, HasEntry() ? m_entry.getStateMask() : 0);
        } catch (CException* e) {
            Exc_EndException(e, "fhookico", __LINE__);
            if (drawnLarge) ::DestroyIcon(drawnLarge);
            if (drawnSmall) ::DestroyIcon(drawnSmall);
            const int largeSize = LOWORD(sizes) ? LOWORD(sizes) : ::GetSystemMetrics(SM_CXICON);
            const int smallSize = HIWORD(sizes) ? HIWORD(sizes) : ::GetSystemMetrics(SM_CXSMICON);
            drawnLarge = static_cast<HICON>(::LoadImageA(Fh_Instance(), MAKEINTRESOURCEA(Aps_Entry_Icon::kDefaultIconResource),
                                                         IMAGE_ICON, largeSize, largeSize, 0));
            drawnSmall = static_cast<HICON>(::LoadImageA(Fh_Instance(), MAKEINTRESOURCEA(Aps_Entry_Icon::kDefaultIconResource),
                                                         IMAGE_ICON, smallSize, smallSize, 0));
        }
        if (large)
            *large = drawnLarge;
        else if (drawnLarge)
            ::DestroyIcon(drawnLarge);
        if (small)
            *small = drawnSmall;
        else if (drawnSmall)
            ::DestroyIcon(drawnSmall);
        return S_OK;
    });
}
