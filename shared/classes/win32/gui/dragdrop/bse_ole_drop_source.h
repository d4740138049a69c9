// Bse_Ole_Drop_Source: the drop source of drags out of the system's lists. While the cursor
// is over the source window it shows the drag image (the image list's drag image, begun by
// the list), and hides it once the cursor leaves, since other windows show their own
// feedback.
#pragma once

#include <afxole.h>

class Bse_Ole_Drop_Source : public COleDropSource {
public:
    // sourceRect: the source window's rectangle in screen coordinates. tag is kept for the
    // caller and not used here.
    Bse_Ole_Drop_Source(const CRect& sourceRect, DWORD tag);

    // Hides, shows or moves the drag image by where the cursor is; the system's cursors
    // (DRAGDROP_S_USEDEFAULTCURSORS) in every case.
    SCODE GiveFeedback(DROPEFFECT dropEffect) override;

    bool IsCursorOutside() const { return m_bCursorOutside != 0; }
    DWORD GetTag() const { return m_tag; }

private:
    BYTE m_bCursorOutside = FALSE;
    CRect m_sourceRect;
    DWORD m_tag;
    CPoint m_lastCursor;
};
