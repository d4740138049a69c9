#include "classes/win32/gui/frames/gui_main_frame.h"

#include <algorithm>

#include "classes/base/exc_logic.h"
#include "classes/gui/app_dock_state.h"
#include "classes/gui/aps_window_data.h"
#include "classes/records/frmcont.h"
#include "classes/win32/gui/base/app_gui.h"
#include "classes/win32/gui/base/app_messages.h"
#include "classes/win32/gui/frames/gui_caption_bar.h"
#include "classes/win32/gui/frames/gui_frame_cascade.h"
#include <afx_window_handles.h>

IMPLEMENT_DYNAMIC(Gui_MainFrame, DTKFrameWnd)

BEGIN_MESSAGE_MAP(Gui_MainFrame, DTKFrameWnd)
    ON_WM_ACTIVATE()
    ON_WM_CLOSE()
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_MESSAGE(WM_KV_FORWARDED_COMMAND_LINE, OnForwardedCommandLine)
    ON_MESSAGE(WM_COPYDATA, OnCopyData)
END_MESSAGE_MAP()

namespace {

void CheckRecordName(const CString& name, const char* method) {
    if (name.IsEmpty()) EXC_THROW(new Exc_Bad_Parameter("Gui_MainFrame", method, "name", "Empty record name"));
}

// The record becomes the first of the named table: it replaces the first one there, also one
// that cannot be read any more, or is inserted into an empty table.
template <class Table, class Record>
void ReplaceFirstRecord(Table& table, Record& record) {
    if (table.GetCount() == 0) {
        table.Insert(&record);
        return;
    }
    try {
        table.GetFirst();
    } catch (Exc_Exception* e) {
        // A damaged record: the store still stands on it, and the update writes over it.
        e->Delete();
    }
    table.Update(&record);
}

}  // namespace

Gui_MainFrame::Gui_MainFrame(bool deleteOnDestroy) : m_deleteOnDestroy(deleteOnDestroy) {}

Gui_MainFrame::~Gui_MainFrame() = default;

void Gui_MainFrame::PostNcDestroy() {
    if (m_deleteOnDestroy) delete this;
}

// ---- Creation ---------------------------------------------------------------------------------------

void Gui_MainFrame::getInitialWindowRect(RECT& rect) {
    const SIZE step = {::GetSystemMetrics(SM_CXVSCROLL) + ::GetSystemMetrics(SM_CXFRAME),
                       ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME)};
    rect = Gui_Frame_Cascade::process().nextRect(Gui_Frame_Cascade::workArea(), step);
}

int Gui_MainFrame::getDefaultPaneHeight() {
    CRect client;
    GetClientRect(&client);
    return client.Height() / 2 - ::GetSystemMetrics(SM_CYMENU) - 10;
}

BOOL Gui_MainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // A frame inside another window (a splitter frame in a bar) is placed by that window and
    // takes no step of the cascade.
    if (cs.hInstance && !(cs.style & WS_CHILD)) {
        RECT rect;
        getInitialWindowRect(rect);
        cs.x = rect.left;
        cs.y = rect.top;
        cs.cx = rect.right - rect.left;
        cs.cy = rect.bottom - rect.top;
        cs.style |= WS_CLIPCHILDREN;
        // The class the thread registered for its frames; a frame of a program that
        // registered none keeps the frames' own class.
        if (App_GUI* app = App_GUI::Current()) {
            m_windowClass = app->GetWindowClassName();
            if (!m_windowClass.IsEmpty()) cs.lpszClass = m_windowClass;
        }
    }
    return DTKFrameWnd::PreCreateWindow(cs);
}

// ---- Layout --------------------------------------------------------------------------------------------

void Gui_MainFrame::RecalcLayout(BOOL bNotify) {
    if (m_bInRecalcLayout) return;
    // The bars take their edges in the order of the frame's children, the first child
    // outermost. The status bar belongs at the very bottom, below the bars docked there (the
    // chat bar, say), however late it was made: it goes first.
    const HWND status = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR);
    if (status && KvGetTopWindow(m_hWnd) != status)
        ::SetWindowPos(status, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DTKFrameWnd::RecalcLayout(bNotify);
}

// ---- Commands ---------------------------------------------------------------------------------------

BOOL Gui_MainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    m_commandProcessor.SetWindow(this);
    if (m_commandProcessor.ProcessCmdMsg(nID, nCode, pExtra)) return TRUE;
    return DTKFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void Gui_MainFrame::OnAppExit() { SendMessage(WM_CLOSE); }

void Gui_MainFrame::OnClose() { DTKFrameWnd::OnClose(); }

void Gui_MainFrame::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    m_printPreview = bPreview != FALSE;
    DTKFrameWnd::OnSetPreviewMode(bPreview, pState);
}

