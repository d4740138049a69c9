// Record types and a fixture for the tests of registry record tables.
//
// The tables live where the program keeps its own, under HKCU "Software\Morvenhal\Kestravon",
// which other test programs share while they run: every test gets a table name of its own
// (its suite, its name and the process id) and deletes that table's key with everything below
// it before and after it runs. The base key itself is left in place for the others.
//
// Reg_Record's key is its name; its text is "(" name " ," value ")" under the stream's flags,
// so on a registry stream "Alpha", 7 is stored as "((5 ,0 ,Alpha) ,7)" and a NUL. Its values
// are named by the table's counter. Named_Reg_Record names each value after the record.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <afx.h>

#include "classes/base/exc_database.h"
#include "classes/frm_test_records.h"
#include "classes/records/frmcont.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/gfccast.h"
#include "classes/records/gfcregif.h"
#include "classes/gfc_test_support.h"
#include "classes/base/stm_manip.h"

namespace kv_test {

class Reg_Record : public Gfc_Contained, public Gfc_Registry_Interface {
public:
    Reg_Record() = default;
    explicit Reg_Record(const char* name, int value = 0) : name(name), value(value) {}

    std::istream& Read(std::istream& is) override {
        return is >> Stm_InOpen >> name >> Stm_InSeparator >> value >> Stm_InClose;
    }
    std::ostream& Write(std::ostream& os) const override {
        return os << Stm_OutOpen << name << Stm_OutSeparator << value << Stm_OutClose;
    }
    int Compare(const Gfc_Contained& other) const override {
        const int order = std::strcmp(name, Gfc_Reference_Cast<const Reg_Record>(other).name);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    Gfc_Contained* Clone(bool copyContents) const override {
        return copyContents ? new Reg_Record(*this) : new Reg_Record;
    }
    void Assign(const Gfc_Contained& other) override { *this = Gfc_Reference_Cast<const Reg_Record>(other); }
    const CString& GetTableKey() override {
        m_tableKey = BuildTableKey(tableName);
        return m_tableKey;
    }

    CString name;
    int value = 0;
    // The table every record of the running test lives in; set by the fixture.
    inline static CString tableName;

private:
    CString m_tableKey;
};

class Named_Reg_Record : public Reg_Record {
public:
    using Reg_Record::Reg_Record;
    Gfc_Contained* Clone(bool copyContents) const override {
        return copyContents ? new Named_Reg_Record(*this) : new Named_Reg_Record;
    }
    bool GetKeyName(CString& valueName) override {
        valueName = name;
        return true;
    }
};

using Reg_Table = Frm_Container<Reg_Record>;
using Named_Reg_Table = Frm_Container<Named_Reg_Record>;

// The bytes a record is stored as.
std::string StoredText(const char* name, int value);

class RegistryTableTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // HKCU path of the test's table key, or of a qualified table below it.
    CString TablePath(const char* qualifier = nullptr) const;
    // The names of the table's values, the counter left out, in no particular order.
    std::set<std::string> ValueNames(const char* qualifier = nullptr) const;
    // The names of the records a walk from first to last meets, in the order met.
    static std::vector<std::string> Walk(Reg_Table& table);
};

// Succeeds when the call throws Exc_Registry_Database with this database error code.
template <class Call>
::testing::AssertionResult ThrowsDatabaseCode(Call&& call, long code) {
    return ThrowsDatabaseCode<Exc_Registry_Database>(call, code);
}

}  // namespace kv_test
