// Restoring a backup text (layout in backup_file.h): checked whole, then merged.
#include "backup/backup_file.h"

#include "backup/backup_check.h"
#include "backup/backup_tables.h"
#include "backup/backup_text_stream.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"

namespace {

// A header longer than this is not ours, whatever it says.
constexpr long kMaxHeaderLength = 256;

// "(" and the header string, equal to the one expected.
bool ReadHeader(std::istream& is, const CString& header) {
    CString read;
    is >> Stm_InOpen;
    Gfc_ReadString(is, read, kMaxHeaderLength);
    return !is.fail() && read == header;
}

}  // namespace

Backup_Restore_Result Backup_RestoreText(const std::string& text, const CString& header) {
    Backup_Restore_Result result;
    Backup_Checked checked;
    {
        Backup_Text_Stream check(text);
        if (!ReadHeader(check.Stream(), header)) {
            result.outcome = Backup_Restore_Outcome::NotABackup;
            return result;
        }
        if (!Backup_CheckTables(check.Stream(), text.size(), checked)) {
            result.outcome = Backup_Restore_Outcome::Damaged;
            return result;
        }
    }

    // The same text again, now through the stores: every table merges what it reads.
    Backup_Text_Stream merge(text);
    std::iostream& is = merge.Stream();
    ReadHeader(is, header);
    Backup_Store_Tables tables;
    is >> Stm_InSeparator >> tables.entries >> Stm_InSeparator >> tables.callSettings >> Stm_InSeparator >>
        tables.icons >> Stm_InSeparator >> tables.configurations >> Stm_InSeparator >> tables.dockStates >> Stm_InClose;
    if (is.fail())
        EXC_THROW(new Exc_Bad_Data("Backup_RestoreText", "The backup read whole, but not when it was merged."));
    result.outcome = Backup_Restore_Outcome::Restored;
    result.entriesWithoutPassword = checked.entriesWithoutPassword;
    return result;
}
