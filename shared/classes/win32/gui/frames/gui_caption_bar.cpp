/*
 * Draws a caption strip and tracks which caption of the process is active. makeActive and
 * clearActive change the shared window handle under its lock and post WM_GUI_CAPTION_ACTIVATION;
 * OnActivation then sets m_active on the thread that owns the window. WindowProc passes mouse
 * input to the parent and may start the hot state, which OnTimer ends. Painting reads its colours
 * from m_active, m_inverted and m_hot, so whatever changes one of them must also invalidate the
 * strip.
 */
#include "classes/win32/gui/frames/gui_caption_bar.h"

#include "classes/base/osc_hook.h"
#include "classes/win32/gui/frames/gui_messages.h"

IMPLEMENT_DYNAMIC(Gui_Caption_Bar, CWnd)

BEGIN_MESSAGE_MAP(Gui_Caption_Bar, CWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_GUI_CAPTION_ACTIVATION, OnActivation)
END_MESSAGE_MAP()

namespace {

// The active caption of the process, under its lock: captions of several user-interface
// threads take turns, and reach each other only by posted messages.
struct Active_Caption {
    Osc_CriticalSection lock;
    // A window handle rather than an object pointer, so that another thread can test it with
    // IsWindow and post to it without touching the caption object.
    HWND window OSC_GUARDED_BY(lock) = nullptr;
};

Active_Caption& TheActiveCaption() { return Osc_Process_Wide<Active_Caption>(); }

}  // namespace

Gui_Caption_Bar::~Gui_Caption_Bar() = default;

void Gui_Caption_Bar::OnDestroy() {
    {
        // A caption that goes is no longer the active one.
        Active_Caption& active = TheActiveCaption();
        Osc_Lock lock(active.lock);
        // m_hWnd is still set while WM_DESTROY is handled. If another caption has become active
        // meanwhile, its handle stays.
        if (active.window == m_hWnd) active.window = nullptr;
    }
    CWnd::OnDestroy();
}

BOOL Gui_Caption_Bar::Create(CWnd* parent) {
    // Without CS_DBLCLKS the window would get no double-click messages to pass on to the parent.
    // The class has no background brush, as OnEraseBkgnd fills the strip.
    LPCTSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    if (!className) return FALSE;
    return CreateEx(WS_EX_STATICEDGE, className, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), parent, 0xFFFF);
}

int Gui_Caption_Bar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    LOGFONTA font = {};
    // A positive lfHeight asks for a cell height, here that of a menu bar line.
    font.lfHeight = ::GetSystemMetrics(SM_CYMENU);
    font.lfWeight = FW_BOLD;
    font.lfItalic = TRUE;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(font.lfFaceName, "Arial", LF_FACESIZE);
    m_font.CreateFontIndirect(&font);
    return 0;
}

// Needs the window and the font made in OnCreate, so the measuring methods can be called only
// after Create has succeeded.
CSize Gui_Caption_Bar::textExtent(const CString& text) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    const CSize size = dc.GetTextExtent(text, text.GetLength());
    // The old font goes back in before the device context is released, so m_font does not stay
    // selected in it.
    dc.SelectObject(old);
    return size;
}

// The cast drops the fraction: a text height of 17 gives 22.1, so 22.
int Gui_Caption_Bar::getHeight() { return static_cast<int>(textExtent("W").cy * 1.3); }

int Gui_Caption_Bar::getTextWidth() {
    CString text;
    GetWindowText(text);
    m_textSize = textExtent(text + "  ");
    return m_textSize.cx;
}

void Gui_Caption_Bar::setInvertedColours(bool inverted) {
    m_inverted = inverted;
    // The flag may be set before Create; there is no window to repaint then.
    if (m_hWnd) Invalidate();
}

BOOL Gui_Caption_Bar::OnEraseBkgnd(CDC* pDC) {
    int colour;
    if (m_inverted)
        colour = m_active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT;
    else
        colour = m_active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(colour));
    return TRUE;
}

