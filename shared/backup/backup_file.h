// The backup file: every phonebook entry with everything that belongs to it, in one text file
// that a restore loads back, on this PC or on another.
//
// Layout, in the record framing of the stores ("(" opens a group, " ," separates, ")" closes)
// with the file stream's version marks and no line ends inside:
//   "("
//   the header, a framed string: (28 ,0 ,Kestravon Backup Version 1.0)
//   " ," the entry table        "(" count " ," entry " ," ... ")"
//   " ," the call settings table
//   " ," the entry icon table
//   " ," the system configuration table
//   " ," the docking layouts ("All Kestravons"), in the same table form
//   ")" and a line end (CR LF)
// The first four tables are streamed with their stream flag set, so an entry carries its
// settings tables inline after its own fields:
//   < 1 >(name ,...) ((connection) ,(transfer) ,(delivery) ,(security) ,(window placement)
//   ,(explorer bar))
// (no inline tables for an entry whose name no table may be qualified by), and the call
// settings record its four tables ((answer connection) ,(answer security) ,(display) ,(user)).
//
// A restore reads the whole file first, into tables in memory, and changes nothing unless all
// of it reads: then it merges each table into its store in the order above (a record whose key
// the store holds is updated, any other inserted; nothing is removed).
#pragma once

#include <afx.h>

#include <ostream>
#include <string>
#include <vector>

#include "classes/base/stm_flags.h"

// The flags of the file's stream: the file stream's own with the record framing.
constexpr Stm_Flags Backup_Stream_Flags = Stm_Flag_Versioned | Stm_Flag_File | Stm_Flag_Delimiters;
// The qualifier of the docking layouts a backup carries.
constexpr const char* Backup_Dock_State_Qualifier = "All Kestravons";
// The largest file a restore reads: far more than a phonebook of thousands of entries takes.
constexpr unsigned long Backup_Max_File_Bytes = 64UL * 1024 * 1024;

// The whole backup text with the header given. Writing the entries stores each one's settings
// records as the first of their tables first, as every write of an entry does.
std::string Backup_WriteText(const CString& header);

enum class Backup_Restore_Outcome {
    Restored,
    NotABackup,  // the file does not begin with "(" and the header: nothing read further
    Damaged,     // the header is right, but the rest does not read whole: nothing changed
};

struct Backup_Restore_Result {
    Backup_Restore_Outcome outcome = Backup_Restore_Outcome::NotABackup;
    // The entries restored whose password was protected for another user or PC: this PC
    // cannot read it, and the entry is stored without one. In the file's order.
    std::vector<CString> entriesWithoutPassword;
};

// Restores the backup text when it begins with the header: checks all of it, then merges.
// Failures of the stores while merging pass through.
Backup_Restore_Result Backup_RestoreText(const std::string& text, const CString& header);
