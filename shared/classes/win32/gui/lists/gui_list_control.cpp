/*
 * A list control that remembers its view style, sort order and column widths. Creation makes the
 * image lists, loads the settings and registers the drop target; destruction revokes the target,
 * frees the rows and saves the settings while the window can still be asked for its widths. Drags
 * reach the list through the drop target, which turns the point into a row and calls the list's
 * drag methods; those here refuse every drop. m_settings is the working copy that the view, column
 * and sort methods keep up to date, and only saveSettings writes it to the table. Sorting by text
 * borrows the rows' item data and one process-wide session.
 */
#include "classes/win32/gui/lists/gui_list_control.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"

IMPLEMENT_DYNAMIC(Gui_List_Control, CListCtrl)

BEGIN_MESSAGE_MAP(Gui_List_Control, CListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_CONTEXTMENU()
    ON_WM_SETFOCUS()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
    ON_NOTIFY_REFLECT(LVN_BEGINRDRAG, OnBeginDrag)
    ON_COMMAND_RANGE(ID_GUI_VIEW_LARGE_ICONS, ID_GUI_VIEW_DETAILS, OnViewCommand)
    ON_COMMAND(ID_GUI_LIST_DELETE, OnDeleteCommand)
END_MESSAGE_MAP()

namespace {

// OnViewCommand and viewEntryStyle pick entries by place, so the order of the table below must
// match the run of command ids that starts at ID_GUI_VIEW_LARGE_ICONS.
struct View_Entry {
    int style;
    UINT command;
    UINT caption;
};

// The View submenu in its order.
constexpr View_Entry kViewEntries[] = {
    {LVS_ICON, ID_GUI_VIEW_LARGE_ICONS, IDS_GUI_VIEW_LARGE_ICONS},
    {LVS_SMALLICON, ID_GUI_VIEW_SMALL_ICONS, IDS_GUI_VIEW_SMALL_ICONS},
    {LVS_LIST, ID_GUI_VIEW_LIST, IDS_GUI_VIEW_LIST},
    {LVS_REPORT, ID_GUI_VIEW_DETAILS, IDS_GUI_VIEW_DETAILS},
};

// The four styles are the values 0 (icon), 1 (report), 2 (small icon) and 3 (list), so one range
// test covers them, and a style that passes can index m_viewAllowed.
bool IsViewStyle(int style) { return style >= LVS_ICON && style <= LVS_LIST; }

// The texts of the sort column while a list is sorted by them. LVM_SORTITEMS hands its
// comparison the rows' item data, not their places (which change while it sorts), and gives
// it no way to reach the list: the rows' item data are made indices into these texts for the
// sort, and the comparison finds them here.
struct Sort_Texts {
    std::vector<CString> texts;
};

// The texts of the list being sorted, under the lock that lets one list of the process sort
// at a time.
struct Sort_Session {
    Osc_CriticalSection lock;
    // Set only while sortByText is inside SortItems. It points to a local of that method, so it
    // must be null again before the lock is released.
    const Sort_Texts* texts OSC_GUARDED_BY(lock) = nullptr;
};

Sort_Session& TheSortSession() { return Osc_Process_Wide<Sort_Session>(); }

// Called by the list inside SortItems, on the thread that sorts and holds the lock.
int CALLBACK CompareTexts(LPARAM item1, LPARAM item2, LPARAM sortParameter) OSC_REQUIRES(TheSortSession().lock) {
    const Sort_Texts* sorted = TheSortSession().texts;
    if (!sorted) return 0;
    const std::vector<CString>& texts = sorted->texts;
    const size_t count = texts.size();
    // An item data that is no index into the texts counts as equal instead of being read out of
    // bounds.
    if (item1 < 0 || item2 < 0 || static_cast<size_t>(item1) >= count || static_cast<size_t>(item2) >= count) return 0;
    const int order = texts[static_cast<size_t>(item1)].CompareNoCase(texts[static_cast<size_t>(item2)]);
    // The low byte of the parameter carries the direction. The column in its high word is not
    // needed here, since the texts were already taken from that column.
    return (sortParameter & 0xFF) ? order : -order;
}

// The extended styles a list takes over from the desktop's own list view, when there is one.
DWORD DesktopExtendedStyle() {
    // Each search needs the window found before it; if one is missing the result is 0 and the list
    // adds nothing to its styles.
    HWND progman = ::FindWindowA("Progman", nullptr);
    HWND view = progman ? ::FindWindowExA(progman, nullptr, "SHELLDLL_DefView", nullptr) : nullptr;
    HWND list = view ? ::FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
    if (!list) return 0;
    const DWORD desktop = static_cast<DWORD>(::SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    // Only these styles are taken over. LVS_EX_ONECLICKACTIVATE among them changes what a single
    // click does in OnLButtonDown.
    return desktop & (LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_CHECKBOXES | LVS_EX_TRACKSELECT |
                      LVS_EX_HEADERDRAGDROP | LVS_EX_ONECLICKACTIVATE | LVS_EX_TWOCLICKACTIVATE);
}

}  // namespace

// ---- Drop target ------------------------------------------------------------------------------

namespace {

// Gives -1 when the point is on no row, and the list's drag methods receive that -1 as their row.
int RowAt(Gui_List_Control* list, CPoint point) { return list->HitTest(point); }

}  // namespace

// The list hears of the entry before the first dragOver, whose answer is also the effect for the
// entry. A window that is not a Gui_List_Control refuses.
DROPEFFECT Gui_List_Control_Drop_Target::dragEnter(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, CPoint point) {
    Gui_List_Control* list = dynamic_cast<Gui_List_Control*>(pWnd);
    if (!list) return DROPEFFECT_NONE;
    list->dragEnter();
    return list->dragOver(RowAt(list, point), &data.GetDataObject(), keyState);
}

DROPEFFECT Gui_List_Control_Drop_Target::dragOver(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, CPoint point) {
    Gui_List_Control* list = dynamic_cast<Gui_List_Control*>(pWnd);
    return list ? list->dragOver(RowAt(list, point), &data.GetDataObject(), keyState) : DROPEFFECT_NONE;
}

DROPEFFECT Gui_List_Control_Drop_Target::drop(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState,
                                              DROPEFFECT dropEffect, DROPEFFECT dropList, CPoint point) {
    Gui_List_Control* list = dynamic_cast<Gui_List_Control*>(pWnd);
    return list ? list->drop(RowAt(list, point), &data.GetDataObject(), keyState, dropEffect, dropList, point)
                : DROPEFFECT_NONE;
}

void Gui_List_Control_Drop_Target::dragLeave(CWnd* pWnd) {
    if (Gui_List_Control* list = dynamic_cast<Gui_List_Control*>(pWnd)) list->dragLeave();
}

// ---- The control ------------------------------------------------------------------------------

Gui_List_Control::Gui_List_Control(const CString& settingsName) {
    if (!settingsName.IsEmpty()) setSettingsName(settingsName);
}

Gui_List_Control::~Gui_List_Control() = default;

// An empty name switches the settings off: loadSettings and saveSettings then return at once. The
// name must be set before the window is created for OnCreate to load its settings.
void Gui_List_Control::setSettingsName(const CString& name) {
    m_settingsName = name;
    m_hasSettings = !name.IsEmpty();
    if (m_hasSettings) m_settingsTable.SetQualifier(name);
}

int Gui_List_Control::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    // The image lists are the control's to destroy, never the list view's.
    ModifyStyle(0, LVS_SHAREIMAGELISTS);
    // Both lists start with room for 16 images and grow by 16. They must exist before the settings
    // are loaded, because loadSettings ends by attaching them to the control.
    const UINT flags = ILC_COLOR | ILC_MASK;
    m_largeImages.Create(::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), flags, 16, 16);
    m_smallImages.Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), flags, 16, 16);
    if (m_hasSettings)
        loadSettings();
    else
        attachImageLists();
    m_dropTarget.Register(this);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | DesktopExtendedStyle());
    return 0;
}

