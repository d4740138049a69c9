// DTKToolBar's layouts: one remembered size for each way the bar sits, computed again only
// when it is out of date or a length is committed.
#include <vector>

#include "dtk_tool_bar.h"
#include "dtk_tool_bar_wrap.h"

namespace {

// What an empty rectangle becomes inside the bar's borders: negative amounts that a
// layout's size grows by.
CSize InsideBorders(const DTKControlBar* pBar, DWORD nMode) {
    CRect rect(0, 0, 0, 0);
    pBar->CalcInsideRect(rect, (nMode & LM_HORZ) != 0);
    return CSize(rect.Width(), rect.Height());
}

// A separator holding a child control, remembered across a layout so that the control moves
// with it.
struct PlacedControl {
    int nIndex;
    UINT nID;
    CRect rectBefore;  // the separator's place before (screen coordinates)
};

}  // namespace

CSize DTKToolBar::RememberedSize(DWORD nMode) const {
    CSize size = (nMode & LM_HORZDOCK) ? m_sizeMRUHorzDock : (nMode & LM_VERTDOCK) ? m_sizeMRUVertDock : m_sizeMRUFloat;
    // A floating bar's frame adds the rest of its height.
    if (m_dwStyle & CBRS_FLOATING) size.cy -= 2;
    return size;
}

CSize DTKToolBar::CalcDynamicLayout(int nLength, DWORD nMode) {
    if (!(nMode & LM_COMMIT)) {
        const bool bOutOfDate = ((nMode & LM_HORZDOCK) && m_bHorzDockOutOfDate) ||
                                ((nMode & LM_VERTDOCK) && m_bVertDockOutOfDate) ||
                                ((nMode & LM_MRUWIDTH) && m_bFloatOutOfDate);
        if (bOutOfDate) {
            // As long (or, at a side, as narrow) as it can be.
            return CalcLayout((nMode & LM_VERTDOCK) ? 0 : 32767, nMode | LM_COMMIT);
        }
        return DTKControlBar::CalcDynamicLayout(nLength, nMode);
    }
    // A committed thickness only remembers the length: the buttons' rows do not change.
    const bool bHeight = (nMode & LM_LENGTHY) != 0;
    if ((bHeight && (nMode & LM_HORZDOCK)) || (!bHeight && (nMode & LM_VERTDOCK)))
        return DTKControlBar::CalcDynamicLayout(nLength, nMode);
    return CalcLayout(nLength, nMode);
}

CSize DTKToolBar::CalcLayout(int nLength, DWORD nMode) {
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    if (nCount <= 0) return RememberedSize(nMode);
    std::vector<TBBUTTON> buttons(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i) DefWindowProc(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&buttons[i]));

    if (nMode & LM_STRETCH) nLength = static_cast<int>(static_cast<float>(nLength) * m_fWidthShare);
    if ((nMode & LM_COMMIT) && !(m_dwStyle & CBRS_SIZE_FIXED)) {
        const bool bDynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
        if (bDynamic && (nMode & LM_MRUWIDTH)) dtk_toolbar::SizeToWidth(buttons, static_cast<int>(m_nMRUWidth), m_sizeButton);
        const int nWidest = (nMode & LM_HORZ) ? 32767 : 0;
        if (!bDynamic) {
            dtk_toolbar::SizeToWidth(buttons, nWidest, m_sizeButton);
        } else if (nLength == -1) {
            dtk_toolbar::SizeToWidth(buttons, (m_dwStyle & CBRS_FLOATING) ? static_cast<int>(m_nMRUWidth) : nWidest,
                                     m_sizeButton);
        } else if (nMode & LM_LENGTHY) {
            dtk_toolbar::SizeToHeight(buttons, nLength + InsideBorders(this, nMode).cy, m_sizeButton);
        } else {
            dtk_toolbar::SizeToWidth(buttons, nLength + InsideBorders(this, nMode).cx, m_sizeButton);
        }
    }
    CSize size = dtk_toolbar::Measure(buttons, m_sizeButton);

    if (nMode & LM_COMMIT) {
        const BOOL bDelayed = m_bDelayedButtonLayout;
        m_bDelayedButtonLayout = FALSE;
        // The child controls standing on separators keep their offset from them.
        std::vector<PlacedControl> controls;
        for (int i = 0; i < nCount; ++i) {
            if (!(buttons[i].fsStyle & TBSTYLE_SEP) || buttons[i].idCommand == 0) continue;
            PlacedControl control = {i, static_cast<UINT>(buttons[i].idCommand), CRect()};
            GetItemRect(i, &control.rectBefore);
            ClientToScreen(&control.rectBefore);
            controls.push_back(control);
        }
        for (int i = 0; i < nCount; ++i) SetRawButton(i, buttons[i]);
        for (const PlacedControl& control : controls) {
            CWnd* pControl = GetDlgItem(static_cast<int>(control.nID));
            if (!pControl) continue;
            CRect rectControl;
            pControl->GetWindowRect(&rectControl);
            CRect rectNow;
            GetItemRect(control.nIndex, &rectNow);
            const CPoint pt = rectNow.TopLeft() + (rectControl.TopLeft() - control.rectBefore.TopLeft());
            pControl->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        m_bDelayedButtonLayout = bDelayed;

        const CSize sizeBorders = InsideBorders(this, nMode);
        size.cx -= sizeBorders.cx;
        size.cy -= sizeBorders.cy;
        if (nMode & LM_STRETCH) (nMode & LM_LENGTHY ? size.cy : size.cx) = nLength;
        if (nMode & LM_HORZDOCK) {
            m_sizeMRUHorzDock = size;
            m_bHorzDockOutOfDate = FALSE;
        } else if (nMode & LM_VERTDOCK) {
            m_sizeMRUVertDock = size;
            m_bVertDockOutOfDate = FALSE;
        } else {
            m_sizeMRUFloat = size;
            if (!(nMode & LM_LENGTHY)) m_nMRUWidth = static_cast<UINT>(size.cx);
            m_bFloatOutOfDate = FALSE;
        }
    }
    return RememberedSize(nMode);
}
