// Property-sheet resources of test_mfc.exe (test_sheets.rc).
#pragma once

#define IDD_TEST_PAGE_ONE 300    // each page: one edit box and a check box
#define IDC_TEST_PAGE_ONE_EDIT 301
#define IDD_TEST_PAGE_TWO 310
#define IDC_TEST_PAGE_TWO_EDIT 311
#define IDD_TEST_PAGE_THREE 320
#define IDC_TEST_PAGE_THREE_EDIT 321
#define IDC_TEST_PAGE_CHECK 330  // on every page

#define IDS_TEST_PAGE_TWO_TAB 340  // "Second" as the tab text of page two
