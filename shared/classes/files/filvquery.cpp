#include "classes/files/filvquery.h"

#include <atomic>

#include "classes/base/osc_platform.h"

namespace {

class System_Volume_Query : public Fil_Volume_Query {
public:
    void Query(const CString& root, Fil_Volume_Facts& facts) override {
        DWORD serial = 0;
        DWORD longest = 0;
        DWORD flags = 0;
        Osc_GetVolumeInformation(root, facts.label, serial, longest, flags, facts.fileSystemName);
        facts.serialNumber = static_cast<int>(serial);
        facts.maxComponentLength = static_cast<int>(longest);
        facts.fileSystemFlags = static_cast<int>(flags);
    }
};

System_Volume_Query systemQuery;
std::atomic<Fil_Volume_Query*> installed{nullptr};

}  // namespace

Fil_Volume_Query& Fil_Volume_Query::Current() {
    Fil_Volume_Query* query = installed.load();
    return query ? *query : systemQuery;
}

Fil_Volume_Query* Fil_Volume_Query::Install(Fil_Volume_Query* query) { return installed.exchange(query); }
