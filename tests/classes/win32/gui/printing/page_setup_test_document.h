// A kind of document named for a page-setup test, printed by nobody, and the test's own
// page-setup name and record path (by process, so that test programs running at once never meet).
#pragma once

#include <windows.h>

#include "classes/win32/gui/printing/gfc_print_interface.h"

namespace kv_test {

class Named_Document : public Gfc_Print_Parent_Interface {
public:
    explicit Named_Document(const CString& name) : m_name(name) {}
    CString getTitle() override { return "Title"; }
    CString getPageSetupName() override { return m_name; }
    Gfc_Print_Child_Interface* getPrintChild() override { return nullptr; }

private:
    CString m_name;
};

inline CString PageSetupTestName(const char* prefix) {
    CString name;
    name.Format("%s %lu", prefix, ::GetCurrentProcessId());
    return name;
}

}  // namespace kv_test
