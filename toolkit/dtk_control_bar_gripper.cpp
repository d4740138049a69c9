// DTKControlBar's look and its mouse: borders, the gripper with its hide and expand buttons,
// their clicks and tool tips.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dtk_aux_data.h"
#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"
#include "dtk_dock_site.h"

// Paints a docked bar's frame and gripper and turns mouse input on the gripper's two buttons into
// hiding, expanding or contracting the bar. Painting is also the layout step: DoPaint has
// DrawBorders shrink the rectangle, and DrawGripper then places the buttons and stores their
// rectangles. The mouse handlers and the tool tip test work from those stored rectangles, so they
// follow the last docked paint. A press sets a flag and takes the capture, and the release either
// carries out the command or just lets the button pop up again.
void DTKControlBar::DoPaint(CDC* pDC) {
    CRect rect;
    GetClientRect(&rect);
    DrawBorders(pDC, rect);
    // Flat borders draw the gripper with them.
    if (!(m_dwExStyle & EXBS_FLATBORDERS) && HasGripper()) DrawGripper(pDC, rect);
}

// rect is both input and result: it comes in as the client area and goes back as what the borders
// leave free, which is where the caller then puts the gripper.
void DTKControlBar::DrawBorders(CDC* pDC, CRect& rect) {
    if (!(m_dwStyle & CBRS_BORDER_ANY)) return;
    const DTKAuxData aux = DTKGetAuxData();
    if (m_dwExStyle & EXBS_FLATBORDERS) {
        if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += 1;
        if (m_dwStyle & CBRS_BORDER_TOP) rect.top += 1;
        if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= 1;
        if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= 1;
        if (HasGripper()) DrawGripper(pDC, rect);
        return;
    }
    const bool bDark = (m_dwExStyle & EXBS_DARKBORDERS) != 0;
    // Without dark borders both colours are the button face, so the lines blend into the bar and
    // only take up their space.
    const COLORREF clr = bDark ? (aux.bWin4 ? aux.clrBtnShadow : aux.clrWindowFrame) : aux.clrBtnFace;
    const COLORREF clrInner = bDark ? aux.clrBtnHilite : aux.clrBtnFace;
    const bool b3d = (m_dwStyle & CBRS_BORDER_3D) != 0;
    // A bar at a side has its top and bottom lines inset; one at the top or bottom runs them
    // the full length.
    const bool bSide = !(m_dwStyle & CBRS_ORIENT_HORZ);
    // For a side bar 100 wide starting at 0, the horizontal lines start at 2 and are 97 wide,
    // covering columns 2 to 98.
    const int x = bSide ? rect.left + 2 : rect.left;
    const int width = bSide ? rect.Width() - 3 : rect.Width();
    const int inset = b3d ? 1 : 0;  // the right and bottom lines start one further in
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), clr);
        if (b3d) pDC->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), clrInner);
    }
    if (m_dwStyle & CBRS_BORDER_TOP) {
        pDC->FillSolidRect(x, rect.top, width, 1, clr);
        if (b3d) pDC->FillSolidRect(x, rect.top + 1, width, 1, clrInner);
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        // With a right edge of 100, a 3D border puts clr in column 98 and clrInner in column 99; a
        // plain one puts clr in column 99.
        pDC->FillSolidRect(rect.right - 1 - inset, rect.top, 1, rect.Height(), clr);
        if (b3d) pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), clrInner);
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        pDC->FillSolidRect(x, rect.bottom - 1 - inset, width, 1, clr);
        if (b3d) pDC->FillSolidRect(x, rect.bottom - 1, width, 1, clrInner);
    }
    // The rectangle shrinks only after all the lines are drawn, because each line is placed from
    // the outer edges. The amount is the system's border size, whether one line or two were drawn.
    if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += aux.cxBorder2;
    if (m_dwStyle & CBRS_BORDER_TOP) rect.top += aux.cyBorder2;
    if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= aux.cxBorder2;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= aux.cyBorder2;
}

// ---- Gripper -------------------------------------------------------------------------------------

