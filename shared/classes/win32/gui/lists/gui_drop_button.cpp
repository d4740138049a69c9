/*
 * Owner-drawn buttons that take drops and keep a pressed state. A drag over the drop button is
 * answered by its record table, which also takes the drop, after which the parent is sent a posted
 * notification. The state button follows the mouse itself: a press captures it, and track flips
 * the state whenever the pointer crosses the button's edge. Each flip repaints the window at once,
 * and the drawer reads the state to choose the frame and shift the caption.
 */
#include "classes/win32/gui/lists/gui_drop_button.h"

#include "classes/base/exc_logic.h"

IMPLEMENT_DYNAMIC(Gui_Drop_Button, Gui_Button)
IMPLEMENT_DYNAMIC(Gui_State_Button, Gui_Drop_Button)

// ---- Drop button --------------------------------------------------------------------------------

BOOL Gui_Drop_Button::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // BS_OWNERDRAW makes the system ask for painting with WM_DRAWITEM; without it the button would
    // paint itself and the drawer would not be used.
    return CButton::Create(caption, style | BS_OWNERDRAW, rect, parent, id);
}

BOOL Gui_Drop_Button::CreateEx(DWORD exStyle, LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(exStyle, "BUTTON", caption, style | BS_OWNERDRAW, rect, parent, id);
}

Frm_Container_Base* Gui_Drop_Button::setTable(Frm_Container_Base* table) {
    Frm_Container_Base* previous = m_table;
    m_table = table;
    return previous;
}

DROPEFFECT Gui_Drop_Button::onDragOver(COleDataObject* data, DWORD keyState) {
    if (!m_table) return DROPEFFECT_NONE;
    return static_cast<DROPEFFECT>(m_table->CanAcceptDrop(data, keyState));
}

BOOL Gui_Drop_Button::onDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
    if (!m_table) return FALSE;
    // onDrop gets no key state of its own, so it asks getDropKeyState; the single effect fills
    // both effect arguments.
    const int result = m_table->DoDrop(data, getDropKeyState(), effect, effect, point);
    CWnd* parent = GetParent();
    if (!parent)
        EXC_THROW(new Exc_Bad_Parameter("Gui_Drop_Button", "OnDrop", "GetParent", "returned a null value."));
    // Posted, so the drop returns before the parent reacts. For id 5 the WPARAM is 0x73FF0005:
    // notification above, id below.
    parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), GUI_DROP_BUTTON_DROPPED), reinterpret_cast<LPARAM>(m_hWnd));
    return static_cast<BOOL>(result);
}

// ---- The state button's drawer --------------------------------------------------------------------

CPoint Gui_Button_State_Draw::captionOrigin(CSize button, CSize text, int characters, bool pressed) {
    // Half an average character to the right, as the caption's own characters are wide; an
    // empty caption has none to measure.
    const int halfCharacter = characters > 0 ? text.cx / characters / 2 : 0;
    // A 40 by 13 text of 8 characters in an 80 by 24 button: x is 20 + 2 = 22, y is 5 - 1 = 4;
    // pressed, it is (24, 6).
    CPoint origin((button.cx - text.cx) / 2 + halfCharacter, (button.cy - text.cy) / 2 - 1);
    if (pressed) origin.Offset(2, 2);
    return origin;
}

void Gui_Button_State_Draw::operator()(Gui_Button* button, DRAWITEMSTRUCT* item) {
    if (!button || !item) return;
    if (item->itemAction & ODA_DRAWENTIRE) {
        // A button of another class has no state and is drawn released.
        Gui_State_Button* state = dynamic_cast<Gui_State_Button*>(button);
        const bool pressed = state && state->isPressed();
        RECT frame = item->rcItem;
        ::DrawFrameControl(item->hDC, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
        button->GetWindowText(m_caption);
        if (!m_caption.IsEmpty()) {
            HFONT font = reinterpret_cast<HFONT>(button->SendMessage(WM_GETFONT));
            HGDIOBJ previous = font ? ::SelectObject(item->hDC, font) : nullptr;
            SIZE text = {};
            ::GetTextExtentPoint32A(item->hDC, m_caption, m_caption.GetLength(), &text);
            const CSize size(item->rcItem.right - item->rcItem.left, item->rcItem.bottom - item->rcItem.top);
            const CPoint at = captionOrigin(size, CSize(text), m_caption.GetLength(), pressed);
            const UINT flags = DST_PREFIXTEXT | (button->IsWindowEnabled() ? 0 : DSS_DISABLED);
            ::DrawStateA(item->hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(m_caption)),
                         static_cast<WPARAM>(m_caption.GetLength()), item->rcItem.left + at.x, item->rcItem.top + at.y, 0,
                         0, flags);
            if (previous) ::SelectObject(item->hDC, previous);
        }
    }
    if (item->itemAction & ODA_FOCUS) ::DrawFocusRect(item->hDC, &item->rcItem);
}

// ---- State button -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(Gui_State_Button, Gui_Drop_Button)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

Gui_State_Button::Gui_State_Button() { setDrawer(&m_drawer); }

void Gui_State_Button::setState(int state, bool redraw) {
    m_state = state;
    if (redraw && m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
}

void Gui_State_Button::toggleState(bool redraw) { setState(m_state == 1 ? 0 : 1, redraw); }

void Gui_State_Button::OnLButtonDown(UINT, CPoint point) {
    // Starting from m_inside false makes the first track count the press as an entry. From state
    // 0: press gives 1, dragging out 0, back in 1; the release then finds 1 against the stored 0
    // and posts BN_CLICKED.
    m_stateAtPress = m_state;
    m_inside = false;
    SetFocus();
    SetCapture();
    track(point);
}

void Gui_State_Button::OnMouseMove(UINT, CPoint point) {
    if (GetCapture() == this) track(point);
}

void Gui_State_Button::OnLButtonUp(UINT, CPoint) {
    if (GetCapture() == this) ::ReleaseCapture();
    // Equal states mean the pointer was outside at the end, so the click is given up.
    if (m_state == m_stateAtPress) return;
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

void Gui_State_Button::track(CPoint point) {
    CRect rect;
    GetClientRect(&rect);
    const bool inside = rect.PtInRect(point) != FALSE;
    if (inside != m_inside) toggleState(true);
    m_inside = inside;
}
