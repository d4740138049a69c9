/*
 * Hosts a splitter frame in the space below the caption and toolbar. OnCreate makes the frame as a
 * child of the bar, and OnSize fits it again after the base has laid out its own parts.
 */
#include "classes/win32/gui/bars/gui_splitter_control_bar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(Gui_Splitter_ControlBar, Gui_ToolBar_ControlBar)

BEGIN_MESSAGE_MAP(Gui_Splitter_ControlBar, Gui_ToolBar_ControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

Gui_Splitter_ControlBar::Gui_Splitter_ControlBar(bool toolBarInCaption) : Gui_ToolBar_ControlBar(toolBarInCaption) {}

Gui_Splitter_ControlBar::~Gui_Splitter_ControlBar() {
    // Done here while the bar is still whole as the frame's host. If the bar's window went first,
    // the frame's went with it and m_hWnd is null.
    if (m_frame && m_frame->m_hWnd) m_frame->DestroyWindow();
    m_frame.reset();
}

// The frame's creation uses this pointer, so an override must return a context that outlives that
// call.
CCreateContext* Gui_Splitter_ControlBar::getCreateContext() { return &m_createContext; }

int Gui_Splitter_ControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_ToolBar_ControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    m_frame = std::make_unique<Gui_Splitter_Frame>();
    if (!m_frame->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), this, WS_EX_CONTROLPARENT, getCreateContext()))
        return -1;
    return 0;
}

void Gui_Splitter_ControlBar::OnSize(UINT nType, int cx, int cy) {
    Gui_ToolBar_ControlBar::OnSize(nType, cx, cy);
    if (!m_frame || !m_frame->m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    int top = m_captionRect.bottom;
    if (Gui_ToolBar* toolBar = getToolBar(); toolBar && toolBar->m_hWnd && toolBar->IsWindowVisible()) {
        CRect rect;
        toolBar->GetWindowRect(&rect);
        ScreenToClient(&rect);
        top = std::max(top, static_cast<int>(rect.bottom));
    }
    m_frameRect = client;
    // With a frame inset of 4, a caption ending at 18 and a visible toolbar ending at 22, the top
    // is max(4, 22 + 3) = 25. A hidden toolbar takes no room.
    m_frameRect.top = std::max(static_cast<int>(client.top), top + kFrameGap);
    if (m_frameRect.bottom < m_frameRect.top) m_frameRect.bottom = m_frameRect.top;
    m_frame->MoveWindow(&m_frameRect);
    m_frame->Invalidate();
}
