/*
 * Builds the phonebook's top-level window and keeps its layout between sessions. Open runs on the
 * thread that will own the window: it registers the window class, creates the frame with its view,
 * and shows it. During that creation OnCreate makes the tool bars, status bar and file selector,
 * docks them and then loads the stored layout, which OnClose saves again. The toggle and focus
 * commands find their bar through members that may still be empty, so each tests for that first.
 */
#include "phonebook/aps_phonebook_mainframe.h"

#include <afxole.h>
#include <afxpriv.h>

#include <memory>

#include "classes/win32/gui/bars/gui_explorer_bar.h"
#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "phonebook/gui_phonebook_view.h"
#include "phonebook/phonebook_ids.h"
#include "programwindows/kv_program_windows.h"

IMPLEMENT_DYNCREATE(Aps_Phonebook_MainFrame, Gui_MainFrame)

BEGIN_MESSAGE_MAP(Aps_Phonebook_MainFrame, Gui_MainFrame)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_COMMAND_RANGE(ID_PHONEBOOK_TOGGLE_FILE_SELECTOR, ID_PHONEBOOK_TOGGLE_FILE_SELECTOR, OnToggleBar)
    ON_COMMAND_RANGE(ID_PHONEBOOK_TOGGLE_PHONEBOOK_BAR, ID_PHONEBOOK_TOGGLE_STANDARD, OnToggleBar)
    ON_UPDATE_COMMAND_UI(ID_PHONEBOOK_TOGGLE_FILE_SELECTOR, OnUpdateToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(ID_PHONEBOOK_TOGGLE_PHONEBOOK_BAR, ID_PHONEBOOK_TOGGLE_STANDARD, OnUpdateToggleBar)
    ON_COMMAND(ID_PHONEBOOK_FOCUS_FILE_SELECTOR, OnFocusFileSelector)
    ON_UPDATE_COMMAND_UI(ID_PHONEBOOK_FOCUS_FILE_SELECTOR, OnUpdateFocusFileSelector)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kToolBarStyle = 0x50002800;     // visible child along the top
constexpr DWORD kToolBarExtraStyle = 0x34;      // tool tips, fly-by texts, dynamic size
constexpr DWORD kFileSelectorStyle = 0x50002804;

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The bar must have its window before the buttons can be loaded into it. The resource number
// serves twice, for the tool bar and for the string that becomes its title. On false the caller
// gives up the whole frame.
bool MakeToolBar(Gui_ToolBar& bar, CFrameWnd* frame, UINT id, UINT resource) {
    if (!bar.Create(frame, kToolBarStyle, id)) return false;
    bar.SetBarStyle(bar.GetBarStyle() | kToolBarExtraStyle);
    if (!bar.LoadToolBar(resource)) return false;
    bar.SetWindowText(LoadText(resource));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    return true;
}

}  // namespace

Aps_Phonebook_MainFrame::Aps_Phonebook_MainFrame() : Gui_MainFrame(true) {}

Aps_Phonebook_MainFrame* Aps_Phonebook_MainFrame::Open() {
    // Files are dragged from the file selector onto entries: OLE runs on the window's thread.
    HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_PHONEBOOK_FRAME));
    if (!AfxOleInit() || !Kv_RegisterFrameClass(kWindowClass, icon)) return nullptr;
    auto* frame = new Aps_Phonebook_MainFrame;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(Gui_Phonebook_View);
    const CString title = LoadText(IDS_PHONEBOOK_TITLE);
    // A frame that could not be made is deleted by LoadFrame.
    if (!frame->LoadFrame(IDR_PHONEBOOK_FRAME, WS_OVERLAPPEDWINDOW, nullptr, &context)) return nullptr;
    // Set before the views get their first update, so that code run from there finds the main
    // window. The phonebook bar also sends its pop-up commands to this window and takes its print
    // title from it.
    AfxGetThread()->m_pMainWnd = frame;
    // The frame is made without a document template, which would otherwise send this message, so
    // the view's initial update has to be started here.
    frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    Gui_Phonebook_View* view = frame->getPhonebookView();
    if (!view) {
        // Destroying the window also frees the frame object, so it is not deleted here as well.
        frame->DestroyWindow();
        return nullptr;
    }
    frame->SetActiveView(view);
    frame->restoreWindowPlacement(kPlacementName);
    frame->SetWindowText(title);
    // Shows the window if restoring its placement has left it hidden.
    if (!frame->IsWindowVisible()) frame->ShowWindow(SW_SHOWNORMAL);
    frame->SetForegroundWindow();
    return frame;
}

// The frame gives the view it creates from the context this child ID. The result is null when
// there is no such child or it is of another class.
Gui_Phonebook_View* Aps_Phonebook_MainFrame::getPhonebookView() const {
    return DYNAMIC_DOWNCAST(Gui_Phonebook_View, GetDlgItem(AFX_IDW_PANE_FIRST));
}

