/*
 * Gives a captioned bar a toolbar and, if asked, fits it into the caption row. OnCreate calls the
 * overridable createToolBar for the object and then makes its window. Each size message lets the
 * base class act first and then places the toolbar. Tooltip requests are turned into
 * getToolTipText calls, which a derived bar answers by command id.
 */
#include "classes/win32/gui/bars/gui_toolbar_control_bar.h"

IMPLEMENT_DYNAMIC(Gui_ToolBar_ControlBar, Gui_Captioned_ControlBar)

BEGIN_MESSAGE_MAP(Gui_ToolBar_ControlBar, Gui_Captioned_ControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

Gui_ToolBar_ControlBar::Gui_ToolBar_ControlBar(bool toolBarInCaption) : m_toolBarInCaption(toolBarInCaption) {}

Gui_ToolBar_ControlBar::~Gui_ToolBar_ControlBar() {
    // The toolbar's window goes before the bar's.
    if (m_toolBar && m_toolBar->m_hWnd) m_toolBar->DestroyWindow();
}

// Makes the object only; OnCreate makes the window. An override must leave m_toolBar set, or the
// bar's creation fails.
void Gui_ToolBar_ControlBar::createToolBar() {
    m_toolBar = std::make_unique<Gui_ToolBar>();
    m_toolBar->setUpdateTarget(this);
}

bool Gui_ToolBar_ControlBar::getToolTipText(UINT, NMHDR*) { return false; }

int Gui_ToolBar_ControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_Captioned_ControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    createToolBar();
    if (!m_toolBar || !m_toolBar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                                         AFX_IDW_TOOLBAR))
        return -1;
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    return 0;
}

void Gui_ToolBar_ControlBar::setToolBarInCaption(bool inCaption) {
    m_toolBarInCaption = inCaption;
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        // No size message comes from changing the flag, so the layout is run by hand. Without a
        // window the flag just waits for the first one.
        OnSize(SIZE_RESTORED, client.Width(), client.Height());
    }
}

CRect Gui_ToolBar_ControlBar::getCaptionScreenRect() const {
    CRect rect = m_captionRect;
    if (m_hWnd) ClientToScreen(&rect);
    return rect;
}

void Gui_ToolBar_ControlBar::OnSize(UINT nType, int cx, int cy) {
    // The layout below reads m_captionRect, which this class never sets, so the base has its turn
    // first.
    Gui_Captioned_ControlBar::OnSize(nType, cx, cy);
    if (m_toolBarInCaption) layoutToolBarInCaption();
}

void Gui_ToolBar_ControlBar::layoutToolBarInCaption() {
    if (!m_toolBar || !m_toolBar->m_hWnd) return;
    CRect caption = m_captionRect;
    const CSize size = m_toolBar->CalcDynamicLayout(caption.Width(), LM_HORZ | LM_HORZDOCK);
    const int cxFrame = ::GetSystemMetrics(SM_CXFRAME);
    CRect bar;
    if (isCaptionShown()) {
        // Right-aligned in the caption row: with a right edge of 200, a toolbar 60 wide and a
        // frame of 4, it starts at 136.
        bar.left = caption.right - size.cx - cxFrame;
    } else {
        // Floating: the floating frame's caption stands for the bar's; the toolbar takes the
        // top row.
        caption.SetRectEmpty();
        bar.left = 0;
    }
    bar.right = bar.left + size.cx;
    // In that example a text up to 136 less kCaptionGap wide still shares the row; one pixel more
    // sends the toolbar below.
    if (isCaptionShown() && m_caption.getTextWidth() > bar.left - kCaptionGap) {
        // The caption's text needs the room: the toolbar goes below the caption.
        bar.left = 0;
        bar.top = caption.bottom + kCaptionGap;
    } else {
        if (isCaptionShown()) {
            // Only the caption's window is shortened, through a copy; m_captionRect keeps the full
            // row for its other readers.
            CRect shortened = caption;
            shortened.right = bar.left - kCaptionGap;
            m_caption.MoveWindow(&shortened);
        }
        bar.top = caption.top + (caption.Height() - size.cy) / 2;
    }
    bar.bottom = bar.top + size.cy;
    m_toolBar->SetWindowPos(nullptr, bar.left, bar.top, bar.Width(), bar.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL Gui_ToolBar_ControlBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && (header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW)) {
        // A tool that is a window is named by its handle: its control id is the command.
        UINT_PTR id = header->idFrom;
        // uFlags comes after a text buffer of 80 characters, so its offset differs between the
        // ANSI and the wide structure and must be read through the right one.
        const UINT flags = header->code == TTN_NEEDTEXTA ? reinterpret_cast<NMTTDISPINFOA*>(header)->uFlags
                                                         : reinterpret_cast<NMTTDISPINFOW*>(header)->uFlags;
        if (flags & TTF_IDISHWND) id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
        // A true result means the text was filled in and ends the routing here; with false the
        // base class gets the request.
        if (getToolTipText(static_cast<UINT>(id), header)) {
            if (pResult) *pResult = 0;
            return TRUE;
        }
    }
    return Gui_Captioned_ControlBar::OnNotify(wParam, lParam, pResult);
}
