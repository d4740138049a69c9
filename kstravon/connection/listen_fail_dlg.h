// Listen_Fail_Dlg: answer mode could not wait for calls. Shows why, and after 20 seconds tries
// again by itself ("&Retry Now", IDOK); Cancel stops waiting for calls.
#pragma once

#include "connection/cnt_countdown_dialog.h"

class Listen_Fail_Dlg : public Cnt_Countdown_Dialog {
public:
    Listen_Fail_Dlg(const CString& reason, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    CString m_reason;
};
