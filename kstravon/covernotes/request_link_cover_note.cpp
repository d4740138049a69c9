#include "covernotes/request_link_cover_note.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/stm_manip.h"
#include "classes/transport/link/request_ids.h"
#include "classes/win32/files/osc_file.h"
#include "classes/win32/tasks/dpy_event.h"
#include "classes/win32/transport/transfer/xfr_receive_path.h"
#include "covernotes/req_note_events.h"
#include "covernotes/request_task_cover_note.h"
#include "deliveryentry/delivery_entry.h"
#include "kv_scoped_handle.h"
#include "settings/aps_xfer_settings.h"

namespace {

CString ReceiveFolderOf(const CString& entryName) {
    Aps_Xfer_Settings settings(entryName);
    Aps_Xfer_Settings_Container table;
    table.SetQualifier(entryName);
    if (table.GetCount() > 0)
        if (Aps_Xfer_Settings* first = table.GetFirst()) settings = *first;
    return settings.m_receiveFolder;
}

void PostEvent(const Req_Event& event) {
    try {
        Dpy_Event::Instance().Post(event);
    } catch (CException* e) {
        // The log records the note; it is never a reason to lose it.
        Exc_EndException(e, __FILE__, __LINE__);
    }
}

}  // namespace

// ---- Request_Link_Cover_Note ---------------------------------------------------------------

Request_Base* Request_Link_Cover_Note::Clone(bool copy) const {
    return copy ? new Request_Link_Cover_Note(*this) : new Request_Link_Cover_Note;
}

Request_Base::factoryId Request_Link_Cover_Note::GetFactoryId() const { return Request_Id::LinkCoverNote; }

std::ostream& Request_Link_Cover_Note::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion);
    m_note.Write(os);
    os << Stm_OutSeparator << m_taskId << Stm_OutSeparator;
    return Request_Link_Channel::Write(os);
}

std::istream& Request_Link_Cover_Note::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    Request_Link_Cover_Note read(*this);
    if (!CoverNote_ReadNote(is, read.m_note)) return is;
    is >> Stm_InSeparator >> read.m_taskId >> Stm_InSeparator;
    if (!is) return is;
    read.Request_Link_Channel::Read(is);
    if (!is) return is;
    *this = read;
    return is;
}

CString Request_Link_Cover_Note::NoteFileName(const CString& entryName, int number) {
    CString name = CString(kNotePrefix) + entryName;
    if (number > 1) {
        // Set apart from the name, which may end in a digit itself ("10.0.0.5").
        CString counter;
        counter.Format(" (%d)", number);
        name += counter;
    }
    return name + ".rtf";
}

CString Request_Link_Cover_Note::StoreNote(const CString& folder, const CString& entryName, const Aps_Cover_Note& note) {
    // The note goes where the entry's files go, and like them it makes the folder when the
    // folder is not there (yet): a note that comes before the first file, or after the user
    // removed the folder, is stored all the same. No folder setting is no place for it.
    CString base = Xfr_FullReceiveFolder(folder);
    Xfr_CreateReceiveFolders(base, CString());
    for (int number = 1;; ++number) {
        const CString path = base + NoteFileName(entryName, number);
        // CREATE_NEW: a file of the name, there before or since, is never written over.
        KvScopedHandle file(
            ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            const DWORD error = ::GetLastError();
            if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && number < kMostNotesOfOneName) continue;
            EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(error), 0));
        }
        const Gfc_Buffer& content = note.getContent();
        DWORD written = 0;
        const DWORD length = static_cast<DWORD>(content.GetLength());
        bool whole = length == 0 || (::WriteFile(file.Get(), content.GetData(), length, &written, nullptr) && written == length);
        DWORD error = whole ? 0 : ::GetLastError();
        // The close is checked: a note whose last bytes the system could not write is no note.
        if (whole && !::CloseHandle(file.Release())) {
            whole = false;
            error = ::GetLastError();
        }
        if (!whole) {
            file.Reset();
            ::DeleteFileA(path);
            EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(error ? error : ERROR_WRITE_FAULT), 0));
        }
        return path;
    }
}

bool Request_Link_Cover_Note::Run() {
    Delivery_Entry_Interface& entry = Delivery_GetEntryFor(GetLinkDeployer());
    const CString name = entry.GetEntryName();
    // Stored first: a note that cannot be written is not confirmed, so the sender keeps it.
    const CString path = StoreNote(ReceiveFolderOf(name), name, m_note);
    GetLinkDeployer()->SendRequest(Request_Link_Cover_Note_Confirm(m_taskId));
    entry.PostShowNote(path);
    PostEvent(Req_Note_Received_Event(name, path));
    return true;
}

// ---- Request_Link_Cover_Note_Confirm ---------------------------------------------------------

Request_Base* Request_Link_Cover_Note_Confirm::Clone(bool copy) const {
    return copy ? new Request_Link_Cover_Note_Confirm(*this) : new Request_Link_Cover_Note_Confirm;
}

Request_Base::factoryId Request_Link_Cover_Note_Confirm::GetFactoryId() const {
    return Request_Id::LinkCoverNoteConfirm;
}

std::ostream& Request_Link_Cover_Note_Confirm::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion) << m_taskId << Stm_OutSeparator;
    return Request_Link_Channel::Write(os);
}

std::istream& Request_Link_Cover_Note_Confirm::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    Request_Link_Cover_Note_Confirm read(*this);
    is >> read.m_taskId >> Stm_InSeparator;
    if (!is) return is;
    read.Request_Link_Channel::Read(is);
    if (!is) return is;
    *this = read;
    return is;
}

bool Request_Link_Cover_Note_Confirm::Run() {
    Delivery_Entry_Interface& entry = Delivery_GetEntryFor(GetLinkDeployer());
    Aps_Cover_Note sent;
    // Only a note this process sent under that id is confirmed: the id names the sending
    // request here, and a peer cannot use it to remove any other request.
    if (!CoverNote_TakeSent(static_cast<DWORD>(m_taskId), sent)) return true;
    const CString name = entry.GetEntryName();
    entry.RemoveTaskRequest(static_cast<DWORD>(m_taskId));
    entry.ReleaseConnectRef();
    Aps_Cover_Note_Container stored;
    stored.SetQualifier(name);
    if (stored.GetCount() > 0) {
        Aps_Cover_Note* first = stored.GetFirst();
        if (first && CoverNote_Same(*first, sent)) stored.RemoveCurrent();
    }
    PostEvent(Req_Note_Sent_Event(name));
    return true;
}
