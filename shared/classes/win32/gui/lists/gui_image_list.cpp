#include "classes/win32/gui/lists/gui_image_list.h"

Gui_Image_List::~Gui_Image_List() {
    if (!m_owns) Detach();
}

bool Gui_Image_List::attachHandle(HIMAGELIST hList, bool owns) {
    const bool ownedBefore = m_owns;
    m_owns = owns;
    if (hList == m_hImageList) return true;
    if (m_hImageList) {
        if (ownedBefore)
            DeleteImageList();
        else
            Detach();
    }
    // The class library keeps no map of the image lists it wraps: a list that another object
    // wraps is taken like any other.
    return hList == nullptr || Attach(hList) != FALSE;
}

int Gui_Image_List::addIcon(HICON hIcon, int overlay) {
    const int index = ::ImageList_ReplaceIcon(m_hImageList, -1, hIcon);
    if (index >= 0 && overlay >= 1) ::ImageList_SetOverlayImage(m_hImageList, index, overlay);
    return index;
}

HICON Gui_Image_List::getIcon(int index, int overlay) const {
    return ::ImageList_GetIcon(m_hImageList, index, ILD_NORMAL | INDEXTOOVERLAYMASK(overlay));
}

bool Gui_Image_List::removeAll() {
    if (!m_owns) return false;
    // One image at a time from the front; a list that refuses stops the loop.
    while (::ImageList_GetImageCount(m_hImageList) > 0)
        if (!::ImageList_Remove(m_hImageList, 0)) break;
    return true;
}
