// Dialog resources of test_mfc.exe (test_dialogs.rc).
#pragma once

#define IDD_TEST_FORM 200        // a small form: a label and an edit box
#define IDC_TEST_LABEL 201
#define IDC_TEST_EDIT 202
