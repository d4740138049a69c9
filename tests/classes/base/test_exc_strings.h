// String resources of the exception tests (test_exc_strings.rc).
#pragma once

#define IDS_TEST_ONE_INSERT 200
#define IDS_TEST_TWO_INSERTS 201
