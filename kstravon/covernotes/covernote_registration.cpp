/*
 * Hands the request factory one new object for each cover-note request id. The local task goes
 * through Request_Base, the two link requests through Request_Link_Channel.
 */
#include "covernotes/covernote_registration.h"

#include "classes/transport/link/request_ids.h"
#include "covernotes/request_link_cover_note.h"
#include "covernotes/request_task_cover_note.h"

void CoverNotes_RegisterRequests() {
    Request_Base::Register(Request_Id::TaskCoverNote, new Request_Task_Cover_Note);
    Request_Link_Channel::RegisterLinkRequest(Request_Id::LinkCoverNote, new Request_Link_Cover_Note);
    Request_Link_Channel::RegisterLinkRequest(Request_Id::LinkCoverNoteConfirm, new Request_Link_Cover_Note_Confirm);
}
