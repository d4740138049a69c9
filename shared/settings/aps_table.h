// Aps_Table<Table, T, Kind>: the base of the product's record tables. It fixes the table's
// storage kind and gives the concrete table class the Clone that every table class needs
// (a default table, or a copy with the same kind, qualifier and auxiliary name).
//
//     class Aps_Retry_Table : public Aps_Table<Aps_Retry_Table, Cnt_Retry_Setting> {};
#pragma once

#include "classes/records/frmcont.h"
#include "classes/records/frmstore.h"

template <class Table, class T, int Kind = Frm_Storage_Registry>
class Aps_Table : public Frm_Container<T> {
public:
    Aps_Table() : Frm_Container<T>(Kind) {}
    Aps_Table(const Aps_Table& other) = default;
    Aps_Table& operator=(const Aps_Table& other) = default;

    Frm_Container_Base* Clone(bool copyContents) override {
        return copyContents ? new Table(static_cast<const Table&>(*this)) : new Table;
    }
};

// Stores the record as the table's only record: inserted into an empty table, otherwise
// written over the table's first record. This is how a record that embeds other records keeps
// each of them in its own table.
template <class Table, class T>
void Aps_StoreAsFirst(Table& table, const T& record) {
    T copy(record);
    if (table.GetCount() == 0) {
        table.Insert(&copy);
    } else {
        table.GetFirst();
        table.Update(&copy);
    }
}

// Loads the table's first record into the record; false, leaving it as it was, when the table
// is empty.
template <class Table, class T>
bool Aps_LoadFirst(Table& table, T& record) {
    if (table.GetCount() == 0) return false;
    record = *table.GetFirst();
    return true;
}

// The place of the table's first record, in walking order, that the test accepts; -1 when none
// does. On a find the cursor lies on that record.
template <class Table, class Accepts>
int Aps_FindFirstOf(Table& table, Accepts accepts) {
    const int count = table.GetCount();
    for (int index = 0; index < count; ++index) {
        const auto* record = table.GetAt(index);
        if (record && accepts(*record)) return index;
    }
    return -1;
}

// Stores the record over the table's first record the test accepts, or inserts it when none
// does: records the test refuses stay as they are.
template <class Table, class T, class Accepts>
void Aps_StoreAsFirstOf(Table& table, const T& record, Accepts accepts) {
    T copy(record);
    if (Aps_FindFirstOf(table, accepts) >= 0)
        table.Update(&copy);
    else
        table.Insert(&copy);
}

// Loads the table's first record the test accepts; false, leaving the record as it was, when
// none does.
template <class Table, class T, class Accepts>
bool Aps_LoadFirstOf(Table& table, T& record, Accepts accepts) {
    const int index = Aps_FindFirstOf(table, accepts);
    if (index < 0) return false;
    record = *table.GetAt(index);
    return true;
}
