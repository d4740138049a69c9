// The notice an entry's window gives when a delivery to the entry has ended (message 0x501 to
// the frame, WPARAM a heap Aps_Kestravon_Sent_Message that the window takes over): the
// entry's delivery settings say whether a report is mailed and whether the dialog shows; after
// OK the choice acts on the entry's queue, the file collector reads the queue again (command
// 574), and trying a failed delivery again marks the entry's next delivery as new and opens
// the delivery wizard (command 40050 to the frame). The files the delivery gave back are held
// from deliveries until the notice has been answered.
#pragma once

#include <afxwin.h>

#include "resultnotice/aps_kestravon_sent_message.h"

class KestravonMainFrame;
class Thd_Kestravon;

// Posts the follow-up commands to the entry's window and keeps the flag on its thread.
class Entry_Result_Notice_Window : public Aps_Kestravon_Sent_Message::Window {
public:
    static constexpr UINT kCmdRefreshCollector = 574;
    static constexpr UINT kCmdDeliveryWizard = 40050;

    Entry_Result_Notice_Window(Thd_Kestravon& thread, HWND frame, HWND collector)
        : m_thread(thread), m_frame(frame), m_collector(collector) {}
    void RefreshCollector() override;
    void SetNewDelivery(bool newDelivery) override;
    void StartDeliveryWizard() override;

private:
    Thd_Kestravon& m_thread;
    HWND m_frame;
    HWND m_collector;
};

// Shows the notice over the entry's frame (on the entry's thread); the choice taken. The mail
// goes through Simple MAPI.
int Entry_ShowResultNotice(KestravonMainFrame& frame, Aps_Kestravon_Sent_Message& message);
