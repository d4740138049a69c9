/*
 * Asks a peer for the files it has queued, sends them when asked, and confirms the outcome. The
 * asking request notes its id in the entry's pickup reference in Prepare, may take the connection
 * reference in Run, and leaves the queue. On the other side Req_Send_Queued_Files starts the send,
 * and its SetDeployFlag posts the confirmation. That confirmation's Run, back on the asking side,
 * clears the stored flag and lets the reference go.
 */
#include "pickup/pickup_requests.h"

#include "classes/base/exc_base.h"
#include "classes/base/stm_manip.h"
#include "classes/transport/link/request_ids.h"
#include "deliveryentry/delivery_entry.h"
#include "pickup/pickup_reference.h"
#include "pickup/req_file_pickup_notify.h"
#include "sending/aps_send_coordinator.h"
#include "settings/aps_queued_file_settings.h"

namespace {

// Gives a copy of the entry's first settings record, or default settings when there is none. The
// table stays qualified to the entry, which Req_Pickup_Files_Confirmation::Run relies on when it
// stores the record back.
Aps_Queued_File_Settings ReadQueuedFileSettings(Aps_Queued_File_Settings_Container& table, const CString& entryName) {
    table.SetQualifier(entryName);
    Aps_Queued_File_Settings settings;
    if (table.GetCount() > 0)
        if (Aps_Queued_File_Settings* first = table.GetFirst()) settings = *first;
    return settings;
}

}  // namespace

// ---- Req_Pickup_Queued_Files ----------------------------------------------------------------

Request_Base* Req_Pickup_Queued_Files::Clone(bool copy) const {
    return copy ? new Req_Pickup_Queued_Files(*this) : new Req_Pickup_Queued_Files;
}

Request_Base::factoryId Req_Pickup_Queued_Files::GetFactoryId() const { return Request_Id::PickupQueuedFiles; }

bool Req_Pickup_Queued_Files::Prepare() {
    // The id is noted before Run, so a confirmation that comes in between can take this request
    // off the queue by it.
    if (Delivery_Entry_Interface* entry = Delivery_FindEntryFor(GetTarget())) entry->GetPickupReference().Asked(GetId());
    return true;
}

bool Req_Pickup_Queued_Files::Run() {
    Deploy_Task_Interface* task = GetTask();
    Delivery_Entry_Interface& entry = Delivery_GetEntryFor(task);
    // The reference is settled before the request is removed, so a holding pickup has its
    // reference by the time the request is gone.
    entry.GetPickupReference().Ran(GetId(), m_holdConnection != 0, entry);
    task->RemoveRequest(GetId());
    return true;
}

// ---- Req_Send_Queued_Files ------------------------------------------------------------------

Request_Base* Req_Send_Queued_Files::Clone(bool copy) const {
    return copy ? new Req_Send_Queued_Files(*this) : new Req_Send_Queued_Files;
}

Request_Base::factoryId Req_Send_Queued_Files::GetFactoryId() const { return Request_Id::SendQueuedFiles; }

bool Req_Send_Queued_Files::Run() {
    Deploy_Task_Interface* task = GetTask();
    Delivery_Entry_Interface& entry = Delivery_GetEntryFor(task);
    Aps_Queued_File_Settings_Container table;
    Aps_Send_Coordinator* coordinator = entry.GetSendCoordinator();
    // A refusal leaves m_filesSent at 0, so the confirmation posted later tells the peer that
    // nothing was sent.
    if (!ReadQueuedFileSettings(table, entry.GetEntryName()).isPickupAllowed() || !coordinator) {
        task->RemoveRequest(GetId());
        return true;
    }
    // Set before StartSend, because SetDeployFlag reads it once the coordinator has taken the
    // request off.
    m_filesSent = 1;
    SetPending(false);
    coordinator->CommitWaitingFiles();
    // The coordinator takes this request off the queue when the send is over.
    coordinator->StartSend(GetId());
    return true;
}

void Req_Send_Queued_Files::SetDeployFlag(bool flushing) {
    Request_Task::SetDeployFlag(flushing);
    Delivery_Entry_Interface* entry = Delivery_FindEntryFor(GetTarget());
    if (!entry) return;
    try {
        // Leaving the queue normally posts the confirmation; a flush sends none and puts the
        // committed files back instead. The count and bytes it fills in are not needed here.
        if (!flushing) {
            entry->PostOnSync(Req_Pickup_Files_Confirmation(m_filesSent != 0));
        } else if (Aps_Send_Coordinator* coordinator = entry->GetSendCoordinator()) {
            int count = 0;
            Gfc_uInt64 bytes;
            coordinator->RequeueUnsentFiles(count, bytes);
        }
    } catch (CException* e) {
        // The request is leaving the queue either way; the peer's pickup ends with its link.
        Exc_EndException(e, __FILE__, __LINE__);
    }
}

// ---- Req_Pickup_Files_Confirmation -----------------------------------------------------------

Request_Base* Req_Pickup_Files_Confirmation::Clone(bool copy) const {
    return copy ? new Req_Pickup_Files_Confirmation(*this) : new Req_Pickup_Files_Confirmation;
}

Request_Base::factoryId Req_Pickup_Files_Confirmation::GetFactoryId() const {
    return Request_Id::PickupFilesConfirmation;
}

std::ostream& Req_Pickup_Files_Confirmation::Write(std::ostream& os) const {
    // Written as an int, since an unsigned char would go out as a raw character instead of the
    // digit 0 or 1.
    os << Stm_OutVersion(kVersion) << static_cast<int>(m_filesSent) << Stm_OutSeparator;
    return Request_Link_Channel::Write(os);
}

std::istream& Req_Pickup_Files_Confirmation::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    int filesSent = 0;
    is >> filesSent >> Stm_InSeparator;
    if (!is) return is;
    // Only 0 and 1 are valid; a 2, for example, fails the stream. The fields are read into a copy,
    // so this object stays unchanged unless the whole text was good.
    if (filesSent != 0 && filesSent != 1) {
        is.setstate(std::ios_base::failbit);
        return is;
    }
    Req_Pickup_Files_Confirmation read(*this);
    read.Request_Link_Channel::Read(is);
    if (!is) return is;
    read.m_filesSent = static_cast<unsigned char>(filesSent);
    *this = read;
    return is;
}

bool Req_Pickup_Files_Confirmation::Run() {
    Delivery_Entry_Interface& entry = Delivery_GetEntryFor(GetLinkDeployer());
    Aps_Queued_File_Settings_Container table;
    Aps_Queued_File_Settings settings = ReadQueuedFileSettings(table, entry.GetEntryName());
    // The report and the clearing happen only for a pickup that was asked for, so a second
    // confirmation finds the flag clear and reports nothing. The pickup reference is told in
    // either case.
    if (settings.isPickupRequested()) {
        if (!m_filesSent) entry.PostFrameCommand(kNothingQueuedCommand);
        settings.setPickupRequested(false);
        Aps_StoreAsFirst(table, settings);
    }
    entry.GetPickupReference().Confirmed(entry);
    return true;
}

void Pickup_RegisterRequests() {
    Request_Base::Register(Request_Id::PickupQueuedFiles, new Req_Pickup_Queued_Files);
    Request_Base::Register(Request_Id::SendQueuedFiles, new Req_Send_Queued_Files);
    Request_Base::Register(Request_Id::FilePickupNotify, new Req_File_Pickup_Notify);
    Request_Link_Channel::RegisterLinkRequest(Request_Id::PickupFilesConfirmation, new Req_Pickup_Files_Confirmation);
}
