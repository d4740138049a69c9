/*
 * Records delivery events in a log and passes them on to a log window that is open. Each event
 * owns a record built by the installed maker. Prepare stores that record, after the event kinds
 * further down have put their texts into it; Run later writes the same record to the window's
 * device. The maker has to be installed before events are created, since an event made without one
 * has no record and its logging and sending do nothing.
 */
#include "classes/win32/tasks/req_event.h"

#include <windows.h>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/osc_hook.h"
#include "classes/base/stm_manip.h"
#include "classes/files/fil_name.h"
#include "classes/transport/transfer/xfr_status.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"

namespace {

Osc_Hook<Req_Event::Record_Maker> g_eventRecordMaker;

}  // namespace

Req_Event::Record_Maker Req_Event::SetRecordMaker(Record_Maker maker) { return g_eventRecordMaker.Set(std::move(maker)); }

// Goes through the maker too, so that an event created empty has a record for Read to fill.
Req_Event::Req_Event() : Req_Event(0, CString(), CString()) {}

Req_Event::Req_Event(int type, const CString& text1, const CString& text2) {
    // Calls a local copy of the maker, so replacing the hook meanwhile does not disturb the call.
    // The event owns the record it gets.
    if (const Record_Maker maker = g_eventRecordMaker.Get()) m_record.reset(maker(type, text1, text2));
}

// The record is cloned, not shared: each event deletes its own, and a queued copy can change its
// texts without touching the original.
Req_Event::Req_Event(const Req_Event& other)
    : Request_Base(other), m_record(other.m_record ? other.m_record->CloneRecord() : nullptr) {}

Req_Event& Req_Event::operator=(const Req_Event& other) {
    if (this == &other) return *this;
    Request_Base::operator=(other);
    m_record.reset(other.m_record ? other.m_record->CloneRecord() : nullptr);
    return *this;
}

Req_Event::~Req_Event() = default;

// Write leaves no mark for a missing record, so the reading event must have a record exactly when
// the writing one had.
std::istream& Req_Event::Read(std::istream& is) {
    Request_Base::Read(is);
    if (m_record) m_record->ReadRecord(is);
    return is;
}

std::ostream& Req_Event::Write(std::ostream& os) const {
    Request_Base::Write(os);
    if (m_record) m_record->WriteRecord(os);
    return os;
}

// True even when logging failed, so the event is still queued and can reach an open log window.
bool Req_Event::Prepare() {
    AddToLog();
    return true;
}

// A failed delivery to the window is logged and the event still counts as done; storing it was
// already tried in Prepare.
bool Req_Event::Run() {
    try {
        BeforeSend();
        if (IsLoggerOpen()) SendToLogger();
    } catch (CException* e) {
        // The shutdown exception has to reach the thread's own loop; swallowed here, the thread
        // would carry on.
        if (e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown))) throw;
        EXC_END(e);
    }
    return true;
}

// Searches the top-level windows of the desktop, so a log window in another process is found as
// well.
bool Req_Event::IsLoggerOpen() { return ::FindWindowA(kLoggerWindowClass, nullptr) != nullptr; }

void Req_Event::AddToLog() {
    if (!m_record) return;
    try {
        m_record->AddToLog();
    } catch (CException* e) {
        if (e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown))) throw;
        // The event cannot be stored: the log says why (never dropped without a word).
        EXC_END(e);
    }
}

void Req_Event::SendToLogger() {
    if (!m_record) return;
    Comm comm;
    // A device that cannot be attached ends the delivery quietly, without an exception.
    if (!comm.Attach(m_record->GetClientDeviceText())) return;
    Stm_Communicator stream;
    stream.Open(&comm);
    m_record->WriteRecord(stream);
    stream.flush();
    // Read before Close can change the state. The exception waits until the stream is closed and
    // the device detached, in that order because the stream writes through the device.
    const bool failed = stream.fail();
    stream.Close();
    comm.Detach();
    if (failed) EXC_THROW(new Exc_Communication_Error);
}

// ---- Kinds ------------------------------------------------------------------------------

