// Docking layouts as registry records, for the tests of the records and of their reader: a
// frame with docked and floating toolkit bars, the record's bytes, and saving and applying a
// named layout through the record store.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "classes/gui/app_dock_state.h"
#include "classes/records/frmcont.h"
#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"
#include "dtk_frame_wnd.h"
#include "support/frame_test_bars.h"

namespace kv_test {

inline const char* LayoutsKey() { return "Software\\Morvenhal\\Kestravon\\DockState"; }

inline CString LayoutKey(const char* name) { return CString(LayoutsKey()) + "\\" + name; }

inline std::string Le32(DWORD value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::string Le16(WORD value) { return Le32(value).substr(0, 2); }

// The record as the store writes it: the version marker, "(", the buffer, " ,", ")", the line
// end (nothing on a registry value: one value holds one record) and the terminating NUL of a
// registry value.
inline std::string RecordBytes(const std::string& archive) {
    return "< 1 >((" + std::to_string(archive.size()) + " ," + archive + ") ,)" + std::string(1, '\0');
}

// A layout's archive bytes as a string.
inline std::string ArchiveOf(const App_DockState& layout) {
    const Gfc_Buffer bytes = layout.StoreBytes();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetLength()));
}

// Saves a frame's layout as the store would under a name: the first record of the named
// table replaced, or inserted when there is none.
inline void SaveLayout(DTKFrameWnd* pFrame, const char* name) {
    App_DockState layout(name);
    pFrame->GetDockState(layout);
    Frm_Container<App_DockState> table(Frm_Storage_Registry);
    table.SetQualifier(name);
    if (table.GetCount() > 0) {
        table.GetFirst();
        table.Update(&layout);
    } else {
        table.Insert(&layout);
    }
}

// Applies the named layout to a frame; false when there is none.
inline bool LoadLayout(DTKFrameWnd* pFrame, const char* name) {
    Frm_Container<App_DockState> table(Frm_Storage_Registry);
    table.SetQualifier(name);
    if (table.GetCount() == 0) return false;
    App_DockState* pLayout = table.GetFirst();
    pFrame->SetDockState(*pLayout);
    return true;
}

// A docking frame with two bars on the top row (shares 0.4 and 0.6), one at the left and one
// floating.
struct LayoutFrame {
    ScopedFrame<DTKFrameWnd> frame;
    DTKControlBar a, b, c, d;

    bool Create() {
        if (!frame.Create(CSize(500, 400))) return false;
        frame->EnableDocking(CBRS_ALIGN_ANY);
        DTKControlBar* bars[] = {&a, &b, &c, &d};
        for (int i = 0; i < 4; ++i) {
            if (!bars[i]->Create(frame.get(), "bar", WS_CHILD | WS_VISIBLE | CBRS_TOP, EXBS_GRIPPER,
                                 AFX_IDW_CONTROLBAR_FIRST + 0x40 + i))
                return false;
            bars[i]->EnableDocking(CBRS_ALIGN_ANY);
        }
        frame->DockControlBarEx(&a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.4f, 70);
        frame->DockControlBarEx(&b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.6f, 70);
        frame->DockControlBarEx(&c, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 130);
        frame->FloatControlBar(&d, CPoint(600, 300), CBRS_ALIGN_TOP);
        frame->RecalcLayout();
        return true;
    }
};

}  // namespace kv_test
