// Gfc_External_Update_Interface: the side of a record type whose records are also delivered to
// this process by another one. It names the device specifications of both ends.
#pragma once

#include <afx.h>

class Gfc_External_Update_Interface {
public:
    virtual ~Gfc_External_Update_Interface() = default;
    // Where the receiving side listens for such records.
    virtual CString GetServerDeviceName() = 0;
    // Through which a sender delivers one.
    virtual CString GetClientDeviceName() = 0;
};
