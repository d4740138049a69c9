/*
 * Only supplies the countdown base with this question's template, counter control and "Disconnect
 * in %d" text.
 */
#include "connection/ras_disconnect_dlg.h"

#include "connection/cnt_resource_ids.h"
#include "connection/cnt_strings.h"

Ras_Disconnect_Dlg::Ras_Disconnect_Dlg(CWnd* parent)
    : Cnt_Countdown_Dialog(IDD_RAS_DISCONNECT, IDC_RAS_DISCONNECT_COUNT, Cnt_Strings::kDisconnectIn, parent) {}
