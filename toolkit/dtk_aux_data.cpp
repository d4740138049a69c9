// The toolkit's system data: one set for the process, guarded by one lock.
#include "dtk_aux_data.h"

#include <mutex>

std::atomic<int> dtkNoRedraw{0};

namespace {

std::mutex g_lock;  // guards g_data and g_bReady
DTKAuxData g_data;
bool g_bReady = false;

void Read(DTKAuxData& data) {
    // The low byte of the version is the system's major version.
    data.bWin4 = LOBYTE(LOWORD(::GetVersion())) >= 4;
    data.cxBorder2 = data.bWin4 ? 2 : 1;
    data.cyBorder2 = data.bWin4 ? 2 : 1;
    data.clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
    data.clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    data.clrBtnHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    data.clrWindowFrame = ::GetSysColor(COLOR_WINDOWFRAME);
    data.clr3DLight = ::GetSysColor(COLOR_3DLIGHT);
    data.clr3DDkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    data.clrWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    data.clrWindow = ::GetSysColor(COLOR_WINDOW);
    data.clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    data.clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    data.hcurArrow = ::LoadCursor(nullptr, IDC_ARROW);
}

}  // namespace

DTKAuxData DTKGetAuxData() {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_bReady) {
        Read(g_data);
        g_bReady = true;
    }
    return g_data;
}

void DTKRefreshAuxData() {
    std::lock_guard<std::mutex> guard(g_lock);
    Read(g_data);
    g_bReady = true;
}

void DTKLoadSplitterCursors() {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_data.hcurSplitVert && g_data.hcurSplitHorz) return;
    HINSTANCE hInst = AfxGetResourceHandle();
    g_data.hcurSplitVert = ::LoadCursorA(hInst, MAKEINTRESOURCEA(DTK_IDC_SPLIT_VERT));
    if (!g_data.hcurSplitVert) g_data.hcurSplitVert = ::LoadCursor(nullptr, IDC_SIZEWE);
    g_data.hcurSplitHorz = ::LoadCursorA(hInst, MAKEINTRESOURCEA(DTK_IDC_SPLIT_HORZ));
    if (!g_data.hcurSplitHorz) g_data.hcurSplitHorz = ::LoadCursor(nullptr, IDC_SIZENS);
}
