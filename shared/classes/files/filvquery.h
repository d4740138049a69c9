// Where the volume objects learn what the system reports about a volume's root. The query
// can be replaced, so that the rules of a file system this machine does not have (every
// volume of a test machine may report the same kind) can be exercised.
#pragma once

#include <afx.h>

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

    // The query in use: the system's own unless one was installed.
    static Fil_Volume_Query& Current();
    // Installs a query (null: the system's own again) and returns the one it replaces.
    // Install it before other threads make volume objects, and keep it alive while it is in
    // use.
    static Fil_Volume_Query* Install(Fil_Volume_Query* query);
};

// Installs a query for a scope and puts the previous one back at its end.
class Fil_Scoped_Volume_Query {
public:
    explicit Fil_Scoped_Volume_Query(Fil_Volume_Query& query) : m_previous(Fil_Volume_Query::Install(&query)) {}
    ~Fil_Scoped_Volume_Query() { Fil_Volume_Query::Install(m_previous); }
    Fil_Scoped_Volume_Query(const Fil_Scoped_Volume_Query&) = delete;
    Fil_Scoped_Volume_Query& operator=(const Fil_Scoped_Volume_Query&) = delete;

private:
    Fil_Volume_Query* m_previous;
};
