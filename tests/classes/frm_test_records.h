// Small record types for the tests of records, stores, tables and iterators.
//
// Test_Record's key is its name. Its text is the name (letters and digits), then "=" and the
// value when the value is not 0, then "*" when the record's stream flag is set while it is
// written: "R1", "R2=7", "R3*". It counts its live instances, so that tests see who deletes
// which record.
#pragma once

#include <afx.h>

#include <cctype>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "classes/base/gfccast.h"
#include "classes/records/gfccont.h"

namespace kv_test {

class Test_Record : public Gfc_Contained {
public:
    Test_Record() { ++live; }
    explicit Test_Record(const char* name, int value = 0) : name(name), value(value) { ++live; }
    Test_Record(const Test_Record& other)
        : Gfc_Contained(other), name(other.name), value(other.value), markRead(other.markRead),
          flagWhileRead(other.flagWhileRead) {
        ++live;
    }
    Test_Record& operator=(const Test_Record& other) = default;
    ~Test_Record() override { --live; }

    std::istream& Read(std::istream& is) override {
        std::istream::sentry ok(is, true);
        if (!ok) return is;
        std::string text;
        while (std::isalnum(is.peek())) text += static_cast<char>(is.get());
        if (text.empty()) {
            is.setstate(std::ios_base::failbit);
            return is;
        }
        name = text.c_str();
        value = 0;
        if (is.peek() == '=') {
            is.get();
            is >> value;
        }
        markRead = is.peek() == '*';
        if (markRead) is.get();
        flagWhileRead = GetStreamFlag();
        return is;
    }
    std::ostream& Write(std::ostream& os) const override {
        os << static_cast<const char*>(name);
        if (value != 0) os << '=' << value;
        if (GetStreamFlag()) os << '*';
        return os;
    }
    int Compare(const Gfc_Contained& other) const override {
        const int order = std::strcmp(name, Gfc_Reference_Cast<const Test_Record>(other).name);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    Gfc_Contained* Clone(bool copyContents) const override {
        return copyContents ? new Test_Record(*this) : new Test_Record;
    }
    void Assign(const Gfc_Contained& other) override {
        const Test_Record& from = Gfc_Reference_Cast<const Test_Record>(other);
        name = from.name;
        value = from.value;
        markRead = from.markRead;
        flagWhileRead = from.flagWhileRead;
    }

    CString name;
    int value = 0;
    bool markRead = false;       // the text read carried "*"
    bool flagWhileRead = false;  // the record's stream flag while it was read
    inline static int live = 0;
};

// A record of another type with the same text and key.
class Other_Record : public Test_Record {
public:
    using Test_Record::Test_Record;
    Gfc_Contained* Clone(bool copyContents) const override {
        return copyContents ? new Other_Record(*this) : new Other_Record;
    }
};

// A record type unrelated to Test_Record.
class Unrelated_Record : public Gfc_Contained {
public:
    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override { return os; }
    int Compare(const Gfc_Contained&) const override { return 1; }
    Gfc_Contained* Clone(bool) const override { return new Unrelated_Record; }
    void Assign(const Gfc_Contained& other) override { Gfc_Reference_Cast<const Unrelated_Record>(other); }
};

}  // namespace kv_test
