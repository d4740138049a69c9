// String resources of the message box's tests.
#pragma once

#define IDS_TEST_BOX_TEXT 61300     // "The entry could not be saved."
#define IDS_TEST_BOX_CAPTION 61301  // "Phonebook"
#define IDS_TEST_BOX_MISSING 61399  // no such string