void DTKControlBar::DrawGripper(CDC* pDC, const CRect& rect) {
    // A floating bar gets no gripper. The button rectangles keep their last docked values, which
    // is why OnLButtonDown and OnToolHitTest ask IsFloating themselves.
    if (IsFloating()) return;
    const DTKAuxData aux = DTKGetAuxData();
    const DTKGripperInfo& g = m_gripper;
    CRect rectGripper(rect);
    rectGripper.DeflateRect(1, 1);
    if (IsHorzDocked()) {
        // Two grip lines down the bar's left end, the buttons above them.
        rectGripper.right = rectGripper.left + g.GetWidth();
        rectGripper.top += g.m_nMargin;
        rectGripper.bottom -= g.m_nMargin;
        // Order matters: each button takes its square from the top of what is left and moves
        // rectGripper.top below it. The hide button therefore ends up above the expand button, and
        // the grip lines, drawn last, start under both.
        if (m_dwExStyle & EXBS_HIDEBUTTON) LayoutHideButton(pDC, rectGripper, TRUE);
        if (m_dwExStyle & EXBS_EXPANDBUTTON) LayoutExpandButton(pDC, rectGripper, TRUE);
        pDC->Draw3dRect(rectGripper.left + g.m_nHorzLead, rectGripper.top, g.m_nHorzLine1, rectGripper.Height(),
                        aux.clrBtnHilite, aux.clrBtnShadow);
        // The second line starts after the lead, the first line and the gap: with 3, 3 and 1 that
        // is 7 pixels from the gripper's left.
        pDC->Draw3dRect(rectGripper.left + g.m_nHorzLead + g.m_nHorzLine1 + g.m_nHorzGap, rectGripper.top,
                        g.m_nHorzLine2, rectGripper.Height(), aux.clrBtnHilite, aux.clrBtnShadow);
    } else {
        // Turned a quarter: across the bar's top, the buttons at its right end.
        rectGripper.bottom = rectGripper.top + g.GetHeight();
        rectGripper.left += g.m_nMargin;
        rectGripper.right -= g.m_nMargin;
        // Here the buttons shorten the gripper from the right, so the hide button is outermost and
        // the expand button stands to its left.
        if (m_dwExStyle & EXBS_HIDEBUTTON) LayoutHideButton(pDC, rectGripper, FALSE);
        if (m_dwExStyle & EXBS_EXPANDBUTTON) LayoutExpandButton(pDC, rectGripper, FALSE);
        pDC->Draw3dRect(rectGripper.left, rectGripper.top + g.m_nVertLead, rectGripper.Width(), g.m_nVertLine1,
                        aux.clrBtnHilite, aux.clrBtnShadow);
        pDC->Draw3dRect(rectGripper.left, rectGripper.top + g.m_nVertLead + g.m_nVertLine1 + g.m_nVertGap,
                        rectGripper.Width(), g.m_nVertLine2, aux.clrBtnHilite, aux.clrBtnShadow);
    }
}

namespace {

// A square button at the gripper's free end; the gripper shrinks past it.
CRect LayoutGripperButton(const DTKGripperInfo& g, CRect& rectGripper, BOOL bHorz) {
    // Example for a horizontal bar: a gripper from 1 to 13 across with top 5, lead 3 and tail 3
    // gives a button from 2 to 12. It is 10 wide, so it runs from 5 to 15 down, and the gripper's
    // top moves to 17, leaving a gap of 2.
    CRect button;
    if (bHorz) {
        // The button is 2 pixels wider than the grip lines' area on either side. The limits keep a
        // small lead from pushing it left of 0 and a tail under 2 from pushing it past the
        // gripper.
        button.left = std::max<LONG>(0, rectGripper.left + g.m_nHorzLead - 2);
        button.right = std::min<LONG>(rectGripper.right, rectGripper.right - g.m_nHorzTail + 2);
        button.top = rectGripper.top;
        // The height is taken from the width, so left and right must be set first.
        button.bottom = button.top + button.Width();
        rectGripper.top = button.bottom + 2;
    } else {
        button.top = std::max<LONG>(0, rectGripper.top + g.m_nVertLead - 2);
        button.bottom = std::min<LONG>(rectGripper.bottom, rectGripper.bottom - g.m_nVertTail + 2);
        button.right = rectGripper.right;
        button.left = button.right - button.Height();
        rectGripper.right = button.left - 2;
    }
    return button;
}

}  // namespace

void DTKControlBar::LayoutHideButton(CDC* pDC, CRect& rectGripper, BOOL bHorz) {
    m_rectHideButton = LayoutGripperButton(m_gripper, rectGripper, bHorz);
    DrawHideButton(pDC);
}

