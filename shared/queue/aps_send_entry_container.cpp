/*
 * Guards and feeds the send queue of one entry. Insert and Update refuse a record whose text would
 * not fit its slot, and they leave its path in m_refusedPath before they throw. DoDrop relies on
 * that path to tell a refusal from other failures and to name the file to the user. The iterator
 * adds up size and count over the records it does not skip.
 */
#include "queue/aps_send_entry_container.h"

#include <windows.h>
#include <shellapi.h>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/win32/gui/dragdrop/utl_contained_file_drop_worker.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_object.h"
#include "queue/aps_send_queue_throughput.h"

namespace {

CString RefusalText(const CString& path) {
    CString text;
    text.Format("The file \"%s\" cannot be queued: its path is too long.", static_cast<const char*>(path));
    return text;
}

// A null entry passes, so the base container decides what to do with it. The path must be stored
// before the throw, since DoDrop reads it in its handler.
void RefuseIfTooLong(const Aps_Send_Entry* entry, const char* method, CString& refusedPath) {
    if (!entry || entry->FitsSlot()) return;
    refusedPath = entry->getFile().GetFullPath();
    EXC_THROW(new Exc_Bad_Parameter("Aps_Send_Entry_Container", method, "entry", RefusalText(refusedPath)));
}

void PostCommandToWindowTitled(const CString& title, UINT command) {
    // The whole title has to match. The command is posted, so a busy window does not hold up the
    // caller, and without such a window nothing happens.
    if (HWND window = ::FindWindowA(nullptr, title)) ::PostMessageA(window, WM_COMMAND, command, 0);
}

}  // namespace

void Aps_Send_Entry_Size_Accumulator::operator()(Aps_Send_Entry* entry) {
    if (!entry) return;
    // getSize may look the file up on disk, so the first walk over a freshly loaded queue costs
    // one search per record.
    m_total += entry->getSize();
    ++m_count;
}

void Aps_Send_Entry_Size_Accumulator::Reset() {
    m_total = Utl_File_Size(Utl_File_Size::modeKilobytes, false);
    m_count = 0;
}

Aps_Send_Entry* Aps_Send_Entry_Container::Insert(Aps_Send_Entry* entry) {
    RefuseIfTooLong(entry, "Insert", m_refusedPath);
    return Frm_Container<Aps_Send_Entry>::Insert(entry);
}

Aps_Send_Entry* Aps_Send_Entry_Container::Update(Aps_Send_Entry* entry) {
    RefuseIfTooLong(entry, "Update", m_refusedPath);
    return Frm_Container<Aps_Send_Entry>::Update(entry);
}

const CString& Aps_Send_Entry_Container::SetQualifier(const CString& qualifier) {
    // The throughput is a shared object that every record's estimate uses, so it is told of the
    // entry whenever the queue changes to another one.
    Aps_SendQueue_SetEntry(qualifier);
    return Frm_Container<Aps_Send_Entry>::SetQualifier(qualifier);
}

BOOL Aps_Send_Entry_Container::CanAcceptDrop(COleDataObject* data, DWORD) {
    if (!data) return FALSE;
    // GetIDataObject(FALSE) adds no reference: the data object stays the caller's.
    Utl_Ole_Data_Object dropped(data->GetIDataObject(FALSE));
    return dropped.IsDataAvailable(CF_HDROP);
}

int Aps_Send_Entry_Container::DoDrop(COleDataObject* data, DWORD, DWORD dropEffect, DWORD, POINT) {
    // Stays false when Execute throws, so the return value below also covers a failed drop.
    m_dropCompleted = false;
    if (!data) return DROPEFFECT_NONE;
    Utl_Ole_Data_Object dropped(data->GetIDataObject(FALSE));
    Utl_Contained_File_Drop_Worker worker;
    worker.SetTitle("Processing Dropped Files...");
    worker.Setup(&dropped, *this, Aps_Send_Entry(), nullptr);
    // Clears the path of an earlier refusal, which would otherwise be blamed for an unrelated
    // error in this drop.
    m_refusedPath.Empty();
    try {
        m_dropCompleted = worker.Execute();
    } catch (CException* e) {
        // The user learns which file was not queued; the records inserted so far stay.
        if (m_refusedPath.IsEmpty()) {
            EXC_REPORT_AND_END(e, MB_ICONEXCLAMATION);
        } else {
            // The refusal gets its own message box, so the exception is only deleted and not
            // reported a second time.
            e->Delete();
            ::MessageBoxA(nullptr, RefusalText(m_refusedPath), "Kestravon", MB_OK | MB_ICONEXCLAMATION);
        }
    }
    // A drop the user cancelled or that failed part way is not taken as done: what was to
    // follow it (a delivery, the accepted-drop command) does not start.
    return m_dropCompleted ? static_cast<int>(dropEffect) : DROPEFFECT_NONE;
}

void Aps_Send_Entry_Container::NotifyViews(BOOL, CWnd*) {
    // For the qualifier "Office" this looks for the window titled "Kestravon+ to Office".
    PostCommandToWindowTitled("Kestravon+ to " + GetQualifier(), kEntryWindowCommand);
    PostCommandToWindowTitled("Kestravon Delivery", kDeliveryWindowCommand);
}

Frm_Iterator_Base* Aps_Send_Entry_Container::CreateIterator() { return new Aps_Send_Entry_Iterator(this); }

Aps_Send_Entry_Iterator::Aps_Send_Entry_Iterator(Frm_Container<Aps_Send_Entry>* queue)
    : Frm_Skip_Iterator<Aps_Send_Entry>(queue, &m_waiting) {}

Utl_File_Size Aps_Send_Entry_Iterator::GetTotalSize() {
    // Without the reset a second call would add the whole queue to the first call's total.
    m_sizes.Reset();
    ForEach(m_sizes);
    return m_sizes.GetTotal();
}

int Aps_Send_Entry_Iterator::GetTotalCount() {
    // Called for its side effect: the walk fills m_sizes, which holds the count too. Asking for
    // size and count therefore walks the queue twice.
    GetTotalSize();
    return m_sizes.GetCount();
}