void Gui_List_Control::OnDestroy() {
    // Revoked first, while the window handle that the registration is tied to still exists.
    m_dropTarget.Revoke();
    // The columns stay, so that their widths are saved.
    deleteAllItems(false);
    // Must come before the base handler and after the rows are freed; the widths are read from the
    // live window.
    saveSettings();
    CListCtrl::OnDestroy();
}

// freeRow runs for every row while the rows still exist, so an override can look up what a row
// holds before DeleteAllItems takes it away. The parent is told by a posted message, also when the
// list was already empty.
void Gui_List_Control::deleteAllItems(bool deleteColumns) {
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row) freeRow(row);
    DeleteAllItems();
    if (deleteColumns) {
        // The columns behind a deleted one move down, so deleting column 0 until that fails
        // removes them all.
        while (DeleteColumn(0)) {
        }
        // The count and the fits are indexed by column and must go together with the columns.
        m_columnCount = 0;
        m_fits.clear();
    }
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_GUI_LIST_CHANGED, 0, 0);
}

// The row is freed before it is deleted, because afterwards the same number means the next row.
bool Gui_List_Control::deleteItem(int row) {
    freeRow(row);
    return DeleteItem(row) != FALSE;
}

void Gui_List_Control::dragEnter() {}

DROPEFFECT Gui_List_Control::dragOver(int, COleDataObject*, DWORD) { return DROPEFFECT_NONE; }

