// stretchBitmap: a copy of a bitmap stretched (or shrunk) to another size, for pictures that
// must fill a place of their own size.
#pragma once

#include <windows.h>

// A new bitmap of width by height pixels with the source's planes and bits per pixel (rows
// padded to 16 bits), the whole source stretched into it with the stretch mode (COLORONCOLOR,
// HALFTONE, ...). The caller owns it. Null when the source is no bitmap, a size is not
// positive, or the copy could not be made.
HBITMAP stretchBitmap(HBITMAP source, int width, int height, int stretchMode);
