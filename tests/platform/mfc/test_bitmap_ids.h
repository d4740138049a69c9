// Bitmap resources of the class-library layer's test program (test_bitmaps.rc).
#pragma once

// The toolbar images drawn by tools/images/draw_images.py: nine images of 16 x 15.
#define IDB_TEST_TOOLBAR_IMAGES 300
