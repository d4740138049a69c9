// A stand-in for the system's volume query: every root reports the file system and the
// component length the test chose, so the rules of any volume kind can be exercised on a
// machine whose volumes all report one kind.
#pragma once

#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/files/filvquery.h"

namespace kv_test {

class StandInVolumes : public Fil_Volume_Query {
public:
    explicit StandInVolumes(const char* fileSystem, int maxComponentLength = 255)
        : m_fileSystem(fileSystem), m_maxComponentLength(maxComponentLength), m_scope(Fil_Volume_Query::InstalledHook(), this) {}

    void Query(const CString& root, Fil_Volume_Facts& facts) override {
        roots.push_back(static_cast<const char*>(root));
        if (failWith != 0) EXC_THROW(new Exc_Bad_System_Call(failWith, 0));
        facts.label = "STANDIN";
        facts.fileSystemName = m_fileSystem;
        facts.serialNumber = 1234;
        facts.maxComponentLength = m_maxComponentLength;
        facts.fileSystemFlags = 7;
    }

    std::vector<std::string> roots;  // every root asked, in order
    long failWith = 0;               // a system error to fail every query with

private:
    CString m_fileSystem;
    int m_maxComponentLength;
    Osc_Hook_Scope<Fil_Volume_Query*> m_scope;
};

}  // namespace kv_test
