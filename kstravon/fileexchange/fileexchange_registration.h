// The file-receive side's part of the program's start: installs what an arriving sync request
// calls to open a file-receive task on the channel it names.
#pragma once

#include <afx.h>

#include <functional>

#include "settings/aps_xfer_settings.h"

class Deploy_Link_Channel;
class FileExchange_Display_Base;

// What a receive needs of the entry the sync channel belongs to: its transfer settings, and
// the display to show the receive with (null: none); false when the entry takes no files.
using FileExchange_Receive_Setup =
    std::function<bool(Deploy_Link_Channel& sync, const CString& channelName, Aps_Xfer_Settings& settings,
                       FileExchange_Display_Base*& display)>;

// Installs the opener: each sync request launches a Deploy_FileRcv on its channel.
void FileExchange_RegisterReceiveOpener(FileExchange_Receive_Setup setup);