DROPEFFECT Gui_List_Control::drop(int, COleDataObject*, DWORD, DROPEFFECT, DROPEFFECT, CPoint) { return DROPEFFECT_NONE; }

void Gui_List_Control::dragLeave() {}

void Gui_List_Control::refresh() {
    m_userScrolled = false;
    // The test keeps an empty list from asking for the range 0 to -1.
    if (GetItemCount() > 0) RedrawItems(0, GetItemCount() - 1);
    UpdateWindow();
}

bool Gui_List_Control::freeRow(int) { return true; }

void Gui_List_Control::loadSettings() {
    if (!m_hasSettings) return;
    // Starts from default settings, so nothing of an earlier load remains when the table is empty.
    m_settings = Gui_List_Control_Settings();
    if (m_settingsTable.GetCount() > 0) m_settings = *m_settingsTable.GetFirst();
    const int own = static_cast<int>(GetStyle() & LVS_TYPEMASK);
    int style = m_settings.getViewStyle();
    // IsViewStyle has to be asked first: isViewAllowed throws for a value outside the four styles.
    // A stored style that fails either test gives way to the window's own.
    if (!IsViewStyle(style) || !isViewAllowed(style)) style = own;
    setViewStyle(style);
    // A style that is not allowed leaves the window's own, with its image lists.
    attachImageLists();
}

void Gui_List_Control::saveSettings() {
    if (!m_hasSettings) return;
    storeColumnWidths();
    // A width fitted to the texts shown now is not the user's: the width it was fitted from is
    // kept, so that the next filling fits its own texts again.
    Gui_List_Control_Settings stored = m_settings;
    for (int column = 0; column < m_columnCount && column < static_cast<int>(m_fits.size()); ++column) {
        const Column_Fit& fit = m_fits[static_cast<size_t>(column)];
        // Say column 0 was fitted from 100 to 180. Still at 180, it is stored as 100; dragged by
        // the user to 150, it is stored as 150. Only the copy is changed, so the list on screen
        // keeps its widths.
        if (fit.fitted > 0 && stored.getColumnWidth(column) == fit.fitted) stored.setColumnWidth(column, fit.from);
    }
    // An existing record is overwritten and a new one inserted only into an empty table, so saving
    // again does not add records.
    if (m_settingsTable.GetCount() > 0) {
        m_settingsTable.GetFirst();
        m_settingsTable.Update(&stored);
    } else {
        m_settingsTable.Insert(&stored);
    }
}

void Gui_List_Control::storeColumnWidths() {
    // Only the report view shows columns with widths of their own; in another view the widths
    // recorded last are kept.
    if (!m_hWnd || getViewStyle() != LVS_REPORT) return;
    for (int column = 0; column < m_columnCount; ++column) m_settings.setColumnWidth(column, GetColumnWidth(column));
}

void Gui_List_Control::beginDrag(int, CPoint) {}

// The default procedure passes the message on towards the parent window. Without m_viewMenu it
// ends here.
void Gui_List_Control::contextMenu(CWnd* pWnd, CPoint point) {
    if (m_viewMenu)
        CWnd::DefWindowProc(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), MAKELPARAM(point.x, point.y));
}

void Gui_List_Control::deleteCommand() {}

// Stands in for a double click on the one selected row, with a point just inside its label at half
// height: a label at left 20, top 40, 16 high gives (21, 48). With no row or several selected
// nothing happens.
void Gui_List_Control::openSelected() {
    if (GetSelectedCount() != 1) return;
    const int row = GetNextItem(-1, LVNI_SELECTED);
    CRect rect;
    if (!GetItemRect(row, &rect, LVIR_LABEL)) return;
    doubleClick(0, rect.left + 1, rect.top + rect.Height() / 2);
}