BOOL Aps_Phonebook_MainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // The title is the window's own: no document name is added to it.
    cs.style &= ~FWS_ADDTOTITLE;
    if (!Gui_MainFrame::PreCreateWindow(cs)) return FALSE;
    // Set after the base class has run, so that its choice of class does not prevail. Open must
    // have registered kWindowClass before any frame is created.
    cs.lpszClass = kWindowClass;
    return TRUE;
}

// Keeps the base class's size and moves the rectangle to the work area's top left corner, clear of
// a task bar there. With a work area starting at (0, 40), a rectangle from (100, 80) to (900, 680)
// becomes (0, 40) to (800, 640). If the work area can't be read, the base rectangle stands.
void Aps_Phonebook_MainFrame::getInitialWindowRect(RECT& rect) {
    Gui_MainFrame::getInitialWindowRect(rect);
    RECT work = {};
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return;
    ::OffsetRect(&rect, work.left - rect.left, work.top - rect.top);
}

int Aps_Phonebook_MainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_MainFrame::OnCreate(lpCreateStruct) == -1) return -1;
    if (!MakeToolBar(m_standardBar, this, kStandardBarId, IDR_PHONEBOOK_STANDARD)) return -1;
    if (!MakeToolBar(m_phonebookBar, this, kPhonebookBarId, IDR_PHONEBOOK_TOOLBAR)) return -1;
    // The program's indicators: the message pane alone.
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kStatusBarId) ||
        !m_statusBar.SetIndicators(indicators, 1))
        return -1;
    // The unique_ptr deletes the bar if create fails. m_fileSelector is set only after success, so
    // a non-null pointer means the bar's window was made.
    auto selector = std::make_unique<Gui_Explorer_Bar>(true);
    if (!selector->create(this, LoadText(IDS_GUI_EXPLORER_CAPTION), kFileSelectorStyle, 0, kFileSelectorId, kLayoutName,
                          CString(), false))
        return -1;
    m_fileSelector = selector.release();
    m_fileSelector->EnableDocking(CBRS_ALIGN_ANY);
    // The frame itself must allow docking, as each bar does, before any bar can be docked.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(&m_phonebookBar, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 150);
    DockControlBarEx(&m_standardBar, AFX_IDW_DOCKBAR_TOP, 1, 0, 1.0f, 150);
    DockControlBarEx(m_fileSelector, AFX_IDW_DOCKBAR_TOP, 0, 1, 1.0f, getDefaultPaneHeight());
    // Comes last, when all three bars exist and have their default places for the stored layout to
    // change.
    loadDockState(kLayoutName);
    return 0;
}

void Aps_Phonebook_MainFrame::OnClose() {
    // Both are saved before the base class handles the close, as that may destroy the window and
    // its bars.
    saveDockState(kLayoutName);
    saveWindowPlacement(kPlacementName);
    Gui_MainFrame::OnClose();
}

// Null stands for a bar whose window was never made and for an unknown command. The message map
// passes on a whole range of IDs, so one without a bar can arrive: it toggles nothing and its menu
// item is disabled.
CControlBar* Aps_Phonebook_MainFrame::barOfCommand(UINT nID) {
    switch (nID) {
    case ID_PHONEBOOK_TOGGLE_FILE_SELECTOR: return m_fileSelector;
    case ID_PHONEBOOK_TOGGLE_PHONEBOOK_BAR: return m_phonebookBar.m_hWnd ? &m_phonebookBar : nullptr;
    case ID_PHONEBOOK_TOGGLE_STANDARD: return m_standardBar.m_hWnd ? &m_standardBar : nullptr;
    default: return nullptr;
    }
}

void Aps_Phonebook_MainFrame::OnToggleBar(UINT nID) {
    CControlBar* bar = barOfCommand(nID);
    // FALSE asks for no delay: the frame is laid out again at once.
    if (bar && bar->GetSafeHwnd()) ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
}

void Aps_Phonebook_MainFrame::OnUpdateToggleBar(CCmdUI* pCmdUI) {
    CControlBar* bar = barOfCommand(pCmdUI->m_nID);
    pCmdUI->Enable(bar != nullptr);
    pCmdUI->SetCheck(bar && bar->GetSafeHwnd() && bar->IsWindowVisible() ? 1 : 0);
}

// The keyboard focus goes to the list inside the file selector, or to the bar itself while the
// list has no window. A hidden bar is left alone.
void Aps_Phonebook_MainFrame::OnFocusFileSelector() {
    if (!m_fileSelector || !m_fileSelector->IsWindowVisible()) return;
    Gui_Container_List_Control* list = m_fileSelector->getListControl();
    if (list && list->GetSafeHwnd())
        list->SetFocus();
    else
        m_fileSelector->SetFocus();
}

void Aps_Phonebook_MainFrame::OnUpdateFocusFileSelector(CCmdUI* pCmdUI) {
    // The order matters: the pointer and the window handle are tested before IsWindowVisible,
    // which needs an existing window.
    pCmdUI->Enable(m_fileSelector && m_fileSelector->GetSafeHwnd() && m_fileSelector->IsWindowVisible());
}
