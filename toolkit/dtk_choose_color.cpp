// The colour dialog's step: the system's ChooseColor unless another is installed.
#include "dtk_choose_color.h"

#include <commdlg.h>

#include <algorithm>
#include <iterator>

#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"

namespace {

Osc_Hook<DTKChooseColorStep> g_chooseColorStep;

// The custom colours the user set in the dialog, kept for the process as the system's
// dialog expects its caller to keep them (white until set); each dialog works on a copy.
struct CustomColours {
    Osc_CriticalSection lock;
    COLORREF colours[16] OSC_GUARDED_BY(lock);
    CustomColours() {
        Osc_Lock hold(lock);
        for (COLORREF& colour : colours) colour = RGB(255, 255, 255);
    }
};

BOOL SystemChooseColor(HWND hOwner, DWORD dwFlags, COLORREF& colour) {
    CustomColours& kept = Osc_Process_Wide<CustomColours>();
    COLORREF custom[16];
    {
        Osc_Lock hold(kept.lock);
        std::copy(std::begin(kept.colours), std::end(kept.colours), custom);
    }
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = hOwner;
    cc.rgbResult = colour;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | dwFlags;
    const BOOL bOk = ::ChooseColorA(&cc);
    {
        Osc_Lock hold(kept.lock);
        std::copy(std::begin(custom), std::end(custom), kept.colours);
    }
    if (!bOk) return FALSE;
    colour = cc.rgbResult;
    return TRUE;
}

}  // namespace

BOOL DTKChooseColor(HWND hOwner, DWORD dwFlags, COLORREF& colour) {
    if (DTKChooseColorStep step = g_chooseColorStep.Get()) return step(hOwner, dwFlags, colour);
    return SystemChooseColor(hOwner, dwFlags, colour);
}

DTKChooseColorStep DTKSetChooseColorStep(DTKChooseColorStep step) { return g_chooseColorStep.Set(std::move(step)); }
