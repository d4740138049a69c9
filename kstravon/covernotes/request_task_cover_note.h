// Request_Task_Cover_Note (factory id 6): sends a cover note to the entry's peer. A persistent
// task request: it needs the connection and connects now (unless told otherwise), and stays in
// the entry's task store until the peer confirmed the note, so a note survives a restart.
// Without a note of its own it sends the entry's stored note ("Note_For_<entry>.Dat") and
// removes itself when there is none.
//
// Text form (after the factory id), the task part last:
//     < 1 >0 ,<task part>                   the entry's stored note is sent
//     < 2 >1 ,<the note's form> ,<task part>  the note given to it is stored with it
// A note given to the request is stored with it, so what is sent after a restart is that note,
// not an empty one; a form 1 that says "given" (written before notes were stored) sends the
// entry's stored note.
//
// Run (connected): marks itself done, posts the note on the entry's "SyncChannel" as a
// Request_Link_Cover_Note under its own id, and holds a connection reference until the
// confirmation (Request_Link_Cover_Note_Confirm) removes it and releases the reference.
#pragma once

#include <afx.h>

#include "classes/transport/link/request_task.h"
#include "settings/aps_cover_note.h"

class Request_Task_Cover_Note : public Request_Task {
public:
    static constexpr int kVersion = 1;
    static constexpr int kVersionWithNote = 2;

    Request_Task_Cover_Note();
    Request_Task_Cover_Note(const Aps_Cover_Note& note, bool connectNow);

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override;
    void GetDescription(CString& description) const override { description = "Cover note"; }
    bool Run() override;

    bool IsNoteGiven() const { return m_noteGiven != 0; }
    const Aps_Cover_Note& GetNote() const { return m_note; }

private:
    Aps_Cover_Note m_note;
    unsigned char m_noteGiven = 0;
};

// The note sent under a task request's id, kept until the peer confirms it: the confirmation
// deletes the entry's stored note only when it is that note (a note the user wrote meanwhile,
// or one that was never sent, stays).
void CoverNote_RememberSent(DWORD taskRequestId, const Aps_Cover_Note& note);
// The note sent under the id, forgotten; false when none was sent under it in this process.
bool CoverNote_TakeSent(DWORD taskRequestId, Aps_Cover_Note& note);
// Reads a note that is part of a request: a note the record refuses (another version) fails
// the stream like damaged text, never throws. Whether the stream is still good.
bool CoverNote_ReadNote(std::istream& is, Aps_Cover_Note& note);
// Whether two notes say the same (text and content).
bool CoverNote_Same(const Aps_Cover_Note& a, const Aps_Cover_Note& b);
