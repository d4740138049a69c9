// The two files of the key operations, written and read byte for byte (no line-end
// translation):
//
// Export file (".exp"): the public halves of the user's two keys, for the other person to
// import. Record framing without a version mark:
//   (<exchange key> ,<signature key>)
// each key a CryptoAPI PUBLICKEYBLOB in the buffer form "(" length " ," bytes ")".
//
// Backup file (".bak"): the user's two key pairs, for a restore on this or another PC. A version
// mark, then the provider's and the key's names and the two private keys, each
// a CryptoAPI PRIVATEKEYBLOB encrypted with an RC4 key derived from the MD5 hash of the backup
// password (the password itself is not stored):
//   < 1 >(<length> ,0 ,<provider>) ,(<length> ,0 ,<key name>) ,<exchange key> ,<signature key>)
//
// Readers bound every length (names 1024 characters, key blobs 16 KB), refuse a backup of
// another version, and a backup that names no key (restoring it would write the provider's
// default key set).
#pragma once

#include <afx.h>

#include "classes/base/gfcbuffr.h"

struct Aps_Key_Export {
    Gfc_Buffer exchangeKey;
    Gfc_Buffer signatureKey;
};

struct Aps_Key_Backup {
    static constexpr int kVersion = 1;
    CString provider;
    CString keyName;
    Gfc_Buffer exchangeKey;
    Gfc_Buffer signatureKey;
};

enum class Aps_Key_File_Result {
    Done,
    CannotOpen,    // the file cannot be opened (or written)
    NotKeyFile,    // the file holds something else, or a backup of another version
};

// Write the file, created or replaced; a file that could not be written whole is deleted.
Aps_Key_File_Result Aps_WriteKeyExport(const CString& path, const Aps_Key_Export& keys);
Aps_Key_File_Result Aps_WriteKeyBackup(const CString& path, const Aps_Key_Backup& backup);
// Read the file; the output changes only when the whole file was read.
Aps_Key_File_Result Aps_ReadKeyExport(const CString& path, Aps_Key_Export& keys);
Aps_Key_File_Result Aps_ReadKeyBackup(const CString& path, Aps_Key_Backup& backup);
