// The toolkit's system data: one set for the process, guarded by one lock.
#include "dtk_aux_data.h"

#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"

// Keeps one copy of the system's colours, border sizes and cursors, so that drawing code need not
// ask the system each time. The first DTKGetAuxData fills it and DTKRefreshAuxData reads it again;
// both hold the store's lock. DTKLoadSplitterCursors adds two cursors that Read does not touch, so
// a refresh keeps them.
std::atomic<int> dtkNoRedraw{0};

namespace {

// Never destroyed: bars of any thread may still draw while the process ends.
struct Aux_Data_Store {
    Osc_CriticalSection lock;
    DTKAuxData data OSC_GUARDED_BY(lock);
    bool ready OSC_GUARDED_BY(lock) = false;
};

Aux_Data_Store& AuxDataStore() { return Osc_Process_Wide<Aux_Data_Store>(); }

// The caller holds the store's lock, since this writes the shared data field by field.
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
    Aux_Data_Store& store = AuxDataStore();
    Osc_Lock hold(store.lock);
    if (!store.ready) {
        Read(store.data);
        store.ready = true;
    }
    // The copy is made before the lock is released, so a caller gets one consistent set even if
    // another thread refreshes it next.
    return store.data;
}

void DTKRefreshAuxData() {
    Aux_Data_Store& store = AuxDataStore();
    Osc_Lock hold(store.lock);
    Read(store.data);
    store.ready = true;
}

void DTKLoadSplitterCursors() {
    Aux_Data_Store& store = AuxDataStore();
    Osc_Lock hold(store.lock);
    DTKAuxData& data = store.data;
    // Returns early only when both are there; a cursor that could not be loaded is tried again at
    // the next call.
    if (data.hcurSplitVert && data.hcurSplitHorz) return;
    HINSTANCE hInst = AfxGetResourceHandle();
    data.hcurSplitVert = ::LoadCursorA(hInst, MAKEINTRESOURCEA(DTK_IDC_SPLIT_VERT));
    if (!data.hcurSplitVert) data.hcurSplitVert = ::LoadCursor(nullptr, IDC_SIZEWE);
    data.hcurSplitHorz = ::LoadCursorA(hInst, MAKEINTRESOURCEA(DTK_IDC_SPLIT_HORZ));
    if (!data.hcurSplitHorz) data.hcurSplitHorz = ::LoadCursor(nullptr, IDC_SIZENS);
}
