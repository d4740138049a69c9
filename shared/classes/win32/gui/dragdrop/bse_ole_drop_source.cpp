/*
 * Keeps the drag image in step with the cursor during a drag. m_bCursorOutside remembers which
 * side of the source rectangle the last call found, so the image is hidden or shown once per
 * crossing and otherwise just moved.
 */
#include "classes/win32/gui/dragdrop/bse_ole_drop_source.h"

#include <commctrl.h>

Bse_Ole_Drop_Source::Bse_Ole_Drop_Source(const CRect& sourceRect, DWORD tag) : m_sourceRect(sourceRect), m_tag(tag) {}

SCODE Bse_Ole_Drop_Source::GiveFeedback(DROPEFFECT) {
    ::GetCursorPos(&m_lastCursor);
    if (!m_sourceRect.PtInRect(m_lastCursor)) {
        if (!m_bCursorOutside) ::ImageList_DragLeave(nullptr);
        m_bCursorOutside = TRUE;
    } else if (m_bCursorOutside) {
        ::ImageList_DragEnter(nullptr, m_lastCursor.x, m_lastCursor.y);
        m_bCursorOutside = FALSE;
    } else {
        ::ImageList_DragMove(m_lastCursor.x, m_lastCursor.y);
    }
    return DRAGDROP_S_USEDEFAULTCURSORS;
}
