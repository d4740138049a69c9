// The settings records the conversations work from: the program's own (call settings, user
// information, answer security) and those of the entry the connection is for, read from and
// written to their tables. An entry whose name cannot qualify a table (entries/aps_entry_name.h)
// has no settings of its own: its records read as defaults and nothing is stored.
#pragma once

#include <afx.h>

#include "settings/aps_answer_security.h"
#include "settings/aps_call_settings.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_queued_file_settings.h"
#include "settings/aps_security.h"
#include "settings/aps_user_info.h"

namespace Cnv_Settings {
Aps_Call_Settings LoadCallSettings();
Aps_User_Info LoadUserInfo();
Aps_Answer_Security LoadAnswerSecurity();
Aps_Connect_Settings LoadConnectSettings(const CString& entryName);
// The settings answer mode answers calls by (the connection settings of the answer qualifier);
// found: whether the table has them.
Aps_Connect_Settings LoadAnswerSettings(bool& found);
void StoreAnswerSettings(const Aps_Connect_Settings& settings);
Aps_Security LoadSecurity(const CString& entryName);
Aps_Queued_File_Settings LoadQueuedFileSettings(const CString& entryName);
void StoreSecurity(const CString& entryName, const Aps_Security& security);
}  // namespace Cnv_Settings
