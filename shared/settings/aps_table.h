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
