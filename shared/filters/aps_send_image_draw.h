// Aps_Send_Image_Draw<Button>: the drawer of the file collector's owner-drawn send button. When
// the whole item is to be drawn, it draws the button's icon (BM_GETIMAGE, IMAGE_ICON) at 32 by 32
// pixels, at x = (right - 32) / 2 and y = (bottom - 32) / 2 of the item rectangle, each halved
// toward zero; focus and selection changes draw nothing.
//
// Button is the owner-drawn button class whose drawers are Gfc_Binary_Function<Button,
// DRAWITEMSTRUCT>; it offers GetSafeHwnd.
#pragma once

#include <windows.h>

#include "classes/records/gfciter.h"

// Where the icon goes in the item rectangle.
POINT Aps_SendImageOrigin(const RECT& item);
// Draws the button's icon for the draw request; false when nothing was drawn (another action,
// or no icon).
bool Aps_DrawSendImage(HWND button, const DRAWITEMSTRUCT& item);

template <class Button>
class Aps_Send_Image_Draw : public Gfc_Binary_Function<Button, DRAWITEMSTRUCT> {
public:
    void operator()(Button* button, DRAWITEMSTRUCT* item) override {
        if (button && item) Aps_DrawSendImage(button->GetSafeHwnd(), *item);
    }
};
