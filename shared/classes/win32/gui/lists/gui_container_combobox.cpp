/*
 * Fills a combo box with cloned records, paints them, and remembers the selected text between
 * showings. Each entry's item data holds a pointer to a record that the entry owns: addRecord
 * hands the clone over, getRecord reads it back, and clear deletes it. setContainer drives the
 * whole cycle, saving the old selection, emptying the list, then loading and selecting for the new
 * table. A user's choice comes through onSelChange to selectionChanged, which tells the record.
 * The current record points into these clones, so it is valid only until the next clear.
 */
#include "classes/win32/gui/lists/gui_container_combobox.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "classes/base/gfccast.h"

IMPLEMENT_DYNAMIC(Gui_Container_ComboBox, Gui_ComboBox)

BEGIN_MESSAGE_MAP(Gui_Container_ComboBox, Gui_ComboBox)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

Gui_Container_ComboBox::~Gui_Container_ComboBox() = default;

// CBS_HASSTRINGS makes the control store the text itself, which leaves the item data free for the
// record pointer. Replacing a placeholder comes through here as well, because Create is virtual in
// MFC.
BOOL Gui_Container_ComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CComboBox::Create(style | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, rect, parent, id);
}

int Gui_Container_ComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_ComboBox::OnCreate(lpCreateStruct) == -1) return -1;
    loadColours();
    // An image list made earlier is kept. Returning -1 makes the creation of the window fail.
    if (!m_images.m_hImageList &&
        !m_images.Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), ILC_COLOR | ILC_MASK, 16, 16))
        return -1;
    return 0;
}

void Gui_Container_ComboBox::OnDestroy() {
    // Saving comes before clearing, because the text to remember is read from the selected entry's
    // record.
    if (m_remember) saveSelection();
    clear();
    Gui_ComboBox::OnDestroy();
}

void Gui_Container_ComboBox::OnSysColorChange() {
    Gui_ComboBox::OnSysColorChange();
    loadColours();
}

// DrawItem paints with these kept colours, so they are read again when the system colours change;
// the normal text colour is fetched at each draw instead.
void Gui_Container_ComboBox::loadColours() {
    m_window = ::GetSysColor(COLOR_WINDOW);
    m_highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    m_highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
}

Gui_ComboBox_Interface* Gui_Container_ComboBox::EntrySide(Gfc_Contained* record) {
    return dynamic_cast<Gui_ComboBox_Interface*>(record);
}

// ---- Entries ------------------------------------------------------------------------------------

Gfc_Contained* Gui_Container_ComboBox::getRecord(int index) const {
    // An index out of range, such as the -1 of an empty selection, gives null, so callers can pass
    // a selection index unchecked.
    if (!m_hWnd || index < 0 || index >= GetCount()) return nullptr;
    const LRESULT data = ::SendMessageA(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<Gfc_Contained*>(data);
}

void Gui_Container_ComboBox::addRecord(const Gfc_Contained& record) {
    std::unique_ptr<Gfc_Contained> copy(record.Clone(true));
    // The cast comes before the control is touched: if it throws, no entry is added and the clone
    // is freed.
    Gui_ComboBox_Interface& side = Gfc_Reference_Cast<Gui_ComboBox_Interface>(*copy);
    if (!m_hWnd) return;
    const LRESULT at = ::SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(side.getText())));
    // Covers CB_ERR and CB_ERRSPACE, both negative; the clone is still held here and is freed on
    // return. After this, release gives it to the entry.
    if (at < 0) return;
    ::SendMessageA(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(copy.release()));
}

void Gui_Container_ComboBox::clear() {
    m_current = nullptr;
    if (!m_hWnd) return;
    for (int index = 0; index < GetCount(); ++index) {
        // The control does not free item data, so each record is deleted here, and its pointer is
        // zeroed so that no entry refers to a deleted record before the list is reset.
        delete getRecord(index);
        ::SendMessageA(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(index), 0);
    }
    ::SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0);
}

