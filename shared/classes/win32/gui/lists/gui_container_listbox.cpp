/*
 * Shows a table's records as a column of icons in an owner-drawn list box. setContainer frees the
 * old items, then inserts one item per record with a clone as its item data, and DrawItem later
 * asks that clone for its icon. The clones belong to the items and have to be freed through clear
 * while the window still exists.
 */
#include "classes/win32/gui/lists/gui_container_listbox.h"

#include <memory>

IMPLEMENT_DYNAMIC(Gui_Container_ListBox, Gui_ListBox)

BEGIN_MESSAGE_MAP(Gui_Container_ListBox, Gui_ListBox)
    ON_WM_DESTROY()
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

Gui_Container_ListBox::~Gui_Container_ListBox() = default;

BOOL Gui_Container_ListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CListBox::Create(style | WS_BORDER | LBS_OWNERDRAWFIXED, rect, parent, id);
}

Gfc_Contained* Gui_Container_ListBox::getRecord(int index) const {
    if (!m_hWnd || index < 0 || index >= GetCount()) return nullptr;
    const LRESULT data = ::SendMessageA(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<Gfc_Contained*>(data);
}

// The data is set to 0 after each delete, so a draw or getRecord before the reset finds null and
// not a freed record.
void Gui_Container_ListBox::clear() {
    if (!m_hWnd) return;
    for (int index = 0; index < GetCount(); ++index) {
        delete getRecord(index);
        ::SendMessageA(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(index), 0);
    }
    ::SendMessageA(m_hWnd, LB_RESETCONTENT, 0, 0);
}

Frm_Container_Base* Gui_Container_ListBox::setContainer(Frm_Container_Base* container) {
    Frm_Container_Base* previous = m_container;
    clear();
    m_container = container;
    if (!m_container || !m_hWnd) return previous;
    m_container->Refresh();
    const int count = m_container->GetCount();
    for (int index = 0; index < count; ++index) {
        std::unique_ptr<Gfc_Contained> copy(m_container->GetAt(index)->Clone(true));
        // The string is a placeholder, as DrawItem paints the icon alone; the item data set below
        // is what counts.
        const LRESULT at = ::SendMessageA(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>("dummy"));
        // A negative result is an error code; the clone is still held by the unique_ptr and is
        // freed on the way to the next record.
        if (at < 0) continue;
        ::SendMessageA(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(copy.release()));
    }
    if (GetCount() > 0) ::SendMessageA(m_hWnd, LB_SETCURSEL, 0, 0);
    return previous;
}

void Gui_Container_ListBox::MeasureItem(LPMEASUREITEMSTRUCT item) {
    // Leaves a margin around the icon: 32 by 32 pixels give an item 36 high and 44 wide.
    item->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYICON) + 4);
    item->itemWidth = static_cast<UINT>(::GetSystemMetrics(SM_CXICON) + 12);
}

void Gui_Container_ListBox::DrawItem(LPDRAWITEMSTRUCT item) {
    // The item number is -1 when an empty list box has to show the focus; there is no record to
    // draw then.
    if (!item || static_cast<int>(item->itemID) < 0) return;
    Gui_ListBox_Interface* side = dynamic_cast<Gui_ListBox_Interface*>(reinterpret_cast<Gfc_Contained*>(item->itemData));
    if (!side) return;
    HICON icon = side->getIcon();
    if (!icon) return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    ::FillRect(item->hDC, &item->rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Centres the icon: an item from 0 to 100 and an icon 32 wide give x = 34.
    const int x = (item->rcItem.left + item->rcItem.right - ::GetSystemMetrics(SM_CXICON)) / 2;
    const int y = (item->rcItem.top + item->rcItem.bottom - ::GetSystemMetrics(SM_CYICON)) / 2;
    ::DrawIcon(item->hDC, x, y, icon);
    // DrawFocusRect inverts pixels, so it comes last, over the freshly painted background.
    if (item->itemState & ODS_FOCUS) ::DrawFocusRect(item->hDC, &item->rcItem);
}

void Gui_Container_ListBox::OnDestroy() {
    // Has to come before the base class call: clear works through window messages and does nothing
    // without a window.
    clear();
    Gui_ListBox::OnDestroy();
}
