// The resource id of the cursor a customisable toolbar shows while a dragged button is copied
// rather than moved (dtk_copy_cursor.rc; a program using the toolkit's customisable toolbars
// includes that script in its own).
#pragma once

#define DTK_IDC_COPY_DRAG 20576