void Gui_List_Control::doubleClick(UINT, int, int) {}

// The width is worked out from the characters asked for or, with none given, from the heading plus
// a small icon. A width already in the settings wins over it; otherwise the new one is recorded
// there.
int Gui_List_Control::insertColumn(int column, const CString& heading, int widthInChars, int format) {
    int first = 0;
    if (widthInChars > 0) {
        CClientDC dc(this);
        // A fresh device context holds the system font, so the control's font is selected for
        // measuring. If "Www" is 30 wide, a character counts as 10 and 12 characters give 120.
        CFont* font = GetFont();
        CFont* previous = font ? dc.SelectObject(font) : nullptr;
        first = dc.GetTextExtent("Www").cx / 3 * widthInChars;
        if (previous) dc.SelectObject(previous);
    } else {
        first = GetStringWidth(heading) + ::GetSystemMetrics(SM_CXSMICON);
    }
    // Keeps the unfitted width even when a stored width is used, because fitNames measures its
    // limits from it.
    if (column == 0) m_firstNameWidth = first;
    int width = m_settings.getColumnWidth(column);
    if (width <= 0) {
        width = first;
        m_settings.setColumnWidth(column, width);
    }
    const int inserted = InsertColumn(column, heading, format, width, column);
    // Counts only columns that were really inserted; the loops over the widths rely on this count.
    if (inserted != -1) ++m_columnCount;
    return inserted;
}

// Widens the name column and the icon spacing to the widest name, but to no more than three times
// their first size. Called after the rows are filled, since it measures their texts.
void Gui_List_Control::fitNames() {
    if (!m_hWnd) return;
    int widest = 0;
    for (int row = 0; row < GetItemCount(); ++row) widest = std::max(widest, GetStringWidth(GetItemText(row, 0)));
    // Besides the text: the small icon before it and the margins the control draws it within.
    const int margins = 2 * ::GetSystemMetrics(SM_CXEDGE) + 12;
    if (m_columnCount > 0 && m_firstNameWidth > 0) {
        const int shown = getViewStyle() == LVS_REPORT ? GetColumnWidth(0) : m_settings.getColumnWidth(0);
        const int fitted = m_fits.empty() ? 0 : m_fits[0].fitted;
        // A width that is neither the first one nor the last fitted one was chosen by the user and
        // is left alone.
        if (shown == m_firstNameWidth || (fitted > 0 && shown == fitted)) {
            const int wanted = widest + ::GetSystemMetrics(SM_CXSMICON) + margins;
            // With a first width of 100, a 16 wide icon and margins of 16: a name of 150 gives
            // 182, one of 400 is held at 300, one of 40 stays at 100.
            fitColumn(0, m_firstNameWidth, std::max(m_firstNameWidth, std::min(wanted, 3 * m_firstNameWidth)));
        }
    }
    // The icon view wraps a name within the icons' horizontal spacing.
    const DWORD spacing = static_cast<DWORD>(SendMessage(LVM_GETITEMSPACING, FALSE));
    // The first spacing is remembered once. Measuring from the current one would let the limit of
    // three times grow with each call.
    if (m_firstIconSpacing == 0) m_firstIconSpacing = LOWORD(spacing);
    if (m_firstIconSpacing > 0) {
        const int wanted = std::max(m_firstIconSpacing, std::min(widest + margins, 3 * m_firstIconSpacing));
        if (wanted != LOWORD(spacing)) {
            // Only the horizontal spacing changes; the vertical one, in the high word, is passed
            // back as it was.
            SendMessage(LVM_SETICONSPACING, 0, MAKELPARAM(wanted, HIWORD(spacing)));
            if (getViewStyle() == LVS_ICON) SendMessage(LVM_ARRANGE, LVA_DEFAULT);
        }
    }
}

// Records both the fitted width and the width it came from, which saveSettings needs to tell a fit
// from the user's choice. Outside the report view only the settings change, and setViewStyle
// applies them on the way back.
void Gui_List_Control::fitColumn(int column, int from, int width) {
    if (column < 0 || column >= m_columnCount || width <= 0) return;
    if (m_fits.size() <= static_cast<size_t>(column)) m_fits.resize(static_cast<size_t>(column) + 1);
    m_fits[static_cast<size_t>(column)] = Column_Fit{from, width};
    m_settings.setColumnWidth(column, width);
    if (m_hWnd && getViewStyle() == LVS_REPORT) SetColumnWidth(column, width);
}

