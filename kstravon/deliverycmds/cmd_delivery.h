// The delivery commands of an entry's window: the files collected in the entry's file collector
// delivered now, queued for the other person to pick up, sent with or after a note, or handed
// to the delivery wizard; the pickup of files the other person queued; and the follow-up of a
// drop. Each is a command object registered under its id (DeliveryCmds_Register); the window
// commands run on the file collector that routes them (the entry's view passes its commands on
// to it), the wizard on a command thread of its own.
//
// What the commands hand to the entry's delivery task (requests) goes through a replaceable
// sink, the note and the wizard through replaceable editors: tests see what would be sent or
// shown without a task thread or a dialog on the screen.
#pragma once

#include <afxwin.h>

#include <atomic>
#include <functional>

#include "classes/gui/gui_command.h"
#include "classes/transport/link/request_task.h"
#include "entries/aps_kestravon_entry.h"
#include "filecollector/aps_file_collector_bar.h"
#include "queue/aps_send_entry_container.h"
#include "settings/aps_cover_note.h"

class Cmd_Delivery_Base : public Gui_Window_Command_Template<Aps_File_Collector_Bar> {
public:
    explicit Cmd_Delivery_Base(bool threaded = false);
    Cmd_Delivery_Base(const Cmd_Delivery_Base& other);
    Cmd_Delivery_Base& operator=(const Cmd_Delivery_Base&) = delete;

    // ---- Seams (process-wide; empty puts the real one back) ------------------------------------
    // Where requests for the entry's delivery task go (its Deploy_Task by default).
    using Request_Sink = std::function<void(const Request_Task& request)>;
    static Request_Sink SetRequestSink(Request_Sink sink);
    // Shows the note's dialog (note, entry name, owner); IDOK or IDCANCEL.
    using Note_Editor = std::function<int(Aps_Cover_Note& note, const CString& entryName, HWND owner)>;
    static Note_Editor SetNoteEditor(Note_Editor editor);

protected:
    // The calling entry thread's entry, once per command object; the queue is then the entry's.
    void LoadEntry();
    // The entry's window forward when the entry says so, then the waiting files committed to
    // the delivery task (the send coordinator takes them from there).
    virtual void Deliver();
    // The entry's pending note edited (mode 1 with a delivery, else 2) and stored on OK; with
    // sendOnOk also sent at once. IDOK (1) or IDCANCEL (2).
    int EditCoverNote(bool sendOnOk, bool withDelivery);
    void SendCoverNote(bool connectNow);
    // Asks to begin waiting for calls when answer mode does not listen (Yes: the entry's manager
    // listens), then, when the entry says so, the other person is told that files wait.
    void QueueForPickup();

    bool isConnected() const;
    int connectionStatus() const;
    bool isQueueEmpty();
    void submit(const Request_Task& request);
    // An information box (or a question: the answer) over the entry's window.
    static int ShowMessage(UINT textId, UINT style);
    const Aps_Instant_Delivery_Settings::Fields_Data& deliverySettings() const {
        return m_entry.getDeliverySettings().fields();
    }

    Aps_Kestravon_Entry m_entry;
    Aps_Send_Entry_Container m_queue;
    Aps_Cover_Note m_note;
    unsigned char m_entryLoaded = 0;
};

// 40051: delivers the collected files; the item reads "&Send Now" while connected, else
// "&Deliver Now".
class Cmd_Deliver_Now : public Cmd_Delivery_Base {
public:
    Cmd_Deliver_Now() : Cmd_Delivery_Base(false) {}
    Gui_Window_Command* clone(bool withContents) const override;
    bool isEnabled(CCmdUI* ui) override;
    void execute(Aps_File_Collector_Bar* bar) override;
};

// 40052: the queued-for-pickup toggle; only while not connected.
class Cmd_Queue_For_Pickup : public Cmd_Delivery_Base {
public:
    Cmd_Queue_For_Pickup() : Cmd_Delivery_Base(false) {}
    Gui_Window_Command* clone(bool withContents) const override;
    bool isEnabled(CCmdUI* ui) override;
    void execute(Aps_File_Collector_Bar* bar) override;
};

// 33636: a note, with the collected files when the user wants them along.
class Cmd_Send_Note : public Cmd_Delivery_Base {
public:
    Cmd_Send_Note() : Cmd_Delivery_Base(false) {}
    Gui_Window_Command* clone(bool withContents) const override;
    void execute(Aps_File_Collector_Bar* bar) override;
};

// 40060: offers to queue collected files for pickup.
class Cmd_Queue_For_Pickup_Prompt : public Cmd_Delivery_Base {
public:
    Cmd_Queue_For_Pickup_Prompt() : Cmd_Delivery_Base(false) {}
    Gui_Window_Command* clone(bool withContents) const override;
    void execute(Aps_File_Collector_Bar* bar) override;
};

// 33660: the collector took a drop; what follows is posted to the window.
class Cmd_Accepted_Dropped_Items : public Cmd_Delivery_Base {
public:
    Cmd_Accepted_Dropped_Items() : Cmd_Delivery_Base(false) {}
    Gui_Window_Command* clone(bool withContents) const override;
    void execute(Aps_File_Collector_Bar* bar) override;
};

// 40050: the delivery wizard, on a thread of its own; an entry whose wizard is open only has
// it brought forward. It opens on its files page, or on its choices page while the entry's
// window marks a new delivery (a failed one the user tries again); a finished wizard clears
// that mark.
class Cmd_Instant_Delivery : public Cmd_Delivery_Base {
public:
    // The wizard's pages by index.
    static constexpr int kFilesPage = 0;
    static constexpr int kChoicesPage = 1;

    // Runs the wizard over the entry (dialog mode 2), owned by the window, starting at the
    // page; the sheet's result (IDOK when finished). The sheet's window is reported through
    // shown as soon as it exists (null when it goes), so that a stop can cancel it.
    using Wizard_Runner =
        std::function<int(Aps_Kestravon_Entry& entry, HWND owner, int firstPage, std::function<void(HWND)> shown)>;
    static Wizard_Runner SetWizardRunner(Wizard_Runner runner);

    Cmd_Instant_Delivery() : Cmd_Delivery_Base(true) {}
    Cmd_Instant_Delivery(const Cmd_Instant_Delivery& other) : Cmd_Delivery_Base(other) {}
    Gui_Window_Command* clone(bool withContents) const override;
    void execute(Aps_File_Collector_Bar* bar) override;
    // Ends an open wizard as if cancelled.
    void onStop() override;

private:
    std::atomic<HWND> m_wizard{nullptr};
};

// 33639: asks the other person for the files queued here; only while not connected.
class Cmd_Pickup_Queued_Files : public Gui_Command {
public:
    Gui_Command* clone(bool withContents) const override { return new Cmd_Pickup_Queued_Files; }
    bool isEnabled(CCmdUI* ui) override;
    void execute() override;
};

// 33686: tells the user that the other person had nothing queued.
class Cmd_No_Files_Queued : public Gui_Command {
public:
    Gui_Command* clone(bool withContents) const override { return new Cmd_No_Files_Queued; }
    void execute() override;
};

// Registers the delivery commands under their ids (once per process).
void DeliveryCmds_Register();
