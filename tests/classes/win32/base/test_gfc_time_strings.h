// String resources of the time-span tests (test_gfc_time_strings.rc).
#pragma once

#define IDS_TEST_TIME_LEFT 61601
