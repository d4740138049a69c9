// The backup and restore commands and their texts (backup_strings.rc).
#pragma once

#define ID_KESTRAVON_BACKUP 40094   // save every entry with its settings into one file
#define ID_KESTRAVON_RESTORE 40095  // load such a file back

#define IDS_BACKUP_SAVE_TITLE 40098       // "Save Backup As"
#define IDS_BACKUP_RESTORE_TITLE 40099    // "Restore from Backup"
#define IDS_BACKUP_HEADER 40129           // "Kestravon Backup Version 1.0", the file's first text
#define IDS_BACKUP_NOT_A_BACKUP 40130     // "Invalid Kestravon backup file."
#define IDS_BACKUP_DAMAGED 40133          // a backup that cannot be read whole
#define IDS_BACKUP_PASSWORDS_LOST 40134   // the entries whose passwords this PC cannot read

// The entry list's refresh, posted to the window that restored.
#define ID_KESTRAVON_REFRESH_ENTRIES 40011
