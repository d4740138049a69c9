// The first half of a restore: the whole backup after its header read into tables in memory,
// with every record through its own reader, so that a file damaged anywhere is known before
// any store changes. The stores are only read (is an entry name that the phonebook would
// refuse to insert already there?).
#pragma once

#include <afx.h>

#include <cstddef>
#include <istream>
#include <vector>

struct Backup_Checked {
    // The entries whose security settings hold a password this PC cannot read.
    std::vector<CString> entriesWithoutPassword;
};

// Reads " ," and the five tables, the closing ")" and the line end, up to the end of the
// text (of textLength characters in all). False when any of it does not read, or an entry
// has a name the phonebook would refuse and does not hold; failures of the records' readers
// (a version they do not know) count as damage too.
bool Backup_CheckTables(std::istream& is, std::size_t textLength, Backup_Checked& checked);