// If the string cannot be loaded the heading stays empty, and without a width in characters the
// column is just a small icon wide.
int Gui_List_Control::insertColumn(int column, UINT headingId, int widthInChars, int format) {
    CString heading;
    heading.LoadString(headingId);
    return insertColumn(column, heading, widthInChars, format);
}

bool Gui_List_Control::setSubItemText(const CString& text, int row, int column) {
    return SetItemText(row, column, text) != FALSE;
}

// The search begins behind row start, so -1 includes row 0. With partial, a row that merely begins
// with the text matches too; -1 means none was found.
int Gui_List_Control::findItem(const CString& text, int start, bool partial) const {
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING | (partial ? LVFI_PARTIAL : 0);
    find.psz = text;
    return FindItem(&find, start);
}

void Gui_List_Control::selectRow(int row) {
    // -1 stands for the last row. In an empty list it stays -1 and the range test below ends the
    // call.
    if (row == -1) row = GetItemCount() - 1;
    if (row < 0 || row >= GetItemCount()) return;
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(row, FALSE);
}

bool Gui_List_Control::findAndSelect(const CString& text) {
    const int row = findItem(text);
    if (row == -1) return false;
    selectRow(row);
    return true;
}

void Gui_List_Control::sort(int column, bool ascending) {
    // Direction in the low word, column in the high word: column 2 ascending is 0x00020001.
    const LPARAM sortParameter = MAKELPARAM(ascending ? 1 : 0, column);
    // A comparison of the list's own gets the rows' real item data. It runs under the same lock,
    // so it too waits for a sort by text elsewhere in the process.
    if (m_comparison) {
        Osc_Lock lock(TheSortSession().lock);
        SortItems(m_comparison, static_cast<DWORD_PTR>(sortParameter));
    } else {
        sortByText(sortParameter);
    }
    // Remembered for resort and for OnColumnClick, which reverses the direction on the same
    // column.
    m_settings.setAscending(ascending);
    m_settings.setSortColumn(column);
}

// Replaces each row's item data by its row number, sorts, and puts the real data back by that
// number. Rows "b" and "a" with data 10 and 20 become 0 and 1; sorted ascending, row 0 holds 1 and
// gets 20 back. Until the last loop ends, nothing may use the item data as the list's own.
void Gui_List_Control::sortByText(LPARAM sortParameter) {
    const int column = HIWORD(sortParameter);
    const int count = GetItemCount();
    Sort_Texts texts;
    std::vector<DWORD_PTR> itemData;
    texts.texts.reserve(static_cast<size_t>(count));
    itemData.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) {
        texts.texts.push_back(GetItemText(row, column));
        // The real value has to be saved before the next line overwrites it.
        itemData.push_back(GetItemData(row));
        SetItemData(row, static_cast<DWORD_PTR>(row));
    }
    {
        Sort_Session& session = TheSortSession();
        Osc_Lock lock(session.lock);
        session.texts = &texts;
        SortItems(&CompareTexts, static_cast<DWORD_PTR>(sortParameter));
        // Cleared while the lock is still held, so no other sort can find a pointer to these
        // texts.
        session.texts = nullptr;
    }
    // Every row gets its own item data back.
    for (int row = 0; row < count; ++row) {
        const DWORD_PTR index = GetItemData(row);
        if (index < itemData.size()) SetItemData(row, itemData[index]);
    }
}

// A negative sort column means the list has no sort order to restore.
void Gui_List_Control::resort() {
    if (m_settings.getSortColumn() >= 0) sort(m_settings.getSortColumn(), m_settings.isAscending());
}

// The window's style counts once there is a window; before that, the recorded one.
int Gui_List_Control::getViewStyle() const { return m_hWnd ? static_cast<int>(GetStyle() & LVS_TYPEMASK) : m_settings.getViewStyle(); }

