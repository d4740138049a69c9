/*
 * Builds the frame window that lists an event table, docks its bars and routes its menu commands.
 * Open stores the setup in the frame before the window exists, because creating the window runs
 * OnCreate, which reads it to decide which bars to make. Once the view is there, Open hands it the
 * table and prepares the list. The toggle commands share one lookup from command to bar, so a bar
 * that was not made gives a disabled menu item. Folder requests from other threads arrive as a
 * posted message carrying a heap string and end in showFolder on the window's thread.
 */
#include "eventlog/aps_event_mainframe.h"

#include <afxole.h>
#include <afxpriv.h>

#include <memory>

#include "classes/base/exc_base.h"
#include "classes/win32/gui/bars/gui_container_item_management_view.h"
#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "classes/win32/gui/bars/gui_explorer_bar.h"
#include "classes/win32/services/bse_shell_object.h"
#include "eventlog/aps_event_columns.h"
#include "events/aps_event_container.h"

IMPLEMENT_DYNCREATE(Aps_Event_MainFrame, Gui_MainFrame)

BEGIN_MESSAGE_MAP(Aps_Event_MainFrame, Gui_MainFrame)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_COMMAND_RANGE(Aps_Event_MainFrame::kCmdToggleFolderBar, Aps_Event_MainFrame::kCmdToggleFolderBar, OnToggleBar)
    ON_COMMAND_RANGE(Aps_Event_MainFrame::kCmdToggleFirstToolBar, Aps_Event_MainFrame::kCmdToggleFirstToolBar, OnToggleBar)
    ON_COMMAND_RANGE(Aps_Event_MainFrame::kCmdToggleSecondToolBar, Aps_Event_MainFrame::kCmdToggleSecondToolBar, OnToggleBar)
    ON_UPDATE_COMMAND_UI(Aps_Event_MainFrame::kCmdToggleFolderBar, OnUpdateToggleBar)
    ON_UPDATE_COMMAND_UI(Aps_Event_MainFrame::kCmdToggleFirstToolBar, OnUpdateToggleBar)
    ON_UPDATE_COMMAND_UI(Aps_Event_MainFrame::kCmdToggleSecondToolBar, OnUpdateToggleBar)
    ON_COMMAND(Aps_Event_MainFrame::kCmdFocusFolderBar, OnFocusFolderBar)
    ON_UPDATE_COMMAND_UI(Aps_Event_MainFrame::kCmdFocusFolderBar, OnUpdateFocusFolderBar)
    ON_COMMAND(Aps_Event_MainFrame::kCmdFocusList, OnFocusList)
    ON_MESSAGE(Aps_Event_MainFrame::kShowFolderMessage, OnShowFolderMessage)
END_MESSAGE_MAP()

namespace {

bool RegisterClassOnce(HICON icon) {
    WNDCLASSA existing = {};
    // A class name can be registered once per module, so a later Open in the same process stops
    // here, and the icon of the first call stays in use.
    if (::GetClassInfoA(AfxGetInstanceHandle(), Aps_Event_MainFrame::kWindowClass, &existing)) return true;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // The creation hook puts the class library's procedure in front of this one.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = icon;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // The system expects a color index plus one in place of a brush, so that index 0 is not taken
    // for "no brush".
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = Aps_Event_MainFrame::kWindowClass;
    return AfxRegisterClass(&wc) != FALSE;
}

CString LoadText(UINT id) {
    CString text;
    // Id 0 means no text was asked for; the result is then empty, as it is for a string that
    // cannot be loaded.
    if (id) text.LoadString(id);
    return text;
}

bool MakeToolBar(Gui_ToolBar& bar, CFrameWnd* frame, UINT id, int resource) {
    // Visible child at the top, with tool tips, fly-by texts and a dynamic size.
    if (!bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, id)) return false;
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    if (!bar.LoadToolBar(static_cast<UINT>(resource))) return false;
    // The bar's title is the string that has the same number as its toolbar resource.
    bar.SetWindowText(LoadText(static_cast<UINT>(resource)));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    return true;
}

// A folder as the shell names it: without a trailing backslash, except a drive's root.
CString ShellFolder(const CString& folder) {
    // "C:\docs\" becomes "C:\docs", while "C:\" has three characters and stops the loop: "C:"
    // alone would mean the current directory of that drive.
    CString path = folder;
    while (path.GetLength() > 3 && path.Right(1) == "\\") path = path.Left(path.GetLength() - 1);
    return path;
}

}  // namespace

Aps_Event_MainFrame::Aps_Event_MainFrame() : Gui_MainFrame(true) {}