int Gui_Container_ComboBox::findRecord(const Gfc_Contained& record) const {
    if (!m_hWnd) return -1;
    for (int index = 0; index < GetCount(); ++index) {
        const Gfc_Contained* entry = getRecord(index);
        // The types are matched first, so Compare is called only between records of the same
        // class.
        if (entry && typeid(*entry) == typeid(record) && entry->Compare(record) == 0) return index;
    }
    return -1;
}

int Gui_Container_ComboBox::findText(const CString& text) const {
    if (!m_hWnd) return -1;
    for (int index = 0; index < GetCount(); ++index) {
        Gui_ComboBox_Interface* side = EntrySide(getRecord(index));
        if (side && side->getText() == text) return index;
    }
    return -1;
}

bool Gui_Container_ComboBox::selectRecord(const Gfc_Contained& record) {
    const int index = findRecord(record);
    if (index < 0) return false;
    setSelection(index);
    return true;
}

void Gui_Container_ComboBox::setSelection(int index) {
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the current record is set here and the record's
    // selected() is not called.
    m_current = getRecord(index);
    if (m_hWnd) ::SendMessageA(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

Gfc_Contained* Gui_Container_ComboBox::getSelectedRecord() const {
    if (!m_hWnd) return nullptr;
    return getRecord(static_cast<int>(::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)));
}

bool Gui_Container_ComboBox::selectionChanged(int index) {
    Gfc_Contained* record = getRecord(index);
    if (!record) return false;
    if (record == m_current) return true;
    // Made current before the record is told, so a false answer from selected() leaves the choice
    // in place, and picking it again returns true.
    m_current = record;
    Gui_ComboBox_Interface* side = EntrySide(record);
    return side && side->selected();
}

void Gui_Container_ComboBox::onSelChange(int index) { selectionChanged(index); }

void Gui_Container_ComboBox::writeBack() {
    if (!m_container || !m_hWnd) return;
    for (int index = 0; index < GetCount(); ++index) {
        Gfc_Contained* entry = getRecord(index);
        if (!entry) continue;
        const int at = m_container->IndexOf(entry);
        if (at == -1) {
            m_container->Insert(entry);
        } else {
            // Update takes no index; GetAt on the row found comes first, as GetFirst does in
            // saveSelection, and that order must be kept.
            m_container->GetAt(at);
            m_container->Update(entry);
        }
    }
}

// ---- The table and the remembered selection ------------------------------------------------------

Frm_Container_Base* Gui_Container_ComboBox::setContainer(Frm_Container_Base* container, bool remember) {
    Frm_Container_Base* previous = m_container;
    if (m_container) {
        // This needs the old table and the old remember flag, since openSettings asks a record of
        // m_container for its settings name; both are replaced only afterwards.
        if (m_remember) saveSelection();
        clear();
    }
    m_container = container;
    m_remember = remember;
    // Without a window the table is merely noted, and OnCreate does not fill the list, so create
    // the control before calling this.
    if (!m_container || !m_hWnd) return previous;
    if (m_remember) loadSelection();
    m_container->Refresh();
    const int count = m_container->GetCount();
    for (int index = 0; index < count; ++index)
        if (Gfc_Contained* record = m_container->GetAt(index)) addRecord(*record);
    int selected = 0;
    // A remembered text that no longer matches gives -1, which max turns into 0, the first entry.
    if (m_remember) selected = std::max(0, findText(m_settings.getText()));
    if (GetCount() > 0) setSelection(selected);
    return previous;
}

bool Gui_Container_ComboBox::openSettings(Gui_ComboBox_Settings_Container& table) const {
    if (!m_container) return false;
    // A new record is made just to ask for the settings name, so this works for an empty table
    // too.
    std::unique_ptr<Gfc_Contained> fresh(m_container->NewRecord());
    Gui_ComboBox_Interface* side = EntrySide(fresh.get());
    if (!side) return false;
    CString name;
    side->getSettingsName(name);
    table.SetQualifier(name);
    return true;
}

void Gui_Container_ComboBox::saveSelection() {
    Gui_ComboBox_Settings_Container table;
    if (!openSettings(table)) return;
    Gui_ComboBox_Interface* selected = EntrySide(getSelectedRecord());
    if (!selected) return;  // nothing selected: nothing new to remember
    m_settings.setText(selected->getText());
    // The first row under the name is reused if there is one, so repeated saves do not add rows.
    if (table.GetCount() > 0) {
        table.GetFirst();
        table.Update(&m_settings);
    } else {
        table.Insert(&m_settings);
    }
}

void Gui_Container_ComboBox::loadSelection() {
    // Reset first, so a text remembered for an earlier table is not looked up when this one has no
    // saved row.
    m_settings = Gui_ComboBox_Settings();
    Gui_ComboBox_Settings_Container table;
    if (!openSettings(table)) return;
    if (table.GetCount() > 0)
        if (Gui_ComboBox_Settings* first = table.GetFirst()) m_settings.Assign(*first);
}

// ---- Drawing ------------------------------------------------------------------------------------

void Gui_Container_ComboBox::MeasureItem(LPMEASUREITEMSTRUCT item) {
    CRect window;
    GetWindowRect(&window);
    item->itemWidth = static_cast<UINT>(window.Width());
    int fontHeight = 0;
    if (CFont* font = GetFont()) {
        LOGFONT logFont = {};
        font->GetLogFont(&logFont);
        // lfHeight is negative when it gives the character height, hence the absolute value. With
        // 16-pixel icons, -13 gives max(16, 13) + 1 = 17 and -20 gives 21.
        fontHeight = std::abs(static_cast<int>(logFont.lfHeight));
    }
    item->itemHeight = static_cast<UINT>(std::max(::GetSystemMetrics(SM_CYSMICON), fontHeight) + 1);
}

void Gui_Container_ComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
    // The system sends item -1 when there is no entry to draw, as in an empty combo box.
    if (!item || static_cast<int>(item->itemID) < 0) return;
    Gui_ComboBox_Interface* side = EntrySide(reinterpret_cast<Gfc_Contained*>(item->itemData));
    if (!side) return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HDC dc = item->hDC;
    const COLORREF background = selected ? m_highlight : m_window;
    ::SetBkColor(dc, background);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &item->rcItem, nullptr, 0, nullptr);
    int x = item->rcItem.left + 1;
    // An indent step is half an icon wide: with 16-pixel icons, indent 3 moves the start 24 pixels
    // right.
    const int smallIcon = ::GetSystemMetrics(SM_CXSMICON);
    // The edit part shows the entry without its indent.
    if (side->getIndent() > 0 && !(item->itemState & ODS_COMBOBOXEDIT)) x += side->getIndent() * smallIcon / 2;
    const int image = side->getImageIndex(&m_images);
    if (image != -1 && m_images.m_hImageList) {
        // Centres the icon in the row: from 20 to 40 with a 16-pixel icon, (60 - 16) / 2 = 22
        // leaves 2 pixels above and below.
        const int y = (item->rcItem.top + item->rcItem.bottom - ::GetSystemMetrics(SM_CYSMICON)) / 2;
        ImageList_Draw(m_images.m_hImageList, image, dc, x, y, selected ? ILD_SELECTED : ILD_NORMAL);
        x += smallIcon + 4;
    }
    const CString& text = side->getText();
    SIZE extent = {};
    ::GetTextExtentPoint32A(dc, text, text.GetLength(), &extent);
    const int y = (item->rcItem.top + item->rcItem.bottom - extent.cy) / 2;
    ::SetTextColor(dc, selected ? m_highlightText : ::GetSysColor(COLOR_WINDOWTEXT));
    ::TextOutA(dc, x, y, text, text.GetLength());
    // The focus frame surrounds the text by one pixel, leaving out the icon and the rest of the
    // row.
    if (item->itemState & ODS_FOCUS) {
        RECT focus = {x - 1, y - 1, x + extent.cx + 1, y + extent.cy + 1};
        ::DrawFocusRect(dc, &focus);
    }
}
