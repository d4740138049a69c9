// A frame for tests of the toolkit's bars: toolkit dock bars at the top and at the left (as
// the docking frame makes them) and three toolkit bars A, B and C, not yet docked.
#pragma once

#include <gtest/gtest.h>

#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"
#include "support/frame_test_bars.h"

namespace kv_test {

// Clear of the dock bars' own ids (0xE81B .. 0xE81F).
const UINT ID_TOOLKIT_BAR_A = AFX_IDW_CONTROLBAR_FIRST + 0x40;
const UINT ID_TOOLKIT_BAR_B = AFX_IDW_CONTROLBAR_FIRST + 0x41;
const UINT ID_TOOLKIT_BAR_C = AFX_IDW_CONTROLBAR_FIRST + 0x42;

struct ToolkitFrame {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    DTKDockBar* top = nullptr;
    DTKDockBar* left = nullptr;
    DTKControlBar a, b, c;

    // A frame of the given client size; the bars get dwExStyle.
    bool Create(CSize client = CSize(500, 400), DWORD dwExStyle = 0) {
        if (!frame.Create(client)) return false;
        app.m_pMainWnd = frame.get();
        top = MakeDockBar(AFX_IDW_DOCKBAR_TOP, CBRS_TOP);
        left = MakeDockBar(AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT);
        if (!top || !left) return false;
        const UINT ids[] = {ID_TOOLKIT_BAR_A, ID_TOOLKIT_BAR_B, ID_TOOLKIT_BAR_C};
        DTKControlBar* bars[] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) {
            if (!bars[i]->Create(frame.get(), "bar", WS_CHILD | WS_VISIBLE | CBRS_TOP, dwExStyle, ids[i])) return false;
            bars[i]->EnableDocking(CBRS_ALIGN_ANY);
        }
        return true;
    }
    // The top dock bar's list ("|AB|C|": a row of A and B, then a row of C).
    std::string Top() const { return DockBarText(top, Names()); }
    std::string Left() const { return DockBarText(left, Names()); }
    std::vector<std::pair<CControlBar*, char>> Names() const {
        return {{const_cast<DTKControlBar*>(&a), 'A'}, {const_cast<DTKControlBar*>(&b), 'B'},
                {const_cast<DTKControlBar*>(&c), 'C'}};
    }

private:
    DTKDockBar* MakeDockBar(UINT nID, DWORD dwStyle) {
        auto* pDockBar = new DTKDockBar;
        pDockBar->m_bAutoDelete = TRUE;  // the window takes the object along
        if (!pDockBar->Create(frame.get(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | dwStyle, nID))
            return nullptr;
        return pDockBar;
    }
};

}  // namespace kv_test