Aps_Event_MainFrame* Aps_Event_MainFrame::Open(Aps_Event_Container* table, const CString& title, HICON icon,
                                               const Setup& setup) {
    // The lists take and give files by drag and drop: OLE runs on the window's thread.
    if (!table || !AfxOleInit() || !RegisterClassOnce(icon)) return nullptr;
    auto* frame = new Aps_Event_MainFrame;
    frame->m_setup = setup;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(Gui_Container_Item_Management_View);
    // An id whose string is missing gives an empty text here; the caller's title then takes its
    // place, both at creation and when the title is set again below.
    const CString windowTitle = setup.titleId ? LoadText(setup.titleId) : title;
    // The title is the window's own: no document name is added to it.
    if (!frame->Create(nullptr, windowTitle.IsEmpty() ? title : windowTitle, WS_OVERLAPPEDWINDOW,
                       rectDefault, nullptr, setup.frameId ? MAKEINTRESOURCE(setup.frameId) : nullptr, 0, &context)) {
        // A frame whose window failed deletes itself when it has one; one that never had a
        // window is ours to delete.
        if (!frame->m_hWnd) delete frame;
        return nullptr;
    }
    AfxGetThread()->m_pMainWnd = frame;
    // Views normally get their first update from a document template or from LoadFrame. The frame
    // is made with Create directly, so the message is sent by hand.
    frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    auto* view = DYNAMIC_DOWNCAST(Gui_Container_Item_Management_View, frame->getEventView());
    if (!view) {
        // Destroying the window also deletes the frame, as frame windows free themselves after
        // their last message; a delete here would be a second one.
        frame->DestroyWindow();
        return nullptr;
    }
    frame->SetActiveView(view);
    frame->restoreWindowPlacement(kPlacementName);
    frame->SetWindowText(windowTitle.IsEmpty() ? title : windowTitle);
    view->initialize(table);
    Gui_File_Management_Bar& bar = view->getBar();
    if (setup.captionId) bar.setCaption(setup.captionId);
    bar.enableCaptionHotTrack(false);
    Gui_Container_List_Control* list = view->getContainerListControl();
    for (int style : {LVS_ICON, LVS_SMALLICON, LVS_LIST}) list->setViewAllowed(style, false);
    list->setViewStyle(LVS_REPORT);
    // The fitting measures the texts of the rows, so it comes after the view has its table and the
    // list is in report style, the one style with columns.
    Aps_FitEventColumns(*list);
    if (list->GetItemCount() > 0) list->selectRow(-1);
    // The restored placement may already have shown the window, for instance maximized; showing it
    // as normal again would undo that.
    if (!frame->IsWindowVisible()) frame->ShowWindow(SW_SHOWNORMAL);
    frame->SetForegroundWindow();
    return frame;
}

Gui_Container_View* Aps_Event_MainFrame::getEventView() const {
    // The view is looked up by its pane id at each call and not stored, so the result is null when
    // the pane is missing or holds another class.
    return DYNAMIC_DOWNCAST(Gui_Container_View, GetDlgItem(AFX_IDW_PANE_FIRST));
}

Gui_Container_List_Control* Aps_Event_MainFrame::getEventList() const {
    Gui_Container_View* view = getEventView();
    return view ? view->getContainerListControl() : nullptr;
}

BOOL Aps_Event_MainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!Gui_MainFrame::PreCreateWindow(cs)) return FALSE;
    // Set after the base call, so that it replaces whatever class the base chose. Open must have
    // registered this name before, or the window cannot be created.
    cs.lpszClass = kWindowClass;
    return TRUE;
}

// Each -1 makes the creation of the window fail, and Open then sees Create return false. The bars
// are made first, then docked in default places, then moved to the layout that was kept.
int Aps_Event_MainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_MainFrame::OnCreate(lpCreateStruct) == -1) return -1;
    // A single separator gives the status bar one pane, the one for menu help and messages.
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 1)) return -1;
    // With -1 the bar object exists but gets no window, which is what the m_hWnd tests below and
    // in barOfCommand look for.
    if (m_setup.firstToolBarId != -1 && !MakeToolBar(m_firstToolBar, this, kFirstToolBarId, m_setup.firstToolBarId))
        return -1;
    if (m_setup.secondToolBarId != -1 &&
        !MakeToolBar(m_secondToolBar, this, kSecondToolBarId, m_setup.secondToolBarId))
        return -1;
    if (m_setup.createFolderBar) {
        auto bar = std::make_unique<Gui_Explorer_Bar>(true);
        if (!bar->create(this, LoadText(m_setup.folderBarId), WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC,
                         0, kFolderBarId, kPlacementName, ShellFolder(m_setup.folder), m_setup.folderFlag))
            return -1;
        // Until create has succeeded, an early return deletes the bar; from here on it belongs to
        // its window.
        m_folderBar = bar.release();
        if (m_setup.folderBarId) m_folderBar->setCaption(m_setup.folderBarId);
        m_folderBar->EnableDocking(CBRS_ALIGN_ANY);
    }
    EnableDocking(CBRS_ALIGN_ANY);
    if (m_firstToolBar.m_hWnd) DockControlBarEx(&m_firstToolBar, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 150);
    if (m_secondToolBar.m_hWnd) DockControlBarEx(&m_secondToolBar, AFX_IDW_DOCKBAR_TOP, 1, 0, 1.0f, 150);
    if (m_folderBar) DockControlBarEx(m_folderBar, AFX_IDW_DOCKBAR_TOP, 0, 1, 1.0f, getDefaultPaneHeight());
    // Comes last: a kept layout can only arrange bars that exist, and it has to override the
    // default places set just above.
    loadDockState(kPlacementName);
    return 0;
}

