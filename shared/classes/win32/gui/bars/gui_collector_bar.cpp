/*
 * Builds a column of three buttons at the left of a file list and keeps the two side by side.
 * OnCreate makes the button windows and the caption font first and lays out only after that. Each
 * layout starts from the base class's list rectangle, cuts the column off its left side and places
 * buttons and list again. The drawers are members of the bar that the constructor hands to two of
 * the buttons.
 */
#include "classes/win32/gui/bars/gui_collector_bar.h"

#include <algorithm>
#include <cstring>

#include "classes/base/exc_runtime.h"
#include "classes/win32/base/osc_resource_string.h"

IMPLEMENT_DYNAMIC(Gui_Collector_Bar, Gui_File_Management_Bar)

BEGIN_MESSAGE_MAP(Gui_Collector_Bar, Gui_File_Management_Bar)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
// Owner-drawn with an icon: the button keeps the icon it is given (BM_SETIMAGE) for its drawer.
constexpr DWORD kIconButtonStyle = kButtonStyle | BS_OWNERDRAW | BS_ICON;
constexpr int kCaptionTwips = 160;  // 8 points

}  // namespace

void Gui_Button_Icon_Draw::operator()(Gui_Button* button, DRAWITEMSTRUCT* item) {
    if (!button || !item) return;
    if (item->itemAction & ODA_DRAWENTIRE) {
        const bool pushed = (item->itemState & ODS_SELECTED) != 0;
        RECT frame = item->rcItem;
        ::DrawFrameControl(item->hDC, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
        HICON icon = reinterpret_cast<HICON>(button->SendMessage(BM_GETIMAGE, IMAGE_ICON));
        if (icon) {
            const int size = ::GetSystemMetrics(SM_CXICON);
            // The icon is centred, and shifted by one pixel each way while pushed: in a button
            // from 0 to 60 a 32 pixel icon starts at 14, or at 15 when pushed.
            const int x = (item->rcItem.left + item->rcItem.right - size) / 2 + (pushed ? 1 : 0);
            const int y = (item->rcItem.top + item->rcItem.bottom - size) / 2 + (pushed ? 1 : 0);
            ::DrawIconEx(item->hDC, x, y, icon, size, size, 0, nullptr, DI_NORMAL);
        }
    }
    // DrawFocusRect inverts pixels, so a second call on the same rectangle takes the mark away.
    // That is why the state is not looked at here.
    if (item->itemAction & ODA_FOCUS) ::DrawFocusRect(item->hDC, &item->rcItem);
}

Gui_Collector_Bar::Gui_Collector_Bar() : Gui_File_Management_Bar(true) {
    m_deliverButton.setDrawer(&m_deliverDrawer);
    m_iconButton.setDrawer(&m_iconDrawer);
}

// The drawers are declared after the buttons and so are destroyed before them; by then no button
// window may be left that could ask for drawing.
Gui_Collector_Bar::~Gui_Collector_Bar() {
    // The buttons go before the bar's window does, while the font they use still exists.
    for (CWnd* button : {static_cast<CWnd*>(&m_iconButton), static_cast<CWnd*>(&m_deliverButton),
                         static_cast<CWnd*>(&m_queueButton)})
        if (button->m_hWnd) button->DestroyWindow();
}

int Gui_Collector_Bar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_File_Management_Bar::OnCreate(lpCreateStruct) == -1) return -1;
    // The buttons start empty because their sizes are worked out in layoutList. A return of -1
    // from here on makes the creation of the bar itself fail.
    const CRect none(0, 0, 0, 0);
    if (!m_iconButton.CreateEx(WS_EX_ACCEPTFILES, "", kIconButtonStyle, none, this, ID_GUI_COLLECTOR_ICON)) return -1;
    if (!m_deliverButton.CreateEx(WS_EX_ACCEPTFILES, Osc_ResourceString(IDS_GUI_COLLECTOR_DELIVER), kButtonStyle, none, this,
                                  ID_GUI_COLLECTOR_DELIVER))
        return -1;
    if (!m_queueButton.CreateEx(WS_EX_ACCEPTFILES, Osc_ResourceString(IDS_GUI_COLLECTOR_QUEUE), kButtonStyle | BS_OWNERDRAW, none,
                                this, ID_GUI_COLLECTOR_QUEUE))
        return -1;
    if (!createCaptionFont()) return -1;
    m_deliverButton.SetFont(&m_captionFont);
    m_queueButton.SetFont(&m_captionFont);
    CRect client;
    GetClientRect(&client);
    if (!client.IsRectEmpty()) layoutList();
    return 0;
}

bool Gui_Collector_Bar::createCaptionFont() {
    CClientDC screen(this);
    if (!screen.GetSafeHdc()) EXC_THROW(new Exc_Null_Ptr);
    LOGFONT font;
    // Zeroed fields leave width, weight and the rest to the font mapper. At 96 dots per inch the
    // 160 twips give 160 * 96 / 1440 = 10.67, rounded by MulDiv to 11, so lfHeight becomes -11.
    std::memset(&font, 0, sizeof font);
    std::strcpy(font.lfFaceName, "MS Sans Serif");
    // Twips to the screen's device units; negative: the characters' height, not the cell's.
    font.lfHeight = -::MulDiv(kCaptionTwips, screen.GetDeviceCaps(LOGPIXELSY), 1440);
    return m_captionFont.CreateFontIndirect(&font) != FALSE;
}

void Gui_Collector_Bar::layoutList() {
    Gui_File_Management_Bar::layoutList();
    // A layout may be asked for before all three buttons exist; the list then keeps the whole
    // width.
    if (!m_iconButton.m_hWnd || !m_deliverButton.m_hWnd || !m_queueButton.m_hWnd) return;
    CRect list = m_listRect;
    const CSize deliverIdeal = m_deliverButton.getIdealSize();
    const CSize queueIdeal = m_queueButton.getIdealSize();
    const int width = std::max(deliverIdeal.cx, queueIdeal.cx);
    // With a list at left 0 and top 30, ideal widths of 70 and 90 and heights of 23, the list
    // moves to 90, the buttons span 5 to 85 at 31 to 54 and 59 to 82, and the icon button starts
    // at 83.
    list.left += width;

    m_deliverRect.SetRect(5, list.top + 1, list.left - 5, list.top + 1 + deliverIdeal.cy);
    m_queueRect.SetRect(5, m_deliverRect.bottom + 5, list.left - 5, m_deliverRect.bottom + 5 + queueIdeal.cy);
    const int iconTop = std::max(static_cast<int>(m_queueRect.bottom) + 1, static_cast<int>(m_listRect.top));
    m_iconRect.SetRect(0, iconTop, list.left - 1, std::max(static_cast<int>(list.bottom), iconTop + kIconButtonMinHeight));

    m_deliverButton.MoveWindow(&m_deliverRect);
    m_queueButton.MoveWindow(&m_queueRect);
    m_iconButton.MoveWindow(&m_iconRect);
    // This relies on the base call above setting m_listRect anew, or every layout would narrow the
    // list further.
    m_listRect = list;
    placeList();
}