void Gui_Caption_Bar::OnPaint() {
    CPaintDC dc(this);
    int colour;
    // Hot is tested first and so wins over active. The other cases use the partner of the colour
    // OnEraseBkgnd fills with: an active strip has COLOR_CAPTIONTEXT on COLOR_ACTIVECAPTION, and
    // inverting swaps the two.
    if (m_hot)
        colour = m_inverted ? COLOR_HIGHLIGHT : COLOR_HIGHLIGHTTEXT;
    else if (m_active)
        colour = m_inverted ? COLOR_ACTIVECAPTION : COLOR_CAPTIONTEXT;
    else
        colour = m_inverted ? COLOR_INACTIVECAPTION : COLOR_INACTIVECAPTIONTEXT;
    CString text;
    GetWindowText(text);
    CRect rect;
    GetClientRect(&rect);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(colour));
    CFont* old = dc.SelectObject(&m_font);
    // DT_NOPREFIX draws an ampersand as it is instead of underlining the next letter; DT_VCENTER
    // works only together with DT_SINGLELINE.
    dc.DrawText(text, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.SelectObject(old);
}

void Gui_Caption_Bar::OnShowWindow(BOOL bShow, UINT nStatus) {
    CWnd::OnShowWindow(bShow, nStatus);
    Invalidate();
}

// ---- Mouse ------------------------------------------------------------------------------------------

LRESULT Gui_Caption_Bar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSEWHEEL) {
        if (m_hotTrackEnabled && !m_hot) beginHot();
        if (CWnd* parent = GetParent()) {
            LPARAM position = lParam;
            // The wheel's point is on the screen already; the others are the strip's.
            if (message != WM_MOUSEWHEEL) {
                // The casts to short keep the sign: with the mouse captured, x can be -5, which
                // arrives as 65531 in the low word.
                POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                ::MapWindowPoints(m_hWnd, parent->m_hWnd, &point, 1);
                position = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
            }
            parent->PostMessage(message, wParam, position);
            // The system's default would pass the wheel up to the parent a second time.
            if (message == WM_MOUSEWHEEL) return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void Gui_Caption_Bar::beginHot() {
    CWnd* top = GetTopLevelParent();
    // m_hot stays false while another top-level window is in front, so the next mouse message
    // tries again.
    if (!top || ::GetForegroundWindow() != top->m_hWnd) return;
    m_hot = true;
    Invalidate();
    SetTimer(kHotTimer, kHotTimerMs);
}

void Gui_Caption_Bar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kHotTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    POINT cursor;
    ::GetCursorPos(&cursor);
    CRect rect;
    GetWindowRect(&rect);
    // The rectangle alone is not enough: another window may cover the strip at the cursor, and
    // that ends the hot state too.
    if (rect.PtInRect(cursor) && ::WindowFromPoint(cursor) == m_hWnd) return;
    m_hot = false;
    Invalidate();
    KillTimer(kHotTimer);
}

// ---- Activation -------------------------------------------------------------------------------------

LRESULT Gui_Caption_Bar::OnActivation(WPARAM wParam, LPARAM) {
    const bool active = wParam == 1;
    // Making the active caption active again posts another message, but it causes no repaint.
    if (active != m_active) {
        m_active = active;
        Invalidate();
    }
    return 0;
}

void Gui_Caption_Bar::makeActive(Gui_Caption_Bar* caption) {
    if (!caption || !caption->m_hWnd) return;
    Active_Caption& active = TheActiveCaption();
    Osc_Lock lock(active.lock);
    // Posting does not wait for the other thread, so the lock can be held meanwhile without a
    // deadlock. If A is active and B is made active, A gets 0 and B gets 1.
    if (active.window && active.window != caption->m_hWnd && ::IsWindow(active.window))
        ::PostMessageA(active.window, WM_GUI_CAPTION_ACTIVATION, 0, 0);
    active.window = caption->m_hWnd;
    ::PostMessageA(active.window, WM_GUI_CAPTION_ACTIVATION, 1, 0);
}

void Gui_Caption_Bar::clearActive() {
    Active_Caption& active = TheActiveCaption();
    Osc_Lock lock(active.lock);
    if (active.window && ::IsWindow(active.window)) ::PostMessageA(active.window, WM_GUI_CAPTION_ACTIVATION, 0, 0);
    active.window = nullptr;
}

HWND Gui_Caption_Bar::activeCaption() {
    Active_Caption& active = TheActiveCaption();
    Osc_Lock lock(active.lock);
    // The lock ends with the return, so another thread may change the active caption before the
    // caller uses the handle.
    return active.window;
}
