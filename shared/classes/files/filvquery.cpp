/*
 * Supplies volume facts from the operating system, or from a replacement query when one is
 * installed.
 */
#include "classes/files/filvquery.h"

#include "classes/base/osc_platform.h"

namespace {

class System_Volume_Query : public Fil_Volume_Query {
public:
    void Query(const CString& root, Fil_Volume_Facts& facts) override {
        DWORD serial = 0;
        DWORD longest = 0;
        DWORD flags = 0;
        Osc_GetVolumeInformation(root, facts.label, serial, longest, flags, facts.fileSystemName);
        // The conversion keeps the bits but not the sign: a serial number of 0xFFFFFFFF is stored
        // as -1.
        facts.serialNumber = static_cast<int>(serial);
        facts.maxComponentLength = static_cast<int>(longest);
        facts.fileSystemFlags = static_cast<int>(flags);
    }
};

Osc_Hook<Fil_Volume_Query*> g_volumeQuery;

}  // namespace

Fil_Volume_Query& Fil_Volume_Query::Current() {
    // The hook is read on each call, so a newly installed query serves the next lookup.
    Fil_Volume_Query* query = g_volumeQuery.Get();
    return query ? *query : Osc_Process_Wide<System_Volume_Query>();
}

Osc_Hook<Fil_Volume_Query*>& Fil_Volume_Query::InstalledHook() { return g_volumeQuery; }
