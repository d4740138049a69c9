// Comm_Packet_State: where one side's packet layer stands on a line, taken from the
// communications object that ends its part (Comm::DetachKeepingPackets) and given to the one
// that goes on with the same line (Comm::ResumePacketsAt). The peer notices nothing: the next
// frame goes out at the next offset, what the peer sent is expected from where it stood, and
// what had arrived but was not read is read first.
#pragma once

#include <afx.h>

#include "classes/base/gfcbuffr.h"

struct Comm_Packet_State {
    // The stream offset of the next data byte this side sends (everything below it was
    // acknowledged by the peer).
    DWORD nextSend = 0;
    // The next stream offset expected from the peer (everything below it was accepted).
    DWORD expected = 0;
    // Data accepted and not read yet.
    Gfc_Buffer unread;
    // Line bytes read and not parsed yet, a frame begun first, in a form that parses the same.
    Gfc_Buffer unparsed;
};