void DTKControlBar::LayoutExpandButton(CDC* pDC, CRect& rectGripper, BOOL bHorz) {
    m_rectExpandButton = LayoutGripperButton(m_gripper, rectGripper, bHorz);
    // The state has to be fresh before the drawing, which picks the arrow and the disabled look
    // from it. It is thus brought up to date whenever the gripper is laid out.
    UpdateExpandState(bHorz);
    DrawExpandButton(pDC);
}

void DTKControlBar::DrawHideButton(CDC* pDC) {
    CRect rect(m_rectHideButton);
    pDC->DrawFrameControl(&rect, DFC_CAPTION, DFCS_CAPTIONCLOSE | (m_bHidePressed ? DFCS_PUSHED : 0));
}

// Draws the pushed look whatever m_bHidePressed says, because OnLButtonDown calls it before
// setting the flag.
void DTKControlBar::DrawHideButtonPressed(CDC* pDC) {
    CRect rect(m_rectHideButton);
    pDC->DrawFrameControl(&rect, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED);
}

namespace {

// The arrow points the way the bar would grow or shrink: right or left when horizontal, down or up
// when vertical. A disabled button is never shown pushed, even if bPressed is set.
UINT ExpandButtonState(BOOL bHorz, BOOL bShowsExpand, BOOL bEnabled, BOOL bPressed) {
    UINT nState = bHorz ? (bShowsExpand ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT)
                        : (bShowsExpand ? DFCS_SCROLLDOWN : DFCS_SCROLLUP);
    if (!bEnabled) nState |= DFCS_INACTIVE;
    if (bPressed && bEnabled) nState |= DFCS_PUSHED;
    return nState;
}

}  // namespace

void DTKControlBar::DrawExpandButton(CDC* pDC) {
    CRect rect(m_rectExpandButton);
    // The picture reaches one pixel further up and left than the rectangle used for hit tests.
    // DrawExpandButtonPressed applies the same shift; if the two differed, the button would jump
    // when pressed.
    rect.left -= 1;
    rect.top -= 1;
    pDC->DrawFrameControl(&rect, DFC_SCROLL, ExpandButtonState(m_bExpandHorz, m_bShowsExpand, m_bExpandEnabled, m_bExpandPressed));
}

void DTKControlBar::DrawExpandButtonPressed(CDC* pDC) {
    CRect rect(m_rectExpandButton);
    rect.left -= 1;
    rect.top -= 1;
    pDC->DrawFrameControl(&rect, DFC_SCROLL, ExpandButtonState(m_bExpandHorz, m_bShowsExpand, m_bExpandEnabled, TRUE));
}

// Without a DTKDockBar only the direction is updated and the other two flags keep their values. A
// bar already expanded offers to contract, and one alone in its row has its button disabled.
void DTKControlBar::UpdateExpandState(BOOL bHorz) {
    m_bExpandHorz = bHorz;
    DTKDockBar* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, m_pDockBar);
    if (!pDockBar) return;
    m_bShowsExpand = !pDockBar->IsBarExpanded(this);
    m_bExpandEnabled = !pDockBar->IsOnlyBarInRow(this);
}

// ---- Mouse ------------------------------------------------------------------------------------------

BOOL DTKControlBar::FloatsOutsideMiniDockFrame() const {
    // True for a floating bar with no docking frame or one in a frame other than MFC's mini dock
    // frame. The mouse handlers then use the default window processing instead of CControlBar's
    // docking drag.
    if (!IsFloating()) return FALSE;
    CFrameWnd* pFrame = GetDockingFrame();
    return !pFrame || !pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd));
}

void DTKControlBar::ReleasePressedButtons() {
    if (!m_bHidePressed && !m_bExpandPressed) return;
    CClientDC dc(this);
    if (m_bHidePressed) {
        // The flag is cleared before the redraw, since DrawHideButton reads it to choose between
        // the raised and the pushed look. The same holds for the expand button below.
        m_bHidePressed = FALSE;
        DrawHideButton(&dc);
    }
    if (m_bExpandPressed) {
        m_bExpandPressed = FALSE;
        DrawExpandButton(&dc);
    }
}

void DTKControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
    if ((m_dwExStyle & EXBS_HIDEBUTTON) && m_rectHideButton.PtInRect(point)) {
        if (IsFloating()) {
            m_bHidePressed = FALSE;
            return;
        }
        if (!m_bHidePressed) {
            CClientDC dc(this);
            DrawHideButtonPressed(&dc);
            m_bHidePressed = TRUE;
            // The capture brings the button-up to the bar even when the mouse has left it, so a
            // press cannot stay pending. Returning afterwards keeps CControlBar from starting a
            // drag.
            SetCapture();
        }
        return;
    }
    // A disabled expand button does not match here, so a press on it is handled like one on the
    // bar's own surface.
    if ((m_dwExStyle & EXBS_EXPANDBUTTON) && m_bExpandEnabled && m_rectExpandButton.PtInRect(point)) {
        if (IsFloating()) {
            m_bExpandPressed = FALSE;
            return;
        }
        if (!m_bExpandPressed) {
            CClientDC dc(this);
            DrawExpandButtonPressed(&dc);
            m_bExpandPressed = TRUE;
            SetCapture();
        }
        return;
    }
    ReleasePressedButtons();
    if (FloatsOutsideMiniDockFrame()) {
        Default();
        return;
    }
    CControlBar::OnLButtonDown(nFlags, point);
}

// A button acts only if the mouse is released over the same button that was pressed. Released
// elsewhere, it pops up again and nothing is carried out.
void DTKControlBar::OnLButtonUp(UINT, CPoint point) {
    // Only a pressed gripper button holds the mouse for the bar. A capture that the window's
    // own control took (a toolbar pressing one of its buttons) is the control's to end: taken
    // away here, the control would lose the click.
    if ((m_bHidePressed || m_bExpandPressed) && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (m_bHidePressed && m_rectHideButton.PtInRect(point)) {
        // The button is reset before the bar is hidden, so it does not come back looking pressed
        // when the bar is shown again.
        ReleasePressedButtons();
        dtk_site::ShowControlBar(GetParentFrame(), this, FALSE, FALSE);
        return;
    }
    if (m_bExpandPressed && m_rectExpandButton.PtInRect(point)) {
        // Expanding or contracting is decided by the arrow the user pressed, read before the row
        // is resized.
        const BOOL bExpand = m_bShowsExpand;
        ReleasePressedButtons();
        if (DTKDockBar* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, m_pDockBar))
            pDockBar->ResizeBarInRow(this, bExpand ? DTKDockBar::kExpand : DTKDockBar::kContract);
        return;
    }
    ReleasePressedButtons();
    Default();
}

void DTKControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    const bool bOnButton = ((m_dwExStyle & EXBS_HIDEBUTTON) && m_rectHideButton.PtInRect(point)) ||
                           ((m_dwExStyle & EXBS_EXPANDBUTTON) && m_rectExpandButton.PtInRect(point));
    // A double click on a button stops here; passed on, CControlBar would take it as the request
    // to dock or float the bar.
    if (bOnButton) return;
    if (FloatsOutsideMiniDockFrame()) {
        Default();
        return;
    }
    CControlBar::OnLButtonDblClk(nFlags, point);
}

// ---- Tool tips ---------------------------------------------------------------------------------------

INT_PTR DTKControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    const INT_PTR nHit = CControlBar::OnToolHitTest(point, pTI);
    // The buttons are looked up only if the base class found no tool, the caller wants the
    // details, tool tips are on and the bar is docked. Otherwise the base class's answer stands.
    if (nHit != -1 || !pTI || !(m_dwStyle & CBRS_TOOLTIPS) || IsFloating()) return nHit;
    const CString* pTip = nullptr;
    CRect rect;
    INT_PTR nTool = -1;
    if ((m_dwExStyle & EXBS_HIDEBUTTON) && m_rectHideButton.PtInRect(point)) {
        pTip = &m_gripper.m_strHideTip;
        rect = m_rectHideButton;
        nTool = DTK_TOOL_HIDE_BUTTON;
    } else if ((m_dwExStyle & EXBS_EXPANDBUTTON) && m_rectExpandButton.PtInRect(point)) {
        // The text follows the same flag as the arrow, so the tip names what a click would do.
        pTip = m_bShowsExpand ? &m_gripper.m_strExpandTip : &m_gripper.m_strContractTip;
        rect = m_rectExpandButton;
        nTool = DTK_TOOL_EXPAND_BUTTON;
    }
    if (nTool == -1) return -1;
    pTI->hwnd = m_hWnd;
    pTI->uId = static_cast<UINT_PTR>(nTool);
    pTI->rect = rect;
    // MFC releases this text with free, so it must be a heap copy; the CString's own buffer would
    // be destroyed under the gripper settings.
    pTI->lpszText = _strdup(*pTip);  // the caller frees it
    return nTool;
}
