/*
 * Words the log entries for cover notes. Each Prepare fills in the event's record, if it has one,
 * before the base class's Prepare runs and gives the result.
 */
#include "covernotes/req_note_events.h"

Request_Base* Req_Note_Sent_Event::Clone(bool copy) const {
    return copy ? new Req_Note_Sent_Event(*this) : new Req_Note_Sent_Event;
}

bool Req_Note_Sent_Event::Prepare() {
    if (Req_Event_Record* record = GetRecord()) record->SetEventText("Cover note sent to " + m_name);
    return Req_Event::Prepare();
}

Request_Base* Req_Note_Received_Event::Clone(bool copy) const {
    return copy ? new Req_Note_Received_Event(*this) : new Req_Note_Received_Event;
}

bool Req_Note_Received_Event::Prepare() {
    if (Req_Event_Record* record = GetRecord()) {
        record->SetEventText("Cover note received from " + m_name + ".");
        // Splits after the last backslash, which stays with the folder: "C:\Notes\a.txt" gives
        // "a.txt" and "C:\Notes\". With no backslash the index is -1, so the whole path is the
        // file name and the folder is empty.
        const int slash = m_path.ReverseFind('\\');
        record->SetFileText(m_path.Mid(slash + 1));
        record->SetDetailText(m_path.Left(slash + 1));
    }
    return Req_Event::Prepare();
}
