/*
 * Wraps a setup function as the opener sync requests call: it gets settings and display from the
 * setup, then builds a receive task and launches it.
 */
#include "fileexchange/fileexchange_registration.h"

#include <memory>

#include "classes/win32/tasks/deploy_link_channel.h"
#include "fileexchange/deploy_filercv.h"
#include "syncchannel/deploy_sync.h"
#include "syncchannel/request_sync_xfr.h"

void FileExchange_RegisterReceiveOpener(FileExchange_Receive_Setup setup) {
    // An empty setup removes the opener, as calling an empty std::function would throw.
    if (!setup) {
        Request_Sync_Xfr::SetReceiveOpener(nullptr);
        return;
    }
    Request_Sync_Xfr::SetReceiveOpener([setup](Deploy_Link_Channel& sync, const CString& channelName) {
        Aps_Xfer_Settings settings;
        FileExchange_Display_Base* display = nullptr;
        if (!setup(sync, channelName, settings, display)) return false;
        std::unique_ptr<Deploy_FileRcv> task(new Deploy_FileRcv(channelName, display, settings));
        // Done before Launch, which takes the task over.
        if (auto* entrySync = dynamic_cast<Deploy_Sync*>(&sync)) task->SetCallMarks(entrySync->GetCallMarks());
        return Deploy_FileExchange::Launch(std::move(task), sync.GetLink());
    });
}
