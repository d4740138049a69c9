// Walks every record of a table, first to last. A table's cursor throws when it is asked for
// the first record of an empty table or for one past the last, so the walk goes by the count.
#pragma once

// Calls visit(record) for each record until it returns false; false when it stopped early.
template <class Table, class Visit>
bool Aps_WalkTable(Table& table, Visit visit) {
    const int count = table.GetCount();
    for (int i = 0; i < count; ++i) {
        auto* record = i == 0 ? table.GetFirst() : table.GetNext();
        if (!record) break;
        if (!visit(*record)) return false;
    }
    return true;
}
