/*
 * Keeps a record list filling the room under the caption and toolbar, and turns commands and
 * double clicks into calls on that list or on methods a derived bar overrides. Creation makes the
 * toolbar first, then the list and the optional status bar. From then on a size message runs
 * through layoutList, which works out m_listRect, and placeList, which moves the windows there.
 * Commands and their state queries go to the bar's handlers first and then to the list. Outside
 * creation, the methods that use the list test its m_hWnd first, as they can be called while it
 * has no window.
 */
#include "classes/win32/gui/bars/gui_file_management_bar.h"

#include <algorithm>
#include <typeinfo>

IMPLEMENT_DYNAMIC(Gui_File_Management_Bar, Gui_ToolBar_ControlBar)

BEGIN_MESSAGE_MAP(Gui_File_Management_Bar, Gui_ToolBar_ControlBar)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_COMMAND(ID_GUI_BAR_UP_ONE_LEVEL, OnUpOneLevel)
    ON_UPDATE_COMMAND_UI(ID_GUI_BAR_UP_ONE_LEVEL, OnUpdateUpOneLevel)
    ON_COMMAND_RANGE(ID_GUI_BAR_LIST_VIEW, ID_GUI_BAR_DETAILS_VIEW, OnViewStyle)
    ON_COMMAND_RANGE(ID_GUI_BAR_LARGE_ICONS_VIEW, ID_GUI_BAR_SMALL_ICONS_VIEW, OnViewStyle)
    ON_UPDATE_COMMAND_UI_RANGE(ID_GUI_BAR_LIST_VIEW, ID_GUI_BAR_DETAILS_VIEW, OnUpdateViewStyle)
    ON_UPDATE_COMMAND_UI_RANGE(ID_GUI_BAR_LARGE_ICONS_VIEW, ID_GUI_BAR_SMALL_ICONS_VIEW, OnUpdateViewStyle)
    ON_MESSAGE(WM_GUI_LIST_CHANGED, OnListChangedMessage)
END_MESSAGE_MAP()

namespace {

// The list's style: a child with a border, report view by default, icons arranged, rows
// shown selected without the focus.
constexpr DWORD kListStyle = 0x52820148;
constexpr DWORD kStatusBarStyle = 0x50008200;

// The list view style of a view command; -1 for another command.
int ViewStyleOf(UINT id) {
    // LVS_ICON is 0, so "no view" has to be -1, and a caller must test for >= 0 rather than for
    // non-zero.
    switch (id) {
    case ID_GUI_BAR_LARGE_ICONS_VIEW: return LVS_ICON;
    case ID_GUI_BAR_SMALL_ICONS_VIEW: return LVS_SMALLICON;
    case ID_GUI_BAR_LIST_VIEW: return LVS_LIST;
    case ID_GUI_BAR_DETAILS_VIEW: return LVS_REPORT;
    default: return -1;
    }
}

}  // namespace

Gui_File_Management_Bar::Gui_File_Management_Bar(bool withStatusBar) : m_withStatusBar(withStatusBar) {}

Gui_File_Management_Bar::~Gui_File_Management_Bar() {
    // The children go before the bar's window does.
    if (m_statusBar.m_hWnd) m_statusBar.DestroyWindow();
    if (m_list.m_hWnd) m_list.DestroyWindow();
}

// True by default, which keeps "Up One Level" greyed until a derived bar overrides it.
bool Gui_File_Management_Bar::isAtTop() { return true; }

void Gui_File_Management_Bar::openItem(int) {}

void Gui_File_Management_Bar::upOneLevel() {}

void Gui_File_Management_Bar::onListChanged() {}

// The base goes first because it makes m_toolBar, which the image loading below needs. Returning
// -1 makes the creation of the window fail.
int Gui_File_Management_Bar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_ToolBar_ControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_list.Create(kListStyle, CRect(0, 0, 100, 100), this, ID_GUI_BAR_LIST)) return -1;
    // SWP_FRAMECHANGED makes Windows work out the list's frame again, so that the new edge takes
    // effect at once.
    m_list.ModifyStyleEx(0, WS_EX_STATICEDGE, SWP_FRAMECHANGED);
    if (m_dwExStyle & EXBS_CONTEXTMENU) m_list.setViewMenu(true);
    if (m_withStatusBar && !m_statusBar.Create(this, kStatusBarStyle, ID_GUI_BAR_STATUS)) return -1;
    if (m_toolBar && m_toolBar->addBitmap(GUI_BAR_IMAGE_COUNT, IDB_GUI_BAR_TOOLBAR) < 0) return -1;
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    return 0;
}