// Returns the style recorded before the call, also when the new one is refused and nothing
// changes.
int Gui_List_Control::setViewStyle(int style) {
    const int previous = m_settings.getViewStyle();
    if (!IsViewStyle(style) || !isViewAllowed(style)) return previous;
    // The widths must be read before the style changes, as they cannot be read in another view.
    if (getViewStyle() == LVS_REPORT && m_columnCount > 0) storeColumnWidths();
    DWORD bits = LVS_SHAREIMAGELISTS;
    switch (style) {
    case LVS_ICON: bits |= LVS_ICON | LVS_AUTOARRANGE; break;
    case LVS_SMALLICON: bits |= LVS_SMALLICON | LVS_AUTOARRANGE; break;
    case LVS_LIST: bits |= LVS_LIST; break;
    default: bits |= LVS_REPORT; break;
    }
    // Only the view type and auto-arrange bits are cleared, so the window's other styles survive.
    // The result is false when the list was already in that view, and no repaint is needed.
    const bool changed = ModifyStyle(LVS_TYPEMASK | LVS_AUTOARRANGE, bits) != FALSE;
    m_settings.setViewStyle(style);
    // Which list serves as the normal one depends on the style just set.
    attachImageLists();
    // Back in report view the columns take the widths they had.
    if (style == LVS_REPORT)
        for (int column = 0; column < m_columnCount; ++column)
            if (m_settings.getColumnWidth(column) > 0) SetColumnWidth(column, m_settings.getColumnWidth(column));
    if (changed) {
        // The control lays its rows out in the new view but does not paint itself anew: what
        // the old view drew (large icons, the header's strip) would stay until something else
        // covered it. The whole list is painted in its new view.
        Invalidate();
    }
    return previous;
}

void Gui_List_Control::attachImageLists() {
    if (!m_hWnd) return;
    const int style = static_cast<int>(GetStyle() & LVS_TYPEMASK);
    // Only the icon view shows large images; for the other views the small list fills both places.
    SetImageList(style == LVS_ICON ? &m_largeImages : &m_smallImages, LVSIL_NORMAL);
    SetImageList(&m_smallImages, LVSIL_SMALL);
}

// A value that is no view style throws Exc_Object_Not_Found, as it would index outside
// m_viewAllowed.
void Gui_List_Control::setViewAllowed(int style, bool allowed) {
    if (!IsViewStyle(style)) EXC_THROW(new Exc_Object_Not_Found);
    m_viewAllowed[static_cast<size_t>(style)] = allowed;
}

bool Gui_List_Control::isViewAllowed(int style) const {
    if (!IsViewStyle(style)) EXC_THROW(new Exc_Object_Not_Found);
    return m_viewAllowed[static_cast<size_t>(style)];
}

int Gui_List_Control::allowedViewCount() const {
    int count = 0;
    for (bool allowed : m_viewAllowed) count += allowed ? 1 : 0;
    return count;
}

int Gui_List_Control::viewEntryStyle(int entry) {
    if (entry < 0 || entry > 3) EXC_THROW(new Exc_Out_Of_Range(0, 3, entry));
    return kViewEntries[entry].style;
}

void Gui_List_Control::appendViewMenu(CMenu* menu) const {
    // With fewer than two views there is nothing to choose, so the menu stays as it was.
    if (!menu || allowedViewCount() < 2) return;
    CMenu views;
    views.CreatePopupMenu();
    const int current = m_hWnd ? static_cast<int>(GetStyle() & LVS_TYPEMASK) : m_settings.getViewStyle();
    for (const View_Entry& entry : kViewEntries) {
        if (!isViewAllowed(entry.style)) continue;
        CString caption;
        caption.LoadString(entry.caption);
        views.AppendMenu(MF_STRING | (entry.style == current ? MF_CHECKED : MF_UNCHECKED), entry.command, caption);
    }
    // A separator only when something stands above it.
    if (menu->GetMenuItemCount() > 0) menu->AppendMenu(MF_SEPARATOR);
    CString title;
    title.LoadString(IDS_GUI_VIEW_MENU);
    // Detach hands the submenu to the menu, which destroys it with itself. Without it, views would
    // destroy the submenu on return.
    menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(views.Detach()), title);
}

void Gui_List_Control::setReadOnly(bool readOnly, bool greyed) {
    // Read-only and greyed takes the dialog face colour, not greyed restores the window colours,
    // and greyed without read-only leaves the colours alone.
    if (readOnly && greyed) {
        const COLORREF face = ::GetSysColor(COLOR_3DFACE);
        SetBkColor(face);
        SetTextBkColor(face);
        // Text in the colour of the new background could not be read. Grey text is tried first; if
        // that matches the face too, black is used, or the window colour on a black face.
        if (::GetSysColor(COLOR_WINDOWTEXT) == face) {
            COLORREF text = ::GetSysColor(COLOR_GRAYTEXT);
            if (text == face) text = face == RGB(0, 0, 0) ? ::GetSysColor(COLOR_WINDOW) : RGB(0, 0, 0);
            SetTextColor(text);
        }
    } else if (!greyed) {
        SetBkColor(::GetSysColor(COLOR_WINDOW));
        SetTextBkColor(::GetSysColor(COLOR_WINDOW));
        SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    }
    m_readOnly = readOnly;
    Invalidate();
}

