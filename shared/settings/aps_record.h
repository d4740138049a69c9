// The parts every settings record has in common, written once:
//   Aps_Record<Derived>           Clone (a default record, or a copy) and Assign of the record
//                                 type Derived, which is copyable and default-constructible;
//   Aps_Registry_Record<Derived>  the same, kept in the registry: its table key is the program's
//                                 base key followed by Derived::kTableName.
// A record class derives from one of them and writes its own text form and key.
//
//     class Aps_Queued_File_Settings : public Aps_Registry_Record<Aps_Queued_File_Settings> { ... };
#pragma once

#include <afx.h>

#include "classes/base/gfccast.h"
#include "classes/records/gfccont.h"
#include "classes/records/gfcregif.h"

template <class Derived>
class Aps_Record : public Gfc_Contained {
public:
    Gfc_Contained* Clone(bool copyContents) const override {
        return copyContents ? new Derived(static_cast<const Derived&>(*this)) : new Derived;
    }
    // The other record must be a Derived (Exc_Bad_Cast otherwise).
    void Assign(const Gfc_Contained& other) override {
        static_cast<Derived&>(*this) = Gfc_Reference_Cast<const Derived>(other);
    }
};

template <class Derived>
class Aps_Registry_Record : public Aps_Record<Derived>, public Gfc_Registry_Interface {
public:
    const CString& GetTableKey() override {
        if (m_tableKey.IsEmpty()) m_tableKey = BuildTableKey(Derived::kTableName);
        return m_tableKey;
    }

private:
    CString m_tableKey;  // built on first use
};
