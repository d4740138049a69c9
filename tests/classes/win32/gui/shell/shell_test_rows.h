// Rows of the tests' own for shell record tables: what the explorer's rows keep of an
// enumerated child, compared by display name; and a record of another type.
#pragma once

#include <afx.h>

#include <string.h>

#include <istream>
#include <ostream>

#include "classes/base/gfccast.h"
#include "classes/records/gfccont.h"
#include "classes/win32/services/bse_shell_object.h"
#include "classes/win32/services/osc_shell_data.h"

namespace kv_test {

// Rows for record tables, filled from an enumerated shell child through SetFromShellData and then
// compared, cloned and assigned through the Gfc_Contained interface. The item-id list lives in the
// Bse_Shell_Object base, from which Path derives its result.
class ShellRow : public Bse_Shell_Object, public Gfc_Contained {
public:
    ULONG attributes = 0;
    CString name;
    WIN32_FIND_DATAA findData = {};

    ShellRow() = default;
    explicit ShellRow(const char* displayName) : name(displayName) {}

    void SetFromShellData(const Osc_Shell_Data& child) {
        SetIDList(child.m_itemIds);
        attributes = child.m_attributes;
        name = child.m_displayName;
        findData = child.m_findData;
    }
    CString Path() const {
        CString path;
        GetPath(path);
        return path;
    }

    // Consumes nothing, so a name put out by Write is not read back.
    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override { return os << name; }
    // The other row's name goes first, so the result is positive when this name sorts earlier: "a"
    // against "B" gives more than 0. Case is ignored.
    int Compare(const Gfc_Contained& other) const override {
        return _stricmp(Gfc_Reference_Cast<const ShellRow>(other).name, name);
    }
    // Without copyContents the new heap row has an empty name and zeroed attributes and find data.
    Gfc_Contained* Clone(bool copyContents) const override { return copyContents ? new ShellRow(*this) : new ShellRow; }
    void Assign(const Gfc_Contained& other) override { *this = Gfc_Reference_Cast<const ShellRow>(other); }
};

// Shares only the Gfc_Contained base with ShellRow and has no fields, so Compare gives 0 for
// whatever it is handed.
class OtherRow : public Gfc_Contained {
public:
    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override { return os; }
    int Compare(const Gfc_Contained&) const override { return 0; }
    Gfc_Contained* Clone(bool) const override { return new OtherRow; }
    void Assign(const Gfc_Contained&) override {}
};

}  // namespace kv_test
