// The cover note on the entry's "SyncChannel", and its confirmation.
//
// Request_Link_Cover_Note (factory id 103), text form after the factory id:
//     < 1 ><the note's form> ,<task id> ,<request id>)
// Run (the receiving PC, on the channel's reading thread): stores the note's rich text as
// "Note From <entry>.rtf" in the entry's receive folder ("Note From <entry> (2).rtf" and on
// when the name is taken), and only once the file is written whole confirms it; then asks the entry's window to
// show it (on the window's own thread, so later requests on the channel do not wait for the
// user) and logs "Cover note received from <entry>.". A note that cannot be stored is not
// confirmed: the sender keeps it and sends it again.
//
// Request_Link_Cover_Note_Confirm (factory id 104), text form: < 1 ><task id> ,<request id>)
// Run (the sending PC): removes the sending task request, releases its connection reference,
// deletes the entry's stored note when it is the one confirmed, and logs "Cover note sent to
// <entry>".
#pragma once

#include <afx.h>

#include "classes/transport/link/request_link_channel.h"
#include "settings/aps_cover_note.h"

class Request_Link_Cover_Note : public Request_Link_Channel {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kNotePrefix = "Note From ";

    Request_Link_Cover_Note() = default;
    Request_Link_Cover_Note(const Aps_Cover_Note& note, int taskId) : m_note(note), m_taskId(taskId) {}

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override;
    bool Run() override;

    const Aps_Cover_Note& GetNote() const { return m_note; }
    int GetTaskId() const { return m_taskId; }

    // Writes the note's rich text to the first free name of NoteFileName in the folder,
    // making the folder when it is missing; the file's path. A failure (Exc_Bad_System_Call)
    // leaves no file, as do kMostNotesOfOneName names all taken; an empty folder setting
    // throws Exc_Bad_Parameter.
    static CString StoreNote(const CString& folder, const CString& entryName, const Aps_Cover_Note& note);
    // The name of the entry's note of the number: "Note From <entry>.rtf" for the first,
    // "Note From <entry> (<number>).rtf" for the later ones.
    static CString NoteFileName(const CString& entryName, int number);
    static constexpr int kMostNotesOfOneName = 10000;

private:
    Aps_Cover_Note m_note;
    int m_taskId = 0;
};

class Request_Link_Cover_Note_Confirm : public Request_Link_Channel {
public:
    static constexpr int kVersion = 1;

    Request_Link_Cover_Note_Confirm() = default;
    explicit Request_Link_Cover_Note_Confirm(int taskId) : m_taskId(taskId) {}

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override;
    bool Run() override;

    int GetTaskId() const { return m_taskId; }

private:
    int m_taskId = 0;
};
