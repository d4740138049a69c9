// Drives a modal dialog or sheet from inside its own modal loop: each step runs when the loop
// has nothing else to do (its idle time), so a step sees the effects of the one before it, and
// the steps act as a user would (clicking the real buttons, typing). A dialog still open a
// patience after its start ends with kAbandoned, so no test waits forever.
#pragma once

#include <afxwin.h>

#include <functional>
#include <vector>

#include "support/wait.h"

namespace kv_test {

template <class Base>
class Scripted : public Base {
public:
    using Base::Base;

    // What DoModal returns when the dialog had to be ended by the patience.
    static constexpr int kAbandoned = -2;

    using Step = std::function<void(Scripted&)>;
    std::vector<Step> steps;
    size_t stepsRun = 0;
    // Called for every message the window receives before its own handling (to record).
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;

    // Clicks a button of the dialog itself (not of one of its pages), as the mouse does.
    void Click(int nID) {
        HWND hWndButton = ::GetDlgItem(this->m_hWnd, nID);
        if (hWndButton) ::SendMessageA(hWndButton, BM_CLICK, 0, 0);
    }

protected:
    static constexpr UINT kStepMessage = WM_APP + 0x3A0;
    static constexpr UINT_PTR kPatienceTimer = 0x5C1;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (onMessage) onMessage(message, wParam, lParam);
        switch (message) {
        case WM_KICKIDLE:
            if (!m_bTimer) {
                m_bTimer = true;
                this->SetTimer(kPatienceTimer, kPatienceMs);
            }
            // Once per idle phase: the next step, posted so that it runs as a message of its own.
            if (lParam == 0 && stepsRun < steps.size()) this->PostMessage(kStepMessage);
            break;
        case kStepMessage:
            if (stepsRun < steps.size()) {
                Step step = steps[stepsRun++];
                step(*this);
            }
            return 0;
        case WM_TIMER:
            if (wParam == kPatienceTimer) {
                this->KillTimer(kPatienceTimer);
                this->EndDialog(kAbandoned);
                return 0;
            }
            break;
        default:
            break;
        }
        return Base::WindowProc(message, wParam, lParam);
    }

private:
    bool m_bTimer = false;
};

}  // namespace kv_test
