#include "settings_pages/aps_pictures.h"

#include <afxwin.h>

#include <map>

#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"

namespace {
// The few pictures of the pages are shared by every page that shows them: the controls do not
// destroy what they are given, and each is loaded once, for the life of the process.
struct Loaded_Pictures {
    Osc_CriticalSection lock;
    std::map<UINT, HBITMAP> bitmaps OSC_GUARDED_BY(lock);
};

Loaded_Pictures& Pictures() { return Osc_Process_Wide<Loaded_Pictures>(); }
}  // namespace

HBITMAP Aps_Picture(UINT bitmapId) {
    Loaded_Pictures& pictures = Pictures();
    Osc_Lock lock(pictures.lock);
    auto found = pictures.bitmaps.find(bitmapId);
    if (found != pictures.bitmaps.end()) return found->second;
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    if (bitmap) pictures.bitmaps[bitmapId] = bitmap;
    return bitmap;
}

void Aps_ShowPicture(HWND control, UINT bitmapId) {
    if (!control) return;
    if (HBITMAP bitmap = Aps_Picture(bitmapId))
        ::SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}
