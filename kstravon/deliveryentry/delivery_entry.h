// Delivery_Entry_Interface: what the cover-note and pickup requests ask of the entry they
// belong to. The entry's thread registers itself for its task thread and for its "SyncChannel"
// task (Delivery_SetEntryFor), so a task request finds its entry through its task and a link
// request through the channel task that read it.
#pragma once

#include <afx.h>

class Aps_Send_Coordinator;
class Pickup_Reference;
class Request_Base;
class Request_Target;

class Delivery_Entry_Interface {
public:
    virtual ~Delivery_Entry_Interface() = default;
    virtual CString GetEntryName() = 0;
    // Writes the request to the peer on the entry's "SyncChannel"; a failure throws.
    virtual void PostOnSync(const Request_Base& request) = 0;
    // The entry's connection references (the entry hangs up when the last one goes).
    virtual void AddConnectRef() = 0;
    virtual void ReleaseConnectRef() = 0;
    // Takes the request with the id off the entry's task queue (none: nothing happens).
    virtual void RemoveTaskRequest(DWORD requestId) = 0;
    // Asks the entry's window to show a received note (the file at the path). The window shows
    // it on its own thread: this returns at once, whatever the user does with the note.
    virtual void PostShowNote(const CString& path) = 0;
    // Posts (never sends) a command to the entry's window.
    virtual void PostFrameCommand(UINT command) = 0;
    // The entry's send coordinator (null: none).
    virtual Aps_Send_Coordinator* GetSendCoordinator() = 0;
    // The connection reference a pickup of this entry holds.
    virtual Pickup_Reference& GetPickupReference() = 0;
};

// The entry of a task or channel task (null: forgotten).
void Delivery_SetEntryFor(Request_Target* target, Delivery_Entry_Interface* entry);
// The registered entry; Exc_Invalid_State when there is none.
Delivery_Entry_Interface& Delivery_GetEntryFor(Request_Target* target);
Delivery_Entry_Interface* Delivery_FindEntryFor(Request_Target* target);
