// String resources of test_mfc.exe (test_strings.rc). 100 is shared with the time and date
// tests; IDS_TEST_MISSING_IN_BLOCK and IDS_TEST_MISSING_BLOCK have no string on purpose.
#pragma once

#define IDS_TEST_HELLO 100
#define IDS_TEST_PRINTF 101
#define IDS_TEST_TWO_INSERTS 102
#define IDS_TEST_ONE_INSERT_TWICE 103
#define IDS_TEST_MESSAGE_INSERTS 104
#define IDS_TEST_QUESTION 105
#define IDS_TEST_REPORT_FAILED 106
#define IDS_TEST_NEIGHBOUR 109
#define IDS_TEST_MISSING_IN_BLOCK 110
#define IDS_TEST_INSERTS_REVERSED 111
#define IDS_TEST_LONG 112
#define IDS_TEST_LAST_OF_BLOCK 127
#define IDS_TEST_MISSING_BLOCK 5000
