/*
 * Builds a frame whose client area is a fixed grid of views described by its host. Create stores
 * the host and makes the window; that in turn calls OnCreateClient, which asks the host for the
 * grid and fills each pane.
 */
#include "classes/win32/gui/frames/gui_splitter_frame.h"

#include "classes/base/exc_runtime.h"

IMPLEMENT_DYNCREATE(Gui_Splitter_Frame, Gui_MainFrame)

Gui_Splitter_Frame::Gui_Splitter_Frame() : Gui_MainFrame(false) {}

Gui_Splitter_Frame::~Gui_Splitter_Frame() = default;

BOOL Gui_Splitter_Frame::Create(DWORD style, const RECT& rect, Gui_Splitter_Parent_Interface* host, DWORD exStyle,
                                CCreateContext* context) {
    // The interface is not a window class, so this casts across to the host's CWnd side; a null
    // host also ends in the exception.
    auto* hostWindow = dynamic_cast<CWnd*>(host);
    if (!hostWindow) EXC_THROW(new Exc_Bad_Cast("dynamic_cast", "Gui_Splitter_Parent_Interface *", "CWnd *"));
    // Must come before the window is made, because OnCreateClient runs during that call.
    m_host = host;
    return CFrameWnd::Create(nullptr, nullptr, style, rect, hostWindow, nullptr, exStyle, context);
}

BOOL Gui_Splitter_Frame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    if (!m_host) return FALSE;
    const int rows = m_host->getRowCount();
    const int columns = m_host->getColumnCount();
    if (!m_splitter.CreateStatic(this, rows, columns, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
    CRect client;
    GetClientRect(&client);
    const int bar = m_splitter.getSplitterBarWidth();
    // There is one bar fewer than panes: three columns in 614 pixels with bars of 7 leave 600 to
    // share.
    const CSize available(client.Width() - bar * (columns - 1), client.Height() - bar * (rows - 1));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (!m_splitter.CreateView(row, column, m_host->getPaneViewClass(row, column),
                                       m_host->getPaneSize(row, column, available), pContext))
                return FALSE;
    return CFrameWnd::OnCreateClient(lpcs, pContext);
}
