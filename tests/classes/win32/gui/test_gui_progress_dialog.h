// String resources of the progress dialog's tests.
#pragma once

#define IDS_TEST_PROGRESS_TITLE 61200
