#include "entrywindow/entry_result_notice.h"

#include "classes/base/exc_base.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entrywindow/entry_delivery.h"
#include "entrywindow/kestravon_main_frame.h"
#include "entrywindow/kestravon_view.h"
#include "entrywindow/thd_kestravon.h"
#include "kv_scoped_handle.h"
#include "queue/aps_send_entry_container.h"
#include "resultnotice/aps_sent_message_dialog.h"

void Entry_Result_Notice_Window::RefreshCollector() {
    if (m_collector) ::PostMessageA(m_collector, WM_COMMAND, kCmdRefreshCollector, 0);
}

void Entry_Result_Notice_Window::SetNewDelivery(bool newDelivery) { m_thread.SetNewDelivery(newDelivery); }

void Entry_Result_Notice_Window::StartDeliveryWizard() {
    if (m_frame) ::PostMessageA(m_frame, WM_COMMAND, kCmdDeliveryWizard, 0);
}

int Entry_ShowResultNotice(KestravonMainFrame& frame, Aps_Kestravon_Sent_Message& message) {
    Thd_Kestravon& thread = frame.GetThread();
    Aps_Kestravon_Entry entry;
    try {
        Aps_Kestravon_Entry_Container entries;
        if (entries.containsName(thread.GetEntryName())) entry = *entries.findByName(thread.GetEntryName());
    } catch (Exc_Exception* e) {
        // An entry that cannot be read notifies with its defaults: the notice still shows.
        EXC_END(e);
    }
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(thread.GetEntryName());
    Aps_Kestravon_Sent_Message::Figures figures = message.getFigures();
    if (figures.entryName.IsEmpty()) figures.entryName = thread.GetEntryName();
    HWND collector = nullptr;
    if (auto* view = dynamic_cast<KestravonView*>(frame.GetActiveView()))
        collector = view->GetCollector() ? view->GetCollector()->GetSafeHwnd() : nullptr;
    Entry_Result_Notice_Window window(thread, frame.GetSafeHwnd(), collector);
    // The icon the notice shows, for as long as it shows.
    const KvScopedIcon icon(entry.getName().IsEmpty() ? nullptr : entry.getIcon());
    const int answer = Aps_ShowSentMessage(message, entry.getDeliverySettings(), figures, queue,
                                           &Aps_Kestravon_Sent_Message::SendThroughMapi, &frame, &window, icon.Get());
    // The choice made, the files the delivery gave back are the user's again: retained, they
    // wait for a later delivery.
    if (Entry_Delivery* delivery = thread.GetDelivery()) delivery->GetSendCoordinator()->ReleaseHeldFiles();
    return answer;
}