// ---- A second start's command line ------------------------------------------------------------------

LRESULT Gui_MainFrame::OnForwardedCommandLine(WPARAM wParam, LPARAM lParam) {
    if (App_GUI* app = App_GUI::Current()) return app->ReceiveForwardedCommandLine(wParam, lParam, this);
    // A program without the windowed application base only frees the atom.
    if (wParam) ::GlobalDeleteAtom(static_cast<ATOM>(wParam));
    return 0;
}

LRESULT Gui_MainFrame::OnCopyData(WPARAM, LPARAM lParam) {
    App_GUI* app = App_GUI::Current();
    return app && app->ReceiveForwardedCopyData(this, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
}

// ---- Placement records ------------------------------------------------------------------------------

void Gui_MainFrame::saveWindowPlacement(const CString& name) {
    CheckRecordName(name, "saveWindowPlacement");
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    GetWindowPlacement(&placement);
    Aps_Window_Data record(placement);
    Aps_Window_Data_Container table;
    table.SetQualifier(name);
    ReplaceFirstRecord(table, record);
}

bool Gui_MainFrame::loadWindowPlacement(const CString& name, WINDOWPLACEMENT& placement) {
    CheckRecordName(name, "loadWindowPlacement");
    try {
        Aps_Window_Data_Container table;
        table.SetQualifier(name);
        if (table.GetCount() == 0) return false;
        placement = table.GetFirst()->GetPlacement();
        return true;
    } catch (Exc_Exception* e) {
        // A placement that cannot be read leaves the frame where it opened.
        e->Delete();
        return false;
    }
}

void Gui_MainFrame::restoreWindowPlacement(const CString& name) {
    WINDOWPLACEMENT placement = {};
    if (loadWindowPlacement(name, placement)) {
        placement.length = sizeof placement;
        SetWindowPlacement(&placement);
    } else if (!IsWindowVisible()) {
        ShowWindow(SW_SHOWNORMAL);
    }
}

// ---- Docking layout records -------------------------------------------------------------------------

void Gui_MainFrame::saveDockState(const CString& name) {
    CheckRecordName(name, "saveDockState");
    App_DockState layout(name);
    GetDockState(layout);
    Frm_Container<App_DockState> table(Frm_Storage_Registry);
    table.SetQualifier(name);
    ReplaceFirstRecord(table, layout);
}

void Gui_MainFrame::loadDockState(const CString& name) {
    CheckRecordName(name, "loadDockState");
    try {
        Frm_Container<App_DockState> table(Frm_Storage_Registry);
        table.SetQualifier(name);
        if (table.GetCount() == 0) return;
        App_DockState layout(*table.GetFirst());
        SetDockState(layout);
    } catch (Exc_Exception* e) {
        // A layout that cannot be read leaves the bars where they are.
        e->Delete();
    }
}

// ---- Pop-ups ----------------------------------------------------------------------------------------

void Gui_MainFrame::setPopupState(CWnd* popup, bool shown) {
    if (!popup || !popup->m_hWnd) return;
    const auto found = std::find(m_popups.begin(), m_popups.end(), popup->m_hWnd);
    if (IsWindowVisible() && !IsIconic()) {
        if (found != m_popups.end()) {
            m_popupStates.erase(m_popupStates.begin() + (found - m_popups.begin()));
            m_popups.erase(found);
        }
        popup->ShowWindow(shown ? SW_SHOWNORMAL : SW_HIDE);
        return;
    }
    if (found != m_popups.end()) {
        m_popupStates[static_cast<size_t>(found - m_popups.begin())] = shown ? 1 : 0;
    } else {
        m_popups.push_back(popup->m_hWnd);
        m_popupStates.push_back(shown ? 1 : 0);
    }
}

void Gui_MainFrame::ShowPopupWithFrame(CWnd* popup) { setPopupState(popup, true); }

void Gui_MainFrame::HidePopupWithFrame(CWnd* popup) { setPopupState(popup, false); }

void Gui_MainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    if (nState != WA_INACTIVE && !bMinimized) {
        // Taken out first: showing a pop-up may activate windows and come back here.
        std::vector<HWND> popups;
        std::vector<int> states;
        popups.swap(m_popups);
        states.swap(m_popupStates);
        for (size_t i = 0; i < popups.size(); ++i)
            if (::IsWindow(popups[i])) ::ShowWindow(popups[i], states[i] ? SW_SHOWNORMAL : SW_HIDE);
    } else if (nState == WA_INACTIVE) {
        // The caption of a bar of this frame stops looking active with the frame.
        const HWND caption = Gui_Caption_Bar::activeCaption();
        if (caption && ::IsChild(m_hWnd, caption)) Gui_Caption_Bar::clearActive();
    }
    DTKFrameWnd::OnActivate(nState, pWndOther, bMinimized);
}
