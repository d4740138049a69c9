// Writing the backup text (layout in backup_file.h).
#include "backup/backup_file.h"

#include "backup/backup_tables.h"
#include "backup/backup_text_stream.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"

std::string Backup_WriteText(const CString& header) {
    Backup_Store_Tables tables;
    Backup_Text_Stream text;
    std::iostream& os = text.Stream();
    os << Stm_OutOpen << header << Stm_OutSeparator << tables.entries << Stm_OutSeparator << tables.callSettings
       << Stm_OutSeparator << tables.icons << Stm_OutSeparator << tables.configurations << Stm_OutSeparator
       << tables.dockStates << Stm_OutClose << "\r\n";
    // A failed insertion leaves the failure state set until it is cleared, so one test after the
    // last part stands for the header and the five tables. Throwing here means a partly written
    // text is not returned to the caller.
    if (os.fail())
        EXC_THROW(new Exc_Bad_Data("Backup_WriteText", "The backup could not be written."));
    return text.Text();
}