BOOL Gui_File_Management_Bar::OnEraseBkgnd(CDC* pDC) {
    CRect clip;
    pDC->GetClipBox(&clip);
    pDC->FillSolidRect(&clip, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void Gui_File_Management_Bar::OnSize(UINT nType, int cx, int cy) {
    // The base may move the toolbar, and layoutList measures from the toolbar's bottom edge, so
    // the list has to be laid out afterwards.
    Gui_ToolBar_ControlBar::OnSize(nType, cx, cy);
    layoutList();
}

// The list starts 3 pixels below the lower of caption and toolbar: with a caption ending at 18 and
// a toolbar ending at 24 it begins at 27. This replaces the inset top, so the frame inset counts
// only at the sides and the bottom.
void Gui_File_Management_Bar::layoutList() {
    if (!m_list.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    CRect rect(0, 0, client.Width(), client.Height());
    rect.DeflateRect(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    int top = getCaptionRect().bottom;
    if (m_toolBar && m_toolBar->m_hWnd) {
        CRect toolBar;
        m_toolBar->GetWindowRect(&toolBar);
        ScreenToClient(&toolBar);
        top = std::max(top, static_cast<int>(toolBar.bottom));
    }
    rect.top = top + 3;
    // The status bar may reach 3 pixels into the bottom inset. With a client height of 200, a
    // frame of 4 and a status bar 20 high, the list ends at 196 - 17 = 179 and the status bar
    // takes 179 to 199.
    if (m_withStatusBar && m_statusBar.m_hWnd) rect.bottom -= statusBarHeight() - 3;
    // When the bar is too low for its contents, the list gets height 0 instead of a negative one.
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    m_listRect = rect;
    placeList();
}

int Gui_File_Management_Bar::statusBarHeight() {
    // Made without a size: until it was placed once, the height one line of its font needs.
    CRect status;
    // Screen coordinates will do, as only the height is used.
    m_statusBar.GetWindowRect(&status);
    return std::max(static_cast<int>(status.Height()), static_cast<int>(m_statusBar.CalcFixedLayout(FALSE, TRUE).cy));
}

void Gui_File_Management_Bar::placeList() {
    if (!m_list.m_hWnd) return;
    const CRect& rect = m_listRect;
    // SWP_NOREDRAW leaves the moved list unpainted, which is why a full Invalidate follows.
    m_list.SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                        SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    m_list.Invalidate();
    if (m_withStatusBar && m_statusBar.m_hWnd)
        m_statusBar.SetWindowPos(nullptr, rect.left, rect.bottom, rect.Width(), statusBarHeight(),
                                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Commands -----------------------------------------------------------------------------------

void Gui_File_Management_Bar::OnUpOneLevel() { upOneLevel(); }

void Gui_File_Management_Bar::OnUpdateUpOneLevel(CCmdUI* pCmdUI) { pCmdUI->Enable(!isAtTop()); }

void Gui_File_Management_Bar::OnViewStyle(UINT nID) {
    const int style = ViewStyleOf(nID);
    // An id that is none of the four views gives -1 and leaves the list as it is.
    if (style >= 0 && m_list.m_hWnd) m_list.setViewStyle(style);
}

void Gui_File_Management_Bar::OnUpdateViewStyle(CCmdUI* pCmdUI) {
    // The mark follows the list's present style, not a remembered command, so it stays right when
    // the style is changed by other means.
    pCmdUI->SetRadio(m_list.m_hWnd && m_list.getViewStyle() == ViewStyleOf(pCmdUI->m_nID));
}

LRESULT Gui_File_Management_Bar::OnListChangedMessage(WPARAM, LPARAM) {
    onListChanged();
    return 0;
}

BOOL Gui_File_Management_Bar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The list is offered only what the bar left unhandled. State queries take this way too, so
    // the list can enable the entries for its own commands.
    if (Gui_ToolBar_ControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_list.m_hWnd && m_list.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL Gui_File_Management_Bar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == ID_GUI_BAR_LIST && header->code == static_cast<UINT>(NM_DBLCLK) && m_list.m_hWnd) {
        // Where the click was, as the list sees it.
        const DWORD position = ::GetMessagePos();
        // The halves are signed: on a monitor left of the primary one, x = -10 arrives as 0xFFF6
        // and would read as 65526 without the cast to short.
        CPoint point(static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)));
        m_list.ScreenToClient(&point);
        const int row = m_list.HitTest(point);
        // A double click beside the rows gives a negative row and opens nothing. The notification
        // goes on to the base in either case.
        if (row >= 0) openItem(row);
    }
    return Gui_ToolBar_ControlBar::OnNotify(wParam, lParam, pResult);
}

// ---- Toolbar, tips and menus --------------------------------------------------------------------

void Gui_File_Management_Bar::addViewButtons(UINT flags) {
    // The buttons go straight into the toolbar control, so its window must exist; a call before
    // that adds nothing.
    if (!m_toolBar || !m_toolBar->m_hWnd) return;
    static const struct {
        UINT flag;
        int image;
        UINT id;
    } kButtons[] = {{GUI_BAR_VIEW_LARGE_ICONS, GUI_BAR_IMAGE_LARGE_ICONS, ID_GUI_BAR_LARGE_ICONS_VIEW},
                    {GUI_BAR_VIEW_SMALL_ICONS, GUI_BAR_IMAGE_SMALL_ICONS, ID_GUI_BAR_SMALL_ICONS_VIEW},
                    {GUI_BAR_VIEW_LIST, GUI_BAR_IMAGE_LIST, ID_GUI_BAR_LIST_VIEW},
                    {GUI_BAR_VIEW_DETAILS, GUI_BAR_IMAGE_DETAILS, ID_GUI_BAR_DETAILS_VIEW}};
    int at = 0;
    for (const auto& b : kButtons) {
        if (!(flags & b.flag)) continue;
        TBBUTTON button = {};
        button.iBitmap = b.image;
        button.idCommand = static_cast<int>(b.id);
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = TBSTYLE_CHECKGROUP;
        // The place moves on only after a successful insertion, so skipped or refused buttons
        // leave no gap: with just the list and details flags they land at 0 and 1, ahead of the
        // buttons already there.
        if (m_toolBar->insertButton(at, &button)) ++at;
    }
}

int Gui_File_Management_Bar::getSelectedCount() {
    return m_list.m_hWnd ? static_cast<int>(m_list.SendMessage(LVM_GETSELECTEDCOUNT)) : 0;
}

void Gui_File_Management_Bar::selectRow(int row) {
    if (!m_list.m_hWnd) return;
    m_list.selectRow(row);
    m_list.SetFocus();
}

void Gui_File_Management_Bar::selectRecord(const Gfc_Contained& record) {
    if (!m_list.m_hWnd) return;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const Gfc_Contained* shown = m_list.getRecord(row);
        // The exact type is checked first, so Compare is only called between records of the same
        // class. The first equal row wins.
        if (shown && typeid(*shown) == typeid(record) && shown->Compare(record) == 0) {
            m_list.selectRow(row);
            break;
        }
    }
    // The focus moves to the list even when no row matched.
    m_list.SetFocus();
}

bool Gui_File_Management_Bar::getToolTipText(UINT id, NMHDR* header) {
    UINT text = 0;
    switch (id) {
    case ID_GUI_BAR_UP_ONE_LEVEL: text = IDS_GUI_BAR_UP_ONE_LEVEL; break;
    case ID_GUI_BAR_LIST_VIEW: text = IDS_GUI_BAR_LIST_VIEW; break;
    case ID_GUI_BAR_DETAILS_VIEW: text = IDS_GUI_BAR_DETAILS_VIEW; break;
    case ID_GUI_BAR_LARGE_ICONS_VIEW: text = IDS_GUI_BAR_LARGE_ICONS; break;
    case ID_GUI_BAR_SMALL_ICONS_VIEW: text = IDS_GUI_BAR_SMALL_ICONS; break;
    // False tells OnNotify that the tip is not ours, and the request goes on to the base class.
    default: return false;
    }
    // The tip's text is the string resource: the tooltip loads it itself.
    if (header->code == TTN_NEEDTEXTW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        info->hinst = AfxGetResourceHandle();
        info->lpszText = MAKEINTRESOURCEW(text);
    } else {
        // Every code but TTN_NEEDTEXTW lands here, so a caller must pass tip requests only, as
        // OnNotify does.
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        info->hinst = AfxGetResourceHandle();
        info->lpszText = MAKEINTRESOURCEA(text);
    }
    return true;
}

void Gui_File_Management_Bar::OnContextMenuHook(CMenu* pMenu) {
    if (!m_list.m_hWnd || !pMenu) return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect list;
    m_list.GetWindowRect(&list);
    // The cursor's present position decides, not the point given to onContextMenu; elsewhere the
    // menu is left as it came.
    if (list.PtInRect(cursor)) m_list.fillMenu(pMenu, false);
}

void Gui_File_Management_Bar::onContextMenu(CWnd*, CPoint point) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    OnContextMenuHook(&menu);
    // Nothing pops up if the hook added no entry. The bar owns the menu, so a chosen command
    // passes through OnCmdMsg and can reach the list.
    if (menu.GetMenuItemCount() > 0) menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}
