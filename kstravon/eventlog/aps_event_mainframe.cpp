#include "eventlog/aps_event_mainframe.h"

#include <afxpriv.h>

#include "classes/win32/gui/gui_container_list_control.h"
#include "events/aps_event_container.h"

IMPLEMENT_DYNCREATE(Aps_Event_MainFrame, Gui_MainFrame)

BEGIN_MESSAGE_MAP(Aps_Event_MainFrame, Gui_MainFrame)
    ON_WM_CREATE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

bool RegisterClassOnce(HICON icon) {
    WNDCLASSA existing = {};
    if (::GetClassInfoA(AfxGetInstanceHandle(), Aps_Event_MainFrame::kWindowClass, &existing)) return true;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // The creation hook puts the class library's procedure in front of this one.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = icon;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = Aps_Event_MainFrame::kWindowClass;
    return AfxRegisterClass(&wc) != FALSE;
}

}  // namespace

Aps_Event_MainFrame::Aps_Event_MainFrame() : Gui_MainFrame(true) {}

Aps_Event_MainFrame* Aps_Event_MainFrame::Open(Aps_Event_Container* table, const CString& title, HICON icon) {
    if (!table || !RegisterClassOnce(icon)) return nullptr;
    auto* frame = new Aps_Event_MainFrame;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(Gui_Container_List_Control_View);
    if (!frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW, rectDefault, nullptr, nullptr, 0, &context)) {
        // A frame whose window failed deletes itself when it has one; one that never had a
        // window is ours to delete.
        if (!frame->m_hWnd) delete frame;
        return nullptr;
    }
    AfxGetThread()->m_pMainWnd = frame;
    frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    Gui_Container_List_Control_View* view = frame->getEventView();
    if (!view) {
        frame->DestroyWindow();
        return nullptr;
    }
    frame->SetActiveView(view);
    view->initialize(table);
    Gui_Container_List_Control* list = view->getContainerListControl();
    for (int style : {LVS_ICON, LVS_SMALLICON, LVS_LIST}) list->setViewAllowed(style, false);
    list->setViewStyle(LVS_REPORT);
    if (list->GetItemCount() > 0) list->selectRow(-1);
    frame->restoreWindowPlacement(kPlacementName);
    if (!frame->IsWindowVisible()) frame->ShowWindow(SW_SHOWNORMAL);
    frame->SetWindowText(title);
    frame->SetForegroundWindow();
    return frame;
}

Gui_Container_List_Control_View* Aps_Event_MainFrame::getEventView() const {
    return DYNAMIC_DOWNCAST(Gui_Container_List_Control_View, GetDlgItem(AFX_IDW_PANE_FIRST));
}

Gui_Container_List_Control* Aps_Event_MainFrame::getEventList() const {
    Gui_Container_List_Control_View* view = getEventView();
    return view ? view->getContainerListControl() : nullptr;
}

BOOL Aps_Event_MainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!Gui_MainFrame::PreCreateWindow(cs)) return FALSE;
    cs.lpszClass = kWindowClass;
    return TRUE;
}

int Aps_Event_MainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_MainFrame::OnCreate(lpCreateStruct) == -1) return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 1)) return -1;
    return 0;
}

void Aps_Event_MainFrame::OnClose() {
    saveWindowPlacement(kPlacementName);
    Gui_MainFrame::OnClose();
}
