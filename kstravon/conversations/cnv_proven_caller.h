// Cnv_Proven_Caller: a new caller's authentication as answer mode ran it before the caller's
// entry was stored (cnv_doorman_answer.h): the caller proved itself by the method of the
// settings its entry was then stored with, and with encryption on, the keys the connection
// goes on with. It travels with the call to the entry's window, whose authentication goes on
// with the exchange of user information.
#pragma once

#include "classes/win32/transport/crypt/crypt_key_set.h"

struct Cnv_Proven_Caller {
    // The sending and receiving keys with encryption on; empty otherwise.
    Crypt_Key_Set keys;
};
