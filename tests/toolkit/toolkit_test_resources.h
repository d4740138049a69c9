// Resource ids of the toolkit's test program (toolkit_test_resources.rc).
#pragma once

// A toolbar of four items: two buttons around a separator, then one more.
#define IDR_TEST_TOOLBAR 200
#define ID_TEST_NEW 100
#define ID_TEST_OPEN 101
#define ID_TEST_SAVE 102

// A long toolbar: B B | B B B | B B B (8 buttons, 2 separators).
#define IDR_LONG_TOOLBAR 201
#define ID_LONG_FIRST 1001

// A toolbar resource whose count (50) reaches past its two ids.
#define IDR_DAMAGED_TOOLBAR 202
// The same buttons in the layout windres's TOOLBAR statement writes (not the toolbar's).
#define IDR_WINDRES_TOOLBAR 203

// Status bar indicators.
#define ID_INDICATOR_TEST_A 0x7001
#define ID_INDICATOR_TEST_B 0x7002

// Splash pictures: four quarters red, lime, blue, yellow (tools/images/draw_images.py).
#define IDB_TEST_SPLASH_4BIT 400   // 41 x 31
#define IDB_TEST_SPLASH_8BIT 401   // 40 x 30
#define IDB_TEST_SPLASH_16BIT 402  // 40 x 30
#define IDB_TEST_SPLASH_24BIT 403  // 40 x 30
#define IDB_TEST_SPLASH_COLOURS_USED_TOO_LARGE 404
#define IDB_TEST_SPLASH_4BIT_20_COLOURS 406  // 40 x 30, a table of 20 colours
#define IDB_TEST_SPLASH_HEIGHT_OVERRUN 405

// A customisable toolbar of three kinds of buttons: New (also at the end), a separator,
// Open, Save.
#define IDR_CUSTOM_TOOLBAR 204
// The same commands over images of 32 x 30.
#define IDR_CUSTOM_TOOLBAR_LARGE 205
