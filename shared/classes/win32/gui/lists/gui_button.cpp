/*
 * Connects an owner-drawn button to OLE drag and drop and to its drawer. The drop target is
 * registered for the life of the window; it casts the window under the drag back to the button and
 * forwards the step to the button's virtual operations, whose answers go back to OLE. Windows of
 * another class refuse the drag.
 */
#include "classes/win32/gui/lists/gui_button.h"

#include "classes/win32/gui/base/gui_placeholder.h"

IMPLEMENT_DYNAMIC(Gui_Button, CButton)

BEGIN_MESSAGE_MAP(Gui_Button, CButton)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

DROPEFFECT Gui_Button_Drop_Target::dragEnter(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, CPoint) {
    Gui_Button* button = dynamic_cast<Gui_Button*>(pWnd);
    if (!button) return DROPEFFECT_NONE;
    button->onDragBegin();
    return button->onDragOver(&data.GetDataObject(), keyState);
}

DROPEFFECT Gui_Button_Drop_Target::dragOver(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, CPoint) {
    Gui_Button* button = dynamic_cast<Gui_Button*>(pWnd);
    return button ? button->onDragOver(&data.GetDataObject(), keyState) : DROPEFFECT_NONE;
}

DROPEFFECT Gui_Button_Drop_Target::drop(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD, DROPEFFECT dropEffect, DROPEFFECT,
                                        CPoint point) {
    Gui_Button* button = dynamic_cast<Gui_Button*>(pWnd);
    if (!button) return DROPEFFECT_NONE;
    // The BOOL answer is passed on as a drop effect: TRUE (1) reads as DROPEFFECT_COPY, FALSE (0)
    // as DROPEFFECT_NONE.
    return static_cast<DROPEFFECT>(button->onDrop(&data.GetDataObject(), dropEffect, point));
}

void Gui_Button_Drop_Target::dragLeave(CWnd* pWnd) {
    if (Gui_Button* button = dynamic_cast<Gui_Button*>(pWnd)) button->onDragLeave();
}

Gui_Button::~Gui_Button() = default;

int Gui_Button::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
    // Registration needs the window handle, so it follows the base class's creation; OnDestroy
    // revokes it while the handle still exists.
    m_dropTarget.Register(this);
    return 0;
}

void Gui_Button::OnDestroy() {
    m_dropTarget.Revoke();
    CButton::OnDestroy();
}

void Gui_Button::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (m_drawer && lpDrawItemStruct) (*m_drawer)(this, lpDrawItemStruct);
}

bool Gui_Button::createInPlaceOf(UINT id, CWnd* parent, DWORD extraStyle) {
    return Gui_ReplacePlaceholder(parent, id, extraStyle, [this](DWORD style, const CRect& rect, CWnd* host, UINT nID) {
        return Create("", style, rect, host, nID);
    });
}

CSize Gui_Button::getIdealSize() {
    CClientDC dc(this);
    CFont* font = GetFont();
    CFont* previous = font ? dc.SelectObject(font) : nullptr;
    TEXTMETRICA metrics = {};
    dc.GetTextMetrics(&metrics);
    CString caption;
    GetWindowText(caption);
    CSize size = dc.GetTextExtent(caption);
    // The height comes from the font, not the extent, so an empty caption still gets a full line:
    // tmHeight 16 with tmExternalLeading 2 gives 18.
    size.cy = metrics.tmHeight + metrics.tmExternalLeading;
    if (previous) dc.SelectObject(previous);
    return size;
}
