#include "filters/aps_send_image_draw.h"

namespace {
constexpr int kIconSize = 32;
}  // namespace

POINT Aps_SendImageOrigin(const RECT& item) {
    // Integer division truncates toward zero, also for a rectangle narrower than the icon.
    return POINT{(item.right - kIconSize) / 2, (item.bottom - kIconSize) / 2};
}

bool Aps_DrawSendImage(HWND button, const DRAWITEMSTRUCT& item) {
    if (!(item.itemAction & ODA_DRAWENTIRE)) return false;
    const HICON icon = reinterpret_cast<HICON>(::SendMessageA(button, BM_GETIMAGE, IMAGE_ICON, 0));
    if (!icon) return false;
    const POINT origin = Aps_SendImageOrigin(item.rcItem);
    return ::DrawIconEx(item.hDC, origin.x, origin.y, icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL) != FALSE;
}
