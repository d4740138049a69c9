// Helpers of the bar tests: a docking frame holding one bar at its top, destroyed with the
// scope, and a file dropped through a window's OLE drop target.
#pragma once

#include <afxext.h>

#include <memory>

#include "classes/win32/gui/frames/gui_main_frame.h"
#include "dtk_control_bar.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_source.h"
#include "support/frame_test_app.h"
#include "support/message_pump.h"

namespace kv_test {

// A frame with one bar docked at its top. The bar is the caller's (made before, deleted
// after the frame).
struct Bar_Frame {
    Gui_MainFrame* frame = nullptr;

    bool Create(DTKControlBar& bar, DWORD exStyle = 0, int height = 260) {
        if (!Open()) return false;
        if (!bar.Create(frame, "bar", WS_CHILD | WS_VISIBLE | CBRS_TOP, exStyle, AFX_IDW_CONTROLBAR_FIRST + 0x61))
            return false;
        return Dock(bar, height);
    }
    // The frame alone; the caller makes the bar, then docks it.
    bool Open() {
        frame = new Gui_MainFrame(true);
        if (!frame->Create(nullptr, "Kestravon", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 480))) return false;
        frame->EnableDocking(CBRS_ALIGN_ANY);
        return true;
    }
    bool Dock(DTKControlBar& bar, int height = 260) {
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBarEx(&bar, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, height);
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        PumpPending();
        return true;
    }
    ~Bar_Frame() {
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        PumpPending();
    }
};

// Drags the file over the window's drop target and drops it at the window's centre; the
// effect of the drop (none when refused).
inline DWORD DropFileOn(COleDropTarget& dropTarget, CWnd& window, const char* path) {
    Utl_Ole_Data_Source source;
    source.addFile(path);
    source.render();
    IDropTarget* target = dropTarget.GetDropTarget();
    CRect rect;
    window.GetWindowRect(&rect);
    const POINTL at = {rect.CenterPoint().x, rect.CenterPoint().y};
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(source.GetDataSource().GetDataObject(FALSE), MK_LBUTTON, at, &effect);
    if (effect == DROPEFFECT_NONE) {
        target->DragLeave();
        return DROPEFFECT_NONE;
    }
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->Drop(source.GetDataSource().GetDataObject(FALSE), 0, at, &effect);
    return effect;
}

// A rectangle of a child in its parent's client coordinates.
inline CRect ChildRect(CWnd& child) {
    CRect rect;
    child.GetWindowRect(&rect);
    child.GetParent()->ScreenToClient(&rect);
    return rect;
}

}  // namespace kv_test
