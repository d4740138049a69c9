// DTKDockBar's drop feedback: the outline a dragged bar shows over a row, sized to the share it
// would get there and kept around the pointer.
#include <algorithm>

#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"

namespace {

// The bar's thickness across a row of this dock bar.
int ThicknessOf(CControlBar* pBar, BOOL bHorz) {
    const CSize size = pBar->CalcDynamicLayout(-1, bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
    return bHorz ? size.cy : size.cx;
}

// Shrinks [start, end) to nLength around the pointer's relative place in it. A range of no
// length has the pointer in its middle.
void ShrinkAround(LONG& start, LONG& end, int nPointer, int nLength) {
    const int nWidth = end - start;
    const float fPlace = nWidth > 0 ? static_cast<float>(nPointer - start) / static_cast<float>(nWidth) : 0.5f;
    const int nSpare = nWidth - nLength;
    start += static_cast<int>(fPlace * static_cast<float>(nSpare));
    end -= static_cast<int>((1.0f - fPlace) * static_cast<float>(nSpare));
}

}  // namespace

CRect DTKDockBar::CalcDropRect(CControlBar* pBar, const CRect& rectDrag, CPoint ptPointer, int& nLastRowStart,
                               CRect& rectLast, CPoint& ptLast) {
    const BOOL bHorz = IsHorzDockBar();
    CPoint ptMid((rectDrag.right - rectDrag.left) / 2 + rectDrag.left, (rectDrag.bottom - rectDrag.top) / 2 + rectDrag.top);
    ScreenToClient(&ptMid);
    int nRowStart = QueryInsertPosition(ptMid);
    while (nRowStart > 0 && !KvDockBarList::IsRowEnd(m_arrBars.GetAt(nRowStart - 1))) --nRowStart;

    int nOthers = 0;
    for (int p = nRowStart; p < m_arrBars.GetSize() && (p == 0 || !KvDockBarList::IsRowEnd(m_arrBars.GetAt(p))); ++p) {
        CControlBar* pOther = GetDockedControlBar(p);
        if (pOther && pOther != pBar) ++nOthers;
        if (p == 0) break;  // position 0 is the row end before the first row
    }

    CRect result(rectDrag);
    if (nOthers > 0 && nRowStart == nLastRowStart) {
        // Over the same row: the outline only follows the pointer.
        result = rectLast;
        result.OffsetRect(ptPointer.x - ptLast.x, ptPointer.y - ptLast.y);
    } else if (!IsOneDirection(pBar)) {
        CRect rectDock;
        GetWindowRect(&rectDock);
        if (nOthers == 0) {
            // A row of its own: the whole length of the dock bar.
            if (bHorz) {
                result.left = rectDock.left;
                result.right = rectDock.right;
            } else {
                result.top = rectDock.top;
                result.bottom = rectDock.bottom;
            }
        } else {
            float fShares = 0.0f;
            int nThickness = 0;
            bool bMeetsItself = false;
            for (int p = nRowStart; p < m_arrBars.GetSize() && !KvDockBarList::IsRowEnd(m_arrBars.GetAt(p)); ++p) {
                CControlBar* pOther = GetDockedControlBar(p);
                if (!pOther) continue;
                if (pOther == pBar) {
                    bMeetsItself = true;
                    break;
                }
                if (DYNAMIC_DOWNCAST(DTKControlBar, pOther) && pOther->IsVisible()) {
                    fShares += GetShare(pOther);
                    nThickness = std::max(nThickness, ThicknessOf(pOther, bHorz));
                }
            }
            if (!bMeetsItself && fShares > 0.0f) {
                fShares += GetShare(pBar);
                nThickness = std::max(nThickness, ThicknessOf(pBar, bHorz));
                const int nDockLength = bHorz ? rectDock.Width() : rectDock.Height();
                const int nLength = static_cast<int>(static_cast<float>(nDockLength) * GetShare(pBar) / fShares);
                if (bHorz) {
                    ShrinkAround(result.left, result.right, ptPointer.x, nLength);
                    ShrinkAround(result.top, result.bottom, ptPointer.y, nThickness);
                } else {
                    ShrinkAround(result.top, result.bottom, ptPointer.y, nLength);
                    ShrinkAround(result.left, result.right, ptPointer.x, nThickness);
                }
            }
        }
    }
    nLastRowStart = nRowStart;
    rectLast = result;
    ptLast = ptPointer;
    return result;
}
