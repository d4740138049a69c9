// Aps_Unique_Id_Skip_Filter<Entry>: selects, for a skipping iterator over the phonebook, the
// entries whose connection settings carry a given unique name, case ignored. It finds the
// entry of a caller by the caller's unique name, and the entry that already uses a unique name
// the user is about to take.
//
// Entry offers `const Aps_Connect_Settings& getConnectSettings() const` (the phonebook entry).
#pragma once

#include <afx.h>

#include "classes/records/gfciter.h"

template <class Entry>
class Aps_Unique_Id_Skip_Filter : public Gfc_Unary_Function<Entry, bool> {
public:
    explicit Aps_Unique_Id_Skip_Filter(const CString& uniqueName) : m_uniqueName(uniqueName) {}

    bool operator()(Entry* entry) override {
        return entry && entry->getConnectSettings().getUniqueName().CompareNoCase(m_uniqueName) == 0;
    }

private:
    CString m_uniqueName;
};
