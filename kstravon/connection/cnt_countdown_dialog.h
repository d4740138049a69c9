// Cnt_Countdown_Dialog: the base of the two connection questions that answer themselves: each
// second it shows the seconds left, and after 20 seconds it ends as if OK had been pressed.
#pragma once

#include <afx.h>

#include "classes/win32/gui/dialogs/gui_bitmap_wnd.h"
#include "classes/win32/gui/dialogs/gui_dialog.h"

class Cnt_Countdown_Dialog : public Gui_Dialog {
public:
    static constexpr DWORD kCountdownMs = 20000;
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTickMs = 1000;

    // The clock the count-down reads (GetTickCount by default; tests move time themselves).
    using Clock = DWORD (*)();
    static Clock SetClock(Clock clock);
    static DWORD Now();

    // The seconds shown that many milliseconds after the start: rounded to the nearest, so the
    // count reads 20, 19, ... 1.
    static int SecondsLeft(DWORD elapsedMs) { return static_cast<int>((kCountdownMs + 500 - elapsedMs) / 1000); }

    DWORD getStartTick() const { return m_startTick; }
    // One step of the count-down (the timer's): shows the count, or ends the dialog with OK
    // once 20 seconds have passed.
    void tick();

protected:
    // countControl shows countStringId ("... %d") with the seconds left.
    Cnt_Countdown_Dialog(UINT templateId, UINT countControl, UINT countStringId, CWnd* parent);

    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    Gui_Bitmap_Wnd m_picture;
    DWORD m_startTick;
    UINT m_countControl;
    UINT m_countStringId;
};
