// Cnv_Proven_Caller: a new caller's authentication as answer mode ran it before the caller's
// entry was stored (cnv_doorman_answer.h): the caller proved itself by the method of the
// settings its entry was then stored with, and with encryption on, the keys the connection
// goes on with. It travels with the call to the entry's window, whose authentication goes on
// with the exchange of user information.
#pragma once

#include <optional>

#include "classes/transport/device/comm_packet_state.h"
#include "classes/win32/transport/crypt/crypt_key_set.h"

struct Cnv_Proven_Caller {
    // The sending and receiving keys with encryption on; empty otherwise.
    Crypt_Key_Set keys;
    // Over a modem line: where answer mode's packet layer stood when it let go of the line
    // (cnv_modem_packets.h); the window's layer goes on from there. None over a socket.
    std::optional<Comm_Packet_State> packets;
};
