// The first-steps box: its three templates, their controls and the strings each joins.
#pragma once

// Answer mode's tray menu over an empty phonebook.
#define IDD_FIRST_STEPS_TRAY 669
// After the first entry was made.
#define IDD_FIRST_STEPS_FIRST_ENTRY 673
// The phonebook opened empty: "How to Begin".
#define IDD_FIRST_STEPS_HOW_TO_BEGIN 143

#define IDC_FIRST_STEPS_PICTURE 15438
#define IDC_FIRST_STEPS_TEXT 15454

#define IDS_FIRST_STEPS_TRAY_1 15431
#define IDS_FIRST_STEPS_TRAY_2 15432
#define IDS_FIRST_STEPS_TRAY_3 15437
#define IDS_FIRST_STEPS_TRAY_4 15439
#define IDS_FIRST_STEPS_ENTRY_1 15453
#define IDS_FIRST_STEPS_ENTRY_2 15455
#define IDS_FIRST_STEPS_ENTRY_3 15456
#define IDS_FIRST_STEPS_ENTRY_4 15457
#define IDS_FIRST_STEPS_ENTRY_5 15458
#define IDS_FIRST_STEPS_BEGIN_1 15462
#define IDS_FIRST_STEPS_BEGIN_2 15463

// The set-up questions' page that asks the user's name (kv_setup_questions.h).
#define IDD_SETUP_YOUR_NAME 689
#define IDC_SETUP_YOUR_NAME 15902

// The program's picture beside the text.
#define IDB_FIRST_STEPS_PICTURE 666
