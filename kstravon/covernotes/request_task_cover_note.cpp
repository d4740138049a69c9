/*
 * Sends a cover note to an entry's peer as a task request. Run settles which note goes out, keeps
 * a copy in a process-wide map under the request's id, and posts the note under that same id. The
 * confirmation's Run takes the copy out again by the id to find out what was sent. Write and Read
 * use one of two text forms, depending on whether the request carries a note.
 */
#include "covernotes/request_task_cover_note.h"

#include <cstring>

#include "classes/base/osc_hook.h"
#include "classes/base/osc_locked_map.h"
#include "classes/base/stm_manip.h"
#include "classes/transport/link/request_ids.h"
#include "covernotes/request_link_cover_note.h"
#include "deliveryentry/delivery_entry.h"

namespace {
// Keyed by the task request's id. A named type of its own, so that Osc_Process_Wide is asked for
// this map and not for just any map of the same key and value.
struct Sent_Notes : Osc_Locked_Map<DWORD, Aps_Cover_Note> {};
Sent_Notes& Sent() { return Osc_Process_Wide<Sent_Notes>(); }
}  // namespace

void CoverNote_RememberSent(DWORD taskRequestId, const Aps_Cover_Note& note) { Sent().Set(taskRequestId, note); }

bool CoverNote_TakeSent(DWORD taskRequestId, Aps_Cover_Note& note) { return Sent().Take(taskRequestId, note); }

bool CoverNote_ReadNote(std::istream& is, Aps_Cover_Note& note) {
    try {
        note.Read(is);
    } catch (CException* e) {
        // A note of another version is damaged input here like any other: the request fails
        // to read and the channel's reader goes on.
        e->Delete();
        is.setstate(std::ios_base::failbit);
    }
    return !is.fail();
}

bool CoverNote_Same(const Aps_Cover_Note& a, const Aps_Cover_Note& b) {
    const Gfc_Buffer& ac = a.getContent();
    const Gfc_Buffer& bc = b.getContent();
    // Lengths are compared before the bytes, so memcmp never reads past the shorter buffer. Two
    // empty contents are equal without calling it, as it needs valid pointers even for a length of
    // 0.
    return a.getText() == b.getText() && ac.GetLength() == bc.GetLength() &&
           (ac.GetLength() == 0 || std::memcmp(ac.GetData(), bc.GetData(), ac.GetLength()) == 0);
}

Request_Task_Cover_Note::Request_Task_Cover_Note() : Request_Task(true, true, true, false) {}

Request_Task_Cover_Note::Request_Task_Cover_Note(const Aps_Cover_Note& note, bool connectNow)
    : Request_Task(true, connectNow, true, false), m_note(note), m_noteGiven(1) {}

Request_Base* Request_Task_Cover_Note::Clone(bool copy) const {
    return copy ? new Request_Task_Cover_Note(*this) : new Request_Task_Cover_Note;
}

Request_Base::factoryId Request_Task_Cover_Note::GetFactoryId() const { return Request_Id::TaskCoverNote; }

std::ostream& Request_Task_Cover_Note::Write(std::ostream& os) const {
    if (m_noteGiven) {
        os << Stm_OutVersion(kVersionWithNote) << 1 << Stm_OutSeparator;
        m_note.Write(os);
        os << Stm_OutSeparator;
    } else {
        os << Stm_OutVersion(kVersion) << 0 << Stm_OutSeparator;
    }
    return Request_Task::Write(os);
}

std::istream& Request_Task_Cover_Note::Read(std::istream& is) {
    int version = kVersion;
    if (!(is >> Stm_InKnownVersions(version, kVersion, kVersionWithNote))) return is;
    int given = 0;
    is >> given >> Stm_InSeparator;
    // For example, "< 2 >0 ," fails the stream here, because form 2 has to carry a note, while "<
    // 1 >1 ," passes and is read below as having none.
    if (!is || given < 0 || given > 1 || (version == kVersionWithNote && given != 1)) {
        is.setstate(std::ios_base::failbit);
        return is;
    }
    // Everything is read into a copy that is assigned only at the end, so input that breaks off
    // halfway leaves this request as it was.
    Request_Task_Cover_Note read(*this);
    if (version == kVersionWithNote) {
        if (!CoverNote_ReadNote(is, read.m_note)) return is;
        is >> Stm_InSeparator;
        if (!is) return is;
        read.m_noteGiven = 1;
    } else {
        // A form 1 never held the note: the entry's stored note is what is left to send.
        read.m_note = Aps_Cover_Note();
        read.m_noteGiven = 0;
    }
    read.Request_Task::Read(is);
    if (!is) return is;
    *this = read;
    return is;
}

bool Request_Task_Cover_Note::Run() {
    SetPending(false);
    Deploy_Task_Interface* task = GetTask();
    Delivery_Entry_Interface& entry = Delivery_GetEntryFor(task);
    Aps_Cover_Note note = m_note;
    if (!m_noteGiven) {
        Aps_Cover_Note_Container stored;
        stored.SetQualifier(entry.GetEntryName());
        Aps_Cover_Note* first = stored.GetCount() > 0 ? stored.GetFirst() : nullptr;
        if (!first) {
            // With nothing sent, no confirmation will come to remove the request, so it removes
            // itself, and no connection reference is taken.
            task->RemoveRequest(GetId());
            return true;
        }
        note = *first;
    }
    // Has to come before the post: a confirmation whose id is not in the map is ignored, and the
    // request and its connection reference would then stay.
    CoverNote_RememberSent(GetId(), note);
    entry.PostOnSync(Request_Link_Cover_Note(note, static_cast<int>(GetId())));
    entry.AddConnectRef();
    return true;
}