void Aps_Event_MainFrame::OnClose() {
    // Both are stored before the base handler, which can destroy the window and with it the
    // placement and the bars to be read.
    saveWindowPlacement(kPlacementName);
    saveDockState(kPlacementName);
    Gui_MainFrame::OnClose();
}

// ---- Bars ---------------------------------------------------------------------------------------------

CControlBar* Aps_Event_MainFrame::barOfCommand(UINT nID) {
    switch (nID) {
    case kCmdToggleFolderBar: return m_folderBar;
    // The toolbars are members, so their addresses are never null; the window handle tells whether
    // the setup asked for the bar.
    case kCmdToggleFirstToolBar: return m_firstToolBar.m_hWnd ? &m_firstToolBar : nullptr;
    case kCmdToggleSecondToolBar: return m_secondToolBar.m_hWnd ? &m_secondToolBar : nullptr;
    default: return nullptr;
    }
}

void Aps_Event_MainFrame::OnToggleBar(UINT nID) {
    CControlBar* bar = barOfCommand(nID);
    // The last argument asks for the change at once, not at the next idle time.
    if (bar && bar->GetSafeHwnd()) ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
}

void Aps_Event_MainFrame::OnUpdateToggleBar(CCmdUI* pCmdUI) {
    CControlBar* bar = barOfCommand(pCmdUI->m_nID);
    pCmdUI->Enable(bar != nullptr);
    pCmdUI->SetCheck(bar && bar->GetSafeHwnd() && bar->IsWindowVisible() ? 1 : 0);
}

void Aps_Event_MainFrame::OnFocusFolderBar() {
    if (!m_folderBar || !m_folderBar->IsWindowVisible()) return;
    Gui_Container_List_Control* list = m_folderBar->getListControl();
    if (list && list->GetSafeHwnd()) list->SetFocus();
    else m_folderBar->SetFocus();
}

void Aps_Event_MainFrame::OnUpdateFocusFolderBar(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_folderBar && m_folderBar->GetSafeHwnd() && m_folderBar->IsWindowVisible());
}

void Aps_Event_MainFrame::OnFocusList() {
    if (Gui_Container_List_Control* list = getEventList())
        if (list->GetSafeHwnd()) list->SetFocus();
}

// ---- The folder shown -------------------------------------------------------------------------------

void Aps_Event_MainFrame::showFolder(const CString& folder) {
    if (!m_folderBar || !m_folderBar->GetSafeHwnd() || folder.IsEmpty()) return;
    // The id list is freed here after navigateTo returns; a null one means the folder could not be
    // resolved, and the bar stays where it is.
    LPITEMIDLIST place = Bse_Shell_Object::IDListFromPath(ShellFolder(folder));
    if (!place) return;
    m_folderBar->navigateTo(place);
    Bse_Shell_Object::FreeIDList(place);
}

bool Aps_Event_MainFrame::PostShowFolder(HWND frame, const CString& folder) {
    auto text = std::make_unique<CString>(folder);
    // When the post fails, text still owns the string and frees it on return.
    if (!frame || !::PostMessageA(frame, kShowFolderMessage, 0, reinterpret_cast<LPARAM>(text.get()))) return false;
    // The receiver may already have deleted the string by now; release only gives up the pointer
    // and does not touch what it points to.
    text.release();
    return true;
}

LRESULT Aps_Event_MainFrame::OnShowFolderMessage(WPARAM, LPARAM lParam) {
    // Ownership is taken before anything else, so the string is freed even when showFolder returns
    // early.
    std::unique_ptr<CString> folder(reinterpret_cast<CString*>(lParam));
    if (folder) showFolder(*folder);
    return 0;
}
