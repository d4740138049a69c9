// Registration_Fail_Dlg: answer mode could not register on the address server. "&Retry Now"
// (IDOK) tries again, Cancel gives up waiting for calls, "Skip Address Server" ends with
// kSkipAddressServer: wait for calls without registering.
#pragma once

#include "classes/win32/gui/dialogs/gui_bitmap_wnd.h"
#include "classes/win32/gui/dialogs/gui_dialog.h"

class Registration_Fail_Dlg : public Gui_Dialog {
public:
    static constexpr INT_PTR kSkipAddressServer = 1253;

    explicit Registration_Fail_Dlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSkipAddressServer();
    DECLARE_MESSAGE_MAP()

private:
    Gui_Bitmap_Wnd m_picture;
};
