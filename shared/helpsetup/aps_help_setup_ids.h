// The pages, dialog, controls and strings of the instructions for somebody else.
#pragma once

#define IDD_APS_HELP_SOFTWARE 529      // "The Other Person Needs Kestravon+ or Kestravon"
#define IDD_APS_HELP_REACH_ME 530      // "How the Other Person Can Reach Me"
#define IDD_APS_HELP_BEST_TIME 686     // "The Best Time for the Other Person to Connect with Me"
#define IDD_APS_HELP_INSTRUCTIONS 531  // "Instructions for this Person"
#define IDD_APS_HELP_COMPLETE 536      // "Instructions Complete!"
#define IDD_APS_HELP_DIFFERENCE 684    // "How Is Kestravon Different from Kestravon+?"

// 529: the software the person has or gets; the difference between the two editions.
#define IDC_APS_HELP_HAS_SOFTWARE 15161
#define IDC_APS_HELP_GETS_SOFTWARE 15157
#define IDC_APS_HELP_GIVEN_COPY 15159
#define IDC_APS_HELP_DIFFERENCE 15476
// 530: how the person reaches this PC.
#define IDC_APS_HELP_RENDEZVOUS 15478
#define IDC_APS_HELP_DYNAMIC 15479
#define IDC_APS_HELP_PERMANENT 15480
#define IDC_APS_HELP_MODEM 15481
#define IDC_APS_HELP_SETUP_UNIQUE_NAME 15393
#define IDC_APS_HELP_SETUP_ADDRESS 15396
#define IDC_APS_HELP_AREA_CODE 15400
#define IDC_APS_HELP_PHONE 15402
#define IDC_APS_HELP_SERVER 15212
// 686: when this PC waits for calls.
#define IDC_APS_HELP_ALL_DAY 15484
#define IDC_APS_HELP_AT_TIMES 15485
#define IDC_APS_HELP_BY_ARRANGEMENT 15483
#define IDC_APS_HELP_TIMES 15482
// 531: the instructions.
#define IDC_APS_HELP_TEXT 15253
// 536: what Finish does.
#define IDC_APS_HELP_PRINT 15165
#define IDC_APS_HELP_MAIL 15170
#define IDC_APS_HELP_SAVE_PATH 15487
#define IDC_APS_HELP_RECIPIENT 15488
// 684: the two editions side by side.
#define IDC_APS_HELP_PLUS_TEXT 15489
#define IDC_APS_HELP_FREE_TEXT 15490

#define IDS_APS_HELP_DEFAULT_TIMES 15388  // "weekdays between 8:00AM and 5:00PM EST"
#define IDS_APS_HELP_PLUS_FIRST 40142
#define IDS_APS_HELP_PLUS_SECOND 40143
#define IDS_APS_HELP_FREE_FIRST 40144
#define IDS_APS_HELP_FREE_SECOND 40145
