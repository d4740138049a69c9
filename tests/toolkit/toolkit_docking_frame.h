// A toolkit docking frame with its four dock bars and three toolkit bars A, B and C (made for
// the top, allowed at every side, not yet docked), for tests of docking, floating and drags.
#pragma once

#include <gtest/gtest.h>

#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"
#include "dtk_frame_wnd.h"
#include "support/frame_test_bars.h"
#include "toolkit_test_frame.h"

namespace kv_test {

template <class Frame = DTKFrameWnd>
struct DockingFrame {
    FrameTestApp app;
    ScopedFrame<Frame> frame;
    DTKControlBar a, b, c;

    bool Create(CSize client = CSize(500, 400), DWORD dwExStyle = 0) {
        if (!frame.Create(client)) return false;
        app.m_pMainWnd = frame.get();
        frame->EnableDocking(CBRS_ALIGN_ANY);
        const UINT ids[] = {ID_TOOLKIT_BAR_A, ID_TOOLKIT_BAR_B, ID_TOOLKIT_BAR_C};
        const char* names[] = {"Bar A", "Bar B", "Bar C"};
        DTKControlBar* bars[] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) {
            if (!bars[i]->Create(frame.get(), names[i], WS_CHILD | WS_VISIBLE | CBRS_TOP, dwExStyle, ids[i])) return false;
            bars[i]->EnableDocking(CBRS_ALIGN_ANY);
        }
        return true;
    }
    DTKDockBar* DockBar(UINT nID) const { return DYNAMIC_DOWNCAST(DTKDockBar, frame->GetControlBar(nID)); }
    std::vector<std::pair<CControlBar*, char>> Names() const {
        return {{const_cast<DTKControlBar*>(&a), 'A'}, {const_cast<DTKControlBar*>(&b), 'B'},
                {const_cast<DTKControlBar*>(&c), 'C'}};
    }
    std::string Text(UINT nID) const {
        DTKDockBar* pDockBar = DockBar(nID);
        return pDockBar ? DockBarText(pDockBar, Names()) : "(none)";
    }
};

}  // namespace kv_test
