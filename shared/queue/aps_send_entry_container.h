// An entry's send queue: the fixed-length record file "SndQ_<entry>.Dat" (qualifier: the
// entry's name) of Aps_Send_Entry records, shared by the program and the shell extension.
// Files dropped on it are queued (twice when dropped twice); the delivery walks the waiting
// ones with Aps_Send_Entry_Iterator.
//
// A record whose text does not fit its 300-byte slot (only a path longer than the system's
// paths can be) is refused with Exc_Bad_Parameter before anything is stored; a drop reports
// such a file to the user and goes on with the others.
#pragma once

#include <afx.h>

#include "classes/records/frmskit.h"
#include "classes/records/frmstore.h"
#include "classes/win32/base/gfc_time_span.h"
#include "classes/win32/files/utl_file_size.h"
#include "filters/aps_send_entry_skip_object.h"
#include "queue/aps_send_entry.h"
#include "settings/aps_table.h"

// Adds up the sizes (looked up first where needed) and counts the records it is given.
class Aps_Send_Entry_Size_Accumulator : public Gfc_Unary_Function<Aps_Send_Entry, void> {
public:
    void operator()(Aps_Send_Entry* entry) override;
    void Reset();
    const Utl_File_Size& GetTotal() const { return m_total; }
    int GetCount() const { return m_count; }

private:
    Utl_File_Size m_total{Utl_File_Size::modeKilobytes, false};
    int m_count = 0;
};

class Aps_Send_Entry_Container
    : public Aps_Table<Aps_Send_Entry_Container, Aps_Send_Entry, Frm_Storage_Fixed_Len_File> {
public:
    // Command ids posted by NotifyViews: to the entry's window and to the delivery window.
    static constexpr UINT kEntryWindowCommand = 574;
    static constexpr UINT kDeliveryWindowCommand = 40090;

    Aps_Send_Entry* Insert(Aps_Send_Entry* entry) override;
    Aps_Send_Entry* Update(Aps_Send_Entry* entry) override;
    using Frm_Container<Aps_Send_Entry>::Insert;
    using Frm_Container<Aps_Send_Entry>::Update;

    // Remembers the entry for the estimates (its throughput is read again), then qualifies
    // the store.
    const CString& SetQualifier(const CString& qualifier) override;
    // Whether the data offers a file list.
    BOOL CanAcceptDrop(COleDataObject* data, DWORD keyState) override;
    // Queues every dropped file (no duplicate question); a file that cannot be queued is
    // reported and the others still are. The drop effect given when every file was taken,
    // none when the user cancelled the drop or it failed (the files queued before stay).
    int DoDrop(COleDataObject* data, DWORD keyState, DWORD dropEffect, DWORD allowedEffects, POINT point) override;
    // Whether the last drop took every file.
    bool LastDropCompleted() const { return m_dropCompleted; }
    // Tells the entry's window ("Kestravon+ to <entry>") and the delivery window ("Kestravon
    // Delivery") that the queue changed; a window that is not open is skipped.
    void NotifyViews(BOOL changed, CWnd* view) override;
    // A new Aps_Send_Entry_Iterator (the caller's).
    Frm_Iterator_Base* CreateIterator() override;

    Gfc_Time_Span& GetTotalEstimate() { return m_totalEstimate; }

private:
    Gfc_Time_Span m_totalEstimate;
    CString m_refusedPath;  // the file the last refused insert named, for the drop's message
    bool m_dropCompleted = false;
};

// Visits the waiting records (state 1) of a queue and adds up their sizes.
class Aps_Send_Entry_Iterator : public Frm_Skip_Iterator<Aps_Send_Entry> {
public:
    explicit Aps_Send_Entry_Iterator(Frm_Container<Aps_Send_Entry>* queue);
    // The total size and the number of the records visited (a fresh count each time).
    Utl_File_Size GetTotalSize();
    int GetTotalCount();

private:
    Aps_Send_Entry_Skip_Object<Aps_Send_Entry> m_waiting{Aps_Send_Entry::Waiting};
    Aps_Send_Entry_Size_Accumulator m_sizes;
};
