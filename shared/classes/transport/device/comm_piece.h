// Comm_Piece: a run of bytes that a gathered write sends where they lie, without copying them
// into one buffer first (the telnet device's wire form, commnvt_protocol.h; the socket device's
// WriteGathered).
#pragma once

#include <afx.h>

struct Comm_Piece {
    const BYTE* bytes;
    int length;
};
