// The program's receive opener: a sync request arriving on an entry's connection opens a
// file-receive task with that entry's transfer settings (the first record of its table, the
// defaults when it has none) and the display the entry gives it. A connection that names no
// entry takes no files.
#pragma once

#include <afx.h>

#include "settings/aps_xfer_settings.h"

class Deploy_Link_Channel;
class FileExchange_Display_Base;

// What the opener asks of the connection manager a sync channel was opened for.
class FileExchange_Entry_Connection {
public:
    virtual ~FileExchange_Entry_Connection() = default;
    // The name of the entry connected.
    virtual CString GetEntryName() const = 0;
    // A display for a receive of the entry (owned by the task), or null: none.
    virtual FileExchange_Display_Base* MakeReceiveDisplay() { return nullptr; }
};

// The settings and the display for a receive on the sync channel's connection; false when the
// connection names no entry.
bool FileExchange_ProgramReceiveSetup(Deploy_Link_Channel& sync, const CString& channelName,
                                      Aps_Xfer_Settings& settings, FileExchange_Display_Base*& display);

// Installs the opener above, and the box that tells of received files not scanned; the
// program's start calls it once.
void FileExchange_InstallProgramReceiveOpener();
