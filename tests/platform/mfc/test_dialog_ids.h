// Dialog resources of test_mfc.exe (test_dialogs.rc).
#pragma once

#define IDD_TEST_FORM 200        // a small form: a label and an edit box
#define IDC_TEST_LABEL 201
#define IDC_TEST_EDIT 202

#define IDD_TEST_EXCHANGE 210    // a dialog for data exchange: every kind of control
#define IDC_TEST_NUMBER 211      // edit: an int
#define IDC_TEST_COUNT 212       // edit: an unsigned
#define IDC_TEST_NAME 213        // edit: a text
#define IDC_TEST_CHECK 214       // three-state check box
#define IDC_TEST_RADIO_FIRST 215 // three radio buttons, one group
#define IDC_TEST_RADIO_SECOND 216
#define IDC_TEST_RADIO_THIRD 217
#define IDC_TEST_COMBO 218       // drop-down combo box (with an edit part)
#define IDC_TEST_LIST_COMBO 219  // drop-down list

#define IDD_TEST_LAYOUT 220      // a dialog with a font of its own and a multi-line edit box
#define IDC_TEST_LINES 221       // that holds text from the start
