// The writing end of a mailslot: opens a slot that a server has created and writes one
// message per call. Writers in other threads or processes each open their own client.
#pragma once

#include "classes/win32/base/oscmbx.h"

class Osc_Mail_Box_Client : public Osc_Mail_Box {
public:
    Osc_Mail_Box_Client();

    // Opens the existing slot of that name; nothing happens when one is already open.
    // Throws Exc_Communication_Error with the system's code when no server has created it.
    void Open(const CString& name);
    // Writes the bytes as one message and returns the number written. Throws Exc_Null_Ptr
    // for null data and Exc_Communication_Error with the system's code when the write fails
    // (ERROR_INVALID_HANDLE while nothing is open).
    DWORD Write(const void* data, DWORD size);
};
