// Ras_Disconnect_Dlg: answer mode is about to hang up a dial-up networking connection that no
// call uses any more. After 20 seconds it does so by itself ("&Disconnect Now", IDOK); Cancel
// keeps the connection.
#pragma once

#include "connection/cnt_countdown_dialog.h"

class Ras_Disconnect_Dlg : public Cnt_Countdown_Dialog {
public:
    explicit Ras_Disconnect_Dlg(CWnd* parent = nullptr);
};
