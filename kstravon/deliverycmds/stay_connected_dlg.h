// Stay_Connected_Dlg: "Remain Connected?", asked when the last delivery task lets the
// connection go. "Disconnect Now" ends it with IDOK, "Remain Connected" with IDCANCEL; left
// alone it counts down and, 15 seconds after it opened, ends as if "Disconnect Now" was pressed.
#pragma once

#include <afxwin.h>

#include "classes/win32/gui/dialogs/gui_dialog.h"
#include "deliverycmds/delivery_cmds_ids.h"

class Stay_Connected_Dlg : public Gui_Dialog {
public:
    static constexpr DWORD kWaitMs = 15000;
    static constexpr UINT_PTR kCountdownTimer = 1;

    explicit Stay_Connected_Dlg(CWnd* parent = nullptr) : Gui_Dialog(IDD_STAY_CONNECTED, parent) {}

    // The countdown line for the time elapsed since the dialog opened.
    static CString CountdownText(DWORD elapsedMs);

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The millisecond clock of the countdown (tests run it faster).
    virtual DWORD ReadTickCounter() const { return ::GetTickCount(); }

private:
    void Tick();
    DWORD m_openedAt = 0;
};