Request_Base* Req_Connect_Event::Clone(bool copy) const { return copy ? new Req_Connect_Event(*this) : new Req_Connect_Event; }

bool Req_Connect_Event::Prepare() {
    if (Req_Event_Record* record = GetRecord()) record->SetEventText("Connection Opened");
    // Comes last, since it stores the record and a text set afterwards would miss the log.
    return Req_Event::Prepare();
}

Request_Base* Req_Disconnect_Event::Clone(bool copy) const {
    return copy ? new Req_Disconnect_Event(*this) : new Req_Disconnect_Event;
}

// Any reason but 1 and 2, 0 included, reads as an ordinary close.
CString Req_Disconnect_Event::EventText(long reason) {
    switch (reason) {
    case 1: return "Total connection time exceeded";
    case 2: return "Connection inactivity time exceeded";
    default: return "Connection Closed";
    }
}

std::ostream& Req_Disconnect_Event::Write(std::ostream& os) const {
    // The reason goes before the base part, and Read takes them in the same order.
    os << m_reason << Stm_OutSeparator;
    return Req_Event::Write(os);
}

std::istream& Req_Disconnect_Event::Read(std::istream& is) {
    unsigned long reason = 0;
    is >> reason >> Stm_InSeparator;
    // On failure the old reason stays and the base part is not read.
    if (!is) return is;
    m_reason = static_cast<long>(reason);
    return Req_Event::Read(is);
}

bool Req_Disconnect_Event::Prepare() {
    if (Req_Event_Record* record = GetRecord()) record->SetEventText(EventText(m_reason));
    return Req_Event::Prepare();
}

Request_Base* Req_File_Exchange_Event::Clone(bool copy) const {
    return copy ? new Req_File_Exchange_Event(*this) : new Req_File_Exchange_Event;
}

// Any direction but kSending counts as receiving. A completed send ignores the detail, a completed
// receipt shows it only when it equals kNotScanned, and other statuses give "Tried to send (...)"
// or "Tried to receive (...)" around the status message.
CString Req_File_Exchange_Event::EventText(int direction, int status, const CString& detail) {
    const bool sending = direction == kSending;
    if (status == Xfr_Status::Complete) {
        if (sending) return "Sent file";
        return detail == kNotScanned ? CString("Received file (") + kNotScanned + ")" : CString("Received file");
    }
    return CString(sending ? "Tried to send (" : "Tried to receive (") + Xfr_FormatStatusMessage(status, detail) + ")";
}

std::ostream& Req_File_Exchange_Event::Write(std::ostream& os) const {
    Req_Event::Write(os);
    return os << Stm_OutOpen << m_path << Stm_OutSeparator << m_direction << Stm_OutSeparator << m_status
              << Stm_OutSeparator << m_detail << Stm_OutClose;
}

std::istream& Req_File_Exchange_Event::Read(std::istream& is) {
    Req_Event::Read(is);
    // Read into locals, so a broken group leaves these four fields unchanged, although the base
    // part has been read by then.
    CString path, detail;
    int direction = 0, status = 0;
    is >> Stm_InOpen;
    Gfc_ReadString(is, path, 32767) >> Stm_InSeparator >> direction >> Stm_InSeparator >> status >> Stm_InSeparator;
    Gfc_ReadString(is, detail, 32767) >> Stm_InClose;
    if (!is) return is;
    m_path = path;
    m_direction = direction;
    m_status = status;
    m_detail = detail;
    return is;
}

bool Req_File_Exchange_Event::Prepare() {
    if (Req_Event_Record* record = GetRecord()) {
        record->SetEventText(EventText(m_direction, m_status, m_detail));
        // These are the values kept if the path cannot be parsed. Otherwise C:\in\a.txt gives
        // a.txt as the file text and its folder as the detail text.
        CString name = m_path, folder;
        try {
            Fil_FileSystem_Name file(m_path);
            name = file.GetFileName();
            folder = file.GetDirectory(true);
        } catch (CException* e) {
            // A path that is no name: the whole text goes to the file column.
            e->Delete();
        }
        record->SetFileText(name);
        record->SetDetailText(folder);
    }
    return Req_Event::Prepare();
}
