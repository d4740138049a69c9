// The resource ids of the delivery notice: its two dialogs, their controls and its messages.
// Shared by the resource script and the code.
#pragma once

// The notice of a delivery in which every scheduled file arrived, and the full one.
#define IDD_APS_FX_NOTICE_FULL 241
#define IDD_APS_FX_NOTICE_SHORT 242

#define IDC_APS_FX_WHEN 2410
#define IDC_APS_FX_SCHEDULED_COUNT 2411
#define IDC_APS_FX_SCHEDULED_SIZE 2412
#define IDC_APS_FX_DELIVERED_COUNT 2413
#define IDC_APS_FX_DELIVERED_SIZE 2414
#define IDC_APS_FX_REFUSED_COUNT 2415
#define IDC_APS_FX_REFUSED_SIZE 2416
#define IDC_APS_FX_ERROR_COUNT 2417
#define IDC_APS_FX_ERROR_SIZE 2418
#define IDC_APS_FX_UNSENT_LABEL 2419
#define IDC_APS_FX_UNSENT_COUNT 2420
#define IDC_APS_FX_UNSENT_SIZE 2421

// A mail that could not be sent: no mail set up, an address the mail system refused, any
// other failure (%1: the entry's name).
#define IDS_APS_FX_NO_MAIL 33606
#define IDS_APS_FX_BAD_MAIL_ADDRESS 33610
#define IDS_APS_FX_MAIL_FAILED 33630
