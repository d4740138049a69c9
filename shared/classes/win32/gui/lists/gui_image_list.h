// Gui_Image_List: an image list that may stand for a list it does not own (the shell's system
// image lists, say): such a list is only let go, never destroyed, when the object takes
// another or goes. Icons can be added as overlay images and taken out with an overlay.
#pragma once

#include <afxcmn.h>

class Gui_Image_List : public CImageList {
public:
    Gui_Image_List() = default;
    // A list it does not own is let go instead of destroyed.
    ~Gui_Image_List() override;

    // Takes hList, owned or not. The list held before is destroyed when it was owned and
    // only let go when not. The same list again changes only the ownership.
    bool attachHandle(HIMAGELIST hList, bool owns);
    // Appends the icon; with overlay 1 to 15 it also becomes that overlay image. The new
    // image's index, negative on failure.
    int addIcon(HICON hIcon, int overlay);
    // Image index drawn with overlay image overlay (0: none) as a new icon the caller
    // destroys; null on failure.
    HICON getIcon(int index, int overlay) const;
    // Removes every image of a list it owns (a list it does not own is left alone); whether
    // it owns its list.
    bool removeAll();
    bool ownsList() const { return m_owns; }

private:
    bool m_owns = true;
};
