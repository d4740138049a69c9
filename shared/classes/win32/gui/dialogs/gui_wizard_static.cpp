/*
 * Two static controls that do all their own painting between BeginPaint and EndPaint, without the
 * base class. The icon control fills its client area before drawing, while the text control draws
 * over whatever background is already there. Each puts back the context settings it changes.
 */
#include "classes/win32/gui/dialogs/gui_wizard_static.h"

IMPLEMENT_DYNAMIC(Gui_Wizard_Static, Gui_Static)
IMPLEMENT_DYNAMIC(Gui_Wizard_Icon, Gui_Wizard_Static)
IMPLEMENT_DYNAMIC(Gui_Wizard_Text, Gui_Wizard_Static)

BEGIN_MESSAGE_MAP(Gui_Wizard_Icon, Gui_Wizard_Static)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(Gui_Wizard_Text, Gui_Wizard_Static)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void Gui_Wizard_Icon::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // An opaque ExtTextOut without text fills the rectangle with the background colour, so no
    // brush has to be made and freed.
    const COLORREF oldColour = ::SetBkColor(dc, m_background);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    ::SetBkColor(dc, oldColour);
    if (HICON icon = GetIcon()) ::DrawIcon(dc, 0, 0, icon);
    ::EndPaint(m_hWnd, &paint);
}

void Gui_Wizard_Text::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    CString text;
    GetWindowText(text);
    // Even with no text, BeginPaint and EndPaint must run, or the area stays invalid and WM_PAINT
    // keeps coming.
    if (!text.IsEmpty()) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        // Centred alignment makes the x given to TextOut the middle of the text: 100 in a client
        // area 200 wide.
        const UINT oldAlign = ::SetTextAlign(dc, TA_CENTER | TA_TOP);
        ::TextOutA(dc, (client.right - client.left) / 2, 0, text, text.GetLength());
        ::SetTextAlign(dc, oldAlign);
        ::SetBkMode(dc, oldMode);
        ::SelectObject(dc, oldFont);
    }
    ::EndPaint(m_hWnd, &paint);
}
