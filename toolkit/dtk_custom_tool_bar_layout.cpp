// DTKCustomToolBar's layouts: its rows for a length, the buttons' places, and one remembered
// layout for each way the bar sits.
#include <algorithm>

#include "dtk_custom_tool_bar.h"
#include "dtk_custom_tool_bar_wrap.h"

namespace {

// A length asked for "as long as it can be" and "as narrow as it can be".
const int kLongest = 32767;
// Arrange raises this to the widest button, so a bar of equally wide buttons gets one button to a
// row.
const int kNarrowest = 0;

}  // namespace

// The horizontal dock is tested first, and a mode with neither dock flag counts as floating, even
// with LM_HORZ set.
DTKCustomToolBar::Way DTKCustomToolBar::WayOf(DWORD nMode) {
    if (nMode & LM_HORZDOCK) return kHorzDock;
    if (nMode & LM_VERTDOCK) return kVertDock;
    return kFloat;
}

BOOL& DTKCustomToolBar::OutOfDate(Way way) {
    return way == kHorzDock ? m_bHorzDockOutOfDate : way == kVertDock ? m_bVertDockOutOfDate : m_bFloatOutOfDate;
}

CSize& DTKCustomToolBar::RememberedSize(Way way) {
    return way == kHorzDock ? m_sizeMRUHorzDock : way == kVertDock ? m_sizeMRUVertDock : m_sizeMRUFloat;
}

// Walks the buttons in order and starts a new row after each one that carries DTKBS_WRAP, so the
// wrap flags must be set before the call.
void DTKCustomToolBar::PlaceButtons(BOOL bHorz) {
    CRect rectInside(0, 0, 0, 0);
    CalcInsideRect(rectInside, bHorz);
    const int nDrop = m_nSeparatorUnit * 2 / 3;
    int x = rectInside.left, y = rectInside.top, nRowHeight = 0;
    for (DTKStdBtn* pBtn : m_btns) {
        pBtn->SetPos(x, y);
        x += pBtn->m_cx;
        nRowHeight = std::max(nRowHeight, pBtn->m_cy);
        if (pBtn->m_nStyle & DTKBS_WRAP) {
            x = rectInside.left;
            // The drop has to equal the one CalcSize puts in its metrics, or the rows would not
            // fill the measured height. A separator unit of 8 gives 8 * 2 / 3 = 5 pixels.
            y += nRowHeight + (pBtn->IsSeparator() ? nDrop : 0);
            nRowHeight = 0;
        }
    }
}

// More than a measurement: it rewrites the wrap flags of the buttons and moves them. Callers that
// want the result kept follow it with Remember.
CSize DTKCustomToolBar::CalcSize(int nLength, BOOL bHeight, BOOL bHorz) {
    CRect rectInside(0, 0, 0, 0);
    CalcInsideRect(rectInside, bHorz);
    // The inside rectangle starts empty, so insets of 3 on both sides leave left 3 and right -3,
    // and the borders come out as 6.
    const CSize borders(rectInside.left - rectInside.right, rectInside.top - rectInside.bottom);
    const dtk_custom_wrap::Metrics metrics = {m_sizeImage.cx + 7, m_sizeImage.cy + 7, m_nSeparatorUnit * 2 / 3};
    std::vector<dtk_custom_wrap::Button> buttons;
    for (const DTKStdBtn* pBtn : m_btns) buttons.push_back({pBtn->m_cx, pBtn->m_cy, pBtn->IsSeparator() != FALSE});
    CSize size(metrics.nCell, metrics.nRowHeight);  // an empty bar keeps room for one button
    if (!buttons.empty()) {
        // The borders come off the side being limited: a width of 200 with borders of 6 wraps at
        // 194. The "as long as it can be" length is passed on whole.
        const int nInside = nLength >= kLongest ? nLength : nLength - (bHeight ? borders.cy : borders.cx);
        const dtk_custom_wrap::Rows rows = dtk_custom_wrap::Arrange(buttons, nInside, bHeight != FALSE, metrics, size);
        size_t i = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (int k = 0; k < rows[r]; ++k, ++i) {
                DWORD& dwState = m_btns[i]->m_nStyle;
                dwState &= ~DTKBS_WRAP;
                // The last button of each row but the last gets the flag: rows of 3 and 2 mark
                // only the third button.
                if (k + 1 == rows[r] && r + 1 < rows.size()) dwState |= DTKBS_WRAP;
            }
        }
    }
    PlaceButtons(bHorz);
    size += borders;
    if (m_dwExStyle & EXBS_LONGER) (bHorz ? size.cx : size.cy) += 2;
    return size;
}

