// Messages between two starts of the program: a second start hands its command line to the
// running copy's frame window and ends.
#pragma once

#include <windows.h>

// Posted to the running copy's frame: wParam a global atom holding the command line (0: an
// empty line, or a line handed over in a WM_COPYDATA first), lParam 0, or the number under
// which that WM_COPYDATA left the line.
#define WM_KV_FORWARDED_COMMAND_LINE 0x83FF

// dwData of the WM_COPYDATA that carries a command line the atom table cannot hold
// unchanged (longer than an atom, or one whose case an existing atom would alter).
#define KV_COPYDATA_COMMAND_LINE 0x83FF
