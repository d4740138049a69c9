/*
 * Writes and reads key exports and key backups as delimited records through a file stream. Each
 * function opens the file, sets the framing for its kind, passes the fields in a fixed order and
 * then judges the stream state once at the end. Writers share FinishWrite for the closing steps;
 * readers fill a local record and copy it to the caller's only on success. The framing and field
 * order of a writer and its reader must change together.
 */
#include "keys/aps_key_files.h"

#include <windows.h>

#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/files/stm_file.h"
#include "settings/aps_stored_limits.h"

namespace {


// modeCreate empties an existing file on opening, so a write that fails later has already cost the
// earlier content.
constexpr UINT kWriteFlags = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary;
// The backup holds private keys: no other program opens it while it is written.
constexpr UINT kWriteExclusiveFlags = kWriteFlags | CFile::shareExclusive;
// Other programs may read the file meanwhile, but not change it between two fields.
constexpr UINT kReadFlags = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;

// Record framing only: no version mark.
void UseExportFraming(Stm_File& file) { Stm_Ios_List::SetFlags(file, Stm_Flag_Delimiters | Stm_Flag_File); }
// The file stream's own flags (version marks) with the record framing added.
void UseBackupFraming(Stm_File& file) {
    Stm_Ios_List::SetFlags(file, Stm_Ios_List::GetFlags(file) | Stm_Flag_Delimiters);
}

// Ends a write: flushed and closed; a file not written whole is deleted.
Aps_Key_File_Result FinishWrite(Stm_File& file, const CString& path) {
    // Flushed before the state is checked, so that an error in writing out buffered data still
    // counts as a failed write.
    file.flush();
    const bool written = !file.fail();
    // Closed before the delete below, because Windows refuses to delete a file that is open
    // without delete sharing.
    file.Close();
    if (written) return Aps_Key_File_Result::Done;
    ::DeleteFileA(path);
    return Aps_Key_File_Result::CannotOpen;
}

}  // namespace

Aps_Key_File_Result Aps_WriteKeyExport(const CString& path, const Aps_Key_Export& keys) {
    Stm_File file;
    if (!file.Open(path, kWriteFlags)) return Aps_Key_File_Result::CannotOpen;
    UseExportFraming(file);
    file << Stm_OutOpen << keys.exchangeKey << Stm_OutSeparator << keys.signatureKey << Stm_OutClose;
    return FinishWrite(file, path);
}

Aps_Key_File_Result Aps_WriteKeyBackup(const CString& path, const Aps_Key_Backup& backup) {
    Stm_File file;
    if (!file.Open(path, kWriteExclusiveFlags)) return Aps_Key_File_Result::CannotOpen;
    UseBackupFraming(file);
    // There is no Stm_OutOpen after the version mark, and the reader likewise has no Stm_InOpen;
    // adding one on a single side would break the match.
    file << Stm_OutVersion(Aps_Key_Backup::kVersion) << backup.provider << Stm_OutSeparator << backup.keyName
         << Stm_OutSeparator << backup.exchangeKey << Stm_OutSeparator << backup.signatureKey << Stm_OutClose;
    return FinishWrite(file, path);
}

Aps_Key_File_Result Aps_ReadKeyExport(const CString& path, Aps_Key_Export& keys) {
    Stm_File file;
    if (!file.Open(path, kReadFlags)) return Aps_Key_File_Result::CannotOpen;
    UseExportFraming(file);
    Aps_Key_Export read;
    file >> Stm_InOpen;
    Gfc_ReadBuffer(file, read.exchangeKey, Aps_Max_Stored_Key_Blob_Length) >> Stm_InSeparator;
    Gfc_ReadBuffer(file, read.signatureKey, Aps_Max_Stored_Key_Blob_Length) >> Stm_InClose;
    // The state is taken after the closing bracket, so a record cut short in its last field is
    // refused too.
    const bool whole = !file.fail();
    file.Close();
    if (!whole) return Aps_Key_File_Result::NotKeyFile;
    keys = read;
    return Aps_Key_File_Result::Done;
}

Aps_Key_File_Result Aps_ReadKeyBackup(const CString& path, Aps_Key_Backup& backup) {
    Stm_File file;
    if (!file.Open(path, kReadFlags)) return Aps_Key_File_Result::CannotOpen;
    UseBackupFraming(file);
    file >> Stm_InKnownVersion(Aps_Key_Backup::kVersion);
    // Settled before the first field, since the field order below belongs to this version.
    if (file.fail()) return Aps_Key_File_Result::NotKeyFile;
    Aps_Key_Backup read;
    Gfc_ReadString(file, read.provider, Aps_Max_Stored_Name_Length) >> Stm_InSeparator;
    Gfc_ReadString(file, read.keyName, Aps_Max_Stored_Name_Length) >> Stm_InSeparator;
    Gfc_ReadBuffer(file, read.exchangeKey, Aps_Max_Stored_Key_Blob_Length) >> Stm_InSeparator;
    Gfc_ReadBuffer(file, read.signatureKey, Aps_Max_Stored_Key_Blob_Length) >> Stm_InClose;
    const bool whole = !file.fail();
    file.Close();
    // Only the key name must be present: an empty provider is accepted, as the key manager writes
    // one when it was given no provider name.
    if (!whole || read.keyName.IsEmpty()) return Aps_Key_File_Result::NotKeyFile;
    backup = read;
    return Aps_Key_File_Result::Done;
}