bool Gui_List_Control::canInvertSelection() { return m_hWnd && GetItemCount() > 0; }

bool Gui_List_Control::canSelectAll() { return m_hWnd && GetItemCount() > 0; }

void Gui_List_Control::invertSelection() {
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row)
        SetItemState(row, (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
}

// Row -1 applies the state to all rows in one call.
void Gui_List_Control::selectAll() { SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED); }

// ---- Messages ---------------------------------------------------------------------------------

void Gui_List_Control::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_readOnly) return;
    const bool plain = (nFlags & (MK_SHIFT | MK_CONTROL)) == 0;
    // One-click activation: DragDetect waits until the button is released or the mouse has moved
    // far enough for a drag. A plain click is then sent as a double click, while a drag goes on to
    // normal handling. It needs screen coordinates, hence the conversion.
    if (plain && (GetExtendedStyle() & LVS_EX_ONECLICKACTIVATE)) {
        POINT screen = point;
        ClientToScreen(&screen);
        if (!::DragDetect(m_hWnd, screen)) {
            SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(point.x, point.y));
            return;
        }
    }
    // Runs before the row is picked, because the control clears the selection on a click beside
    // the rows.
    CListCtrl::OnLButtonDown(nFlags, point);
    if (plain && getViewStyle() == LVS_REPORT) {
        // A click right of the last column still picks the row at its height.
        const int row = HitTest(CPoint(2, point.y));
        if (row != -1) SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

void Gui_List_Control::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_readOnly) return;
    doubleClick(nFlags, point.x, point.y);
    CListCtrl::OnLButtonDblClk(nFlags, point);
}

// Enter, Delete and F5 are used up here and do not reach the control.
void Gui_List_Control::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    switch (nChar) {
    case VK_RETURN: openSelected(); return;
    case VK_DELETE: deleteCommand(); return;
    case VK_F5:
        m_userScrolled = false;
        refresh();
        return;
    case VK_END:
        // Ctrl+End counts as going back to the end of the list, so the scroll mark is dropped; the
        // key still goes on to the control, which moves there.
        if (::GetKeyState(VK_CONTROL) < 0) m_userScrolled = false;
        break;
    default: break;
    }
    CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void Gui_List_Control::OnContextMenu(CWnd* pWnd, CPoint point) { contextMenu(pWnd, point); }

// Gives the keyboard a row to start from when none is selected: the selection mark if it is still
// a valid row, otherwise the last row.
void Gui_List_Control::OnSetFocus(CWnd* pOldWnd) {
    CListCtrl::OnSetFocus(pOldWnd);
    const int count = GetItemCount();
    if (GetSelectedCount() > 0 || count == 0) return;
    int row = GetSelectionMark();
    if (row < 0 || row >= count) row = count - 1;
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void Gui_List_Control::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // Marks that the user moved the view; refresh and Ctrl+End take the mark away.
    m_userScrolled = true;
    CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
}

void Gui_List_Control::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    m_userScrolled = true;
    CListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

void Gui_List_Control::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
    const int column = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem;
    // A click on the sorted column reverses it, and another column starts ascending: after column
    // 1 ascending, clicking 1 gives descending, clicking 2 gives ascending.
    const bool ascending = column == m_settings.getSortColumn() ? !m_settings.isAscending() : true;
    sort(column, ascending);
    *pResult = 0;
}

void Gui_List_Control::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
    const NMLISTVIEW* notice = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // Both drag notifications arrive here; the button is passed on as 1 for left and 2 for right.
    beginDrag(notice->hdr.code == LVN_BEGINRDRAG ? 2 : 1, notice->ptAction);
    *pResult = 0;
}

// The message map lets only the ids of its range through. The id two past the first picks entry 2,
// the list view; a view that is not allowed is refused by setViewStyle.
void Gui_List_Control::OnViewCommand(UINT nID) { setViewStyle(kViewEntries[nID - ID_GUI_VIEW_LARGE_ICONS].style); }

void Gui_List_Control::OnDeleteCommand() { deleteCommand(); }
