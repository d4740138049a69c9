// Where the volume objects learn what the system reports about a volume's root. The query
// can be replaced, so that the rules of a file system this machine does not have (every
// volume of a test machine may report the same kind) can be exercised.
#pragma once

#include <afx.h>

#include "classes/base/osc_hook.h"

struct Fil_Volume_Facts {
    CString label;
    CString fileSystemName;  // "NTFS", "FAT", "FAT32", "CDFS", ...
    int serialNumber = 0;
    int maxComponentLength = 0;
    int fileSystemFlags = 0;
};

class Fil_Volume_Query {
public:
    virtual ~Fil_Volume_Query() = default;
    // Fills the facts for a root such as "C:\" or "\\server\share\"; throws
    // Exc_Bad_System_Call when the root cannot be queried.
    virtual void Query(const CString& root, Fil_Volume_Facts& facts) = 0;

    // The query in use: the system's own unless one is installed.
    static Fil_Volume_Query& Current();
    // The installed query (none: the system's own). Install it before other threads make
    // volume objects, and keep it alive while it is installed; a test installs its own for a
    // scope (Osc_Hook_Scope).
    static Osc_Hook<Fil_Volume_Query*>& InstalledHook();
};