// The buttons have a single wrap flag each, shared by all three ways of sitting, so each way needs
// its own copy of the flags.
void DTKCustomToolBar::Remember(Way way, CSize size) {
    RememberedSize(way) = size;
    std::vector<bool>& wraps = m_wraps[way];
    wraps.clear();
    for (const DTKStdBtn* pBtn : m_btns) wraps.push_back((pBtn->m_nStyle & DTKBS_WRAP) != 0);
    OutOfDate(way) = FALSE;
    if (way == kFloat) m_nMRUWidth = static_cast<UINT>(std::max(0L, size.cx));
}

// When the number of buttons has changed since the layout was remembered, the flags no longer
// match them, and the buttons are left as they are.
BOOL DTKCustomToolBar::ApplyRemembered(Way way) {
    const std::vector<bool>& wraps = m_wraps[way];
    if (wraps.size() != m_btns.size()) return FALSE;
    for (size_t i = 0; i < m_btns.size(); ++i) {
        DWORD& dwState = m_btns[i]->m_nStyle;
        dwState = wraps[i] ? (dwState | DTKBS_WRAP) : (dwState & ~DTKBS_WRAP);
    }
    PlaceButtons(way != kVertDock);
    return TRUE;
}

// The -1 is never used as a length: without LM_COMMIT the dynamic layout answers from the
// remembered or the longest layout.
CSize DTKCustomToolBar::CalcFixedLayout(BOOL, BOOL bHorz) {
    return CalcDynamicLayout(-1, bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
}

CSize DTKCustomToolBar::CalcDynamicLayout(int nLength, DWORD nMode) {
    const Way way = WayOf(nMode);
    const BOOL bHorz = way != kVertDock;
    if (!(nMode & LM_COMMIT)) {
        // A floating bar recomputes here only when asked for its last used width; other floating
        // queries get the remembered size even if it is out of date.
        const bool bAsks = way != kFloat || (nMode & LM_MRUWIDTH);
        if (bAsks && (OutOfDate(way) || m_wraps[way].size() != m_btns.size())) {
            // As long (or, at a side, as narrow) as it can be.
            const CSize size = CalcSize(way == kVertDock ? kNarrowest : kLongest, FALSE, bHorz);
            Remember(way, size);
            return size;
        }
        ApplyRemembered(way);
        return RememberedSize(way);
    }
    const BOOL bHeight = (nMode & LM_LENGTHY) != 0;
    if ((way == kHorzDock && bHeight) || (way == kVertDock && !bHeight)) {
        // A thickness only: the rows stay (the control bar stores it and answers through
        // CalcFixedLayout, the remembered layout).
        ApplyRemembered(way);
        return DTKControlBar::CalcDynamicLayout(nLength, nMode);
    }
    // The remembered width replaces the length first and the share scales it afterwards: a width
    // of 400 with a share of 0.5 wraps at 200.
    if (nMode & LM_MRUWIDTH) nLength = static_cast<int>(m_nMRUWidth);
    if (nMode & LM_STRETCH) nLength = static_cast<int>(static_cast<float>(nLength) * m_fWidthShare);
    const CSize size = CalcSize(nLength, bHeight, bHorz);
    Remember(way, size);
    return size;
}
