// For tests of floating frames on screens other than the null driver's: the work area stands
// in for the monitors' while the object lives.
#pragma once

#include <afxext.h>

namespace kv_test {

class WorkAreaOverride {
public:
    explicit WorkAreaOverride(const RECT& rect) { KvOverrideWorkArea(&rect); }
    ~WorkAreaOverride() { KvOverrideWorkArea(nullptr); }
    WorkAreaOverride(const WorkAreaOverride&) = delete;
    WorkAreaOverride& operator=(const WorkAreaOverride&) = delete;
};

}  // namespace kv_test
