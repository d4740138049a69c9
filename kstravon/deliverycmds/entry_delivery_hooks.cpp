#include "deliverycmds/entry_delivery_hooks.h"

#include <fstream>
#include <iterator>
#include <string>

#include "classes/win32/tasks/deploy_task.h"
#include "connection/cnt_entry_window.h"
#include "connection/cnt_kv.h"
#include "deliverycmds/cover_note_dlg.h"
#include "deliverycmds/stay_connected_dlg.h"
#include "entrywindow/entry_delivery.h"
#include "entrywindow/kestravon_view.h"
#include "filecollector/aps_file_collector_bar.h"
#include "pickup/pickup_requests.h"

void EntryDelivery_LinkReadyWork(Deploy_Task& task, bool originating) {
    if (originating)
        // The pickup holds the call until the peer says it has sent what it had.
        task.Submit(Req_Pickup_Queued_Files(true));
    else
        task.Submit(Req_Send_Queued_Files());
}

int EntryDelivery_ShowReceivedNote(const CString& entryName, const CString& path, HWND owner) {
    std::ifstream file(static_cast<const char*>(path), std::ios::binary);
    if (!file) return IDOK;
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Aps_Cover_Note note;
    note.setMode(Aps_Cover_Note::CoverNoteFrom);
    note.setContent(Gfc_Buffer(content.data(), static_cast<int>(content.size())));
    CoverNote_Dlg dialog(note, entryName, owner ? CWnd::FromHandle(owner) : nullptr);
    return static_cast<int>(dialog.DoModal());
}

void EntryDelivery_InstallHooks() {
    // Each entry's view shows the entry's file collector.
    KestravonView::SetCollectorMaker(&Aps_MakeFileCollector);
    Cnt_KV::SetLinkReadyWork(&EntryDelivery_LinkReadyWork);
    Cnt_KV::SetStayConnectedQuestion([](Cnt_KV& manager) {
        Stay_Connected_Dlg question(CWnd::FromHandle(manager.GetEntryWindow().GetFrameWindow()));
        // "Remain Connected" keeps the call; "Disconnect Now", or no answer, lets it go.
        return Cnt_KV::RunModal(question) == IDCANCEL;
    });
    Entry_Delivery::SetNoteShower(&EntryDelivery_ShowReceivedNote);
}
