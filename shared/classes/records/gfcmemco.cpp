/*
 * Keeps cloned records in a vector whose index is the cursor's place, so no place is free and
 * GetAt reads directly without a walk. The base class moves the cursor and calls ReadAt, which
 * copies a held record into the prototype. Insert, Update and RemoveCurrent change the vector and
 * set or use the same cursor.
 */
#include "classes/records/gfcmemco.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"

Gfc_Memory_Container::Gfc_Memory_Container(Gfc_Contained* prototype) : Gfc_Cursor_Container(prototype) {}

Gfc_Memory_Container::~Gfc_Memory_Container() = default;

bool Gfc_Memory_Container::ReadAt(int place) {
    if (place < 0 || place >= RecordCount()) return false;
    GetPrototype()->Assign(*m_records[static_cast<size_t>(place)]);
    return true;
}

void Gfc_Memory_Container::Fail(Cursor_Failure failure, int index) {
    switch (failure) {
    case Cursor_Failure::Empty: EXC_THROW(new Exc_Empty_Container);
    // With three records, GetAt(3) reports the range 0, 3 and the index 3.
    case Cursor_Failure::No_Entry: EXC_THROW(new Exc_Out_Of_Range(0, RecordCount(), index));
    case Cursor_Failure::Past_End:
    case Cursor_Failure::Past_Beginning: EXC_THROW(new Exc_Out_Of_Range);
    case Cursor_Failure::Unreadable: break;
    }
    // Every held record can be read: only a cursor on no record comes here.
    EXC_THROW(new Exc_Null_Ptr);
}

Gfc_Contained* Gfc_Memory_Container::Insert(Gfc_Contained* record) {
    if (!record) EXC_THROW(new Exc_Null_Ptr);
    // The store holds each key once; Contains leaves the cursor on the record already held.
    if (Contains(record)) EXC_THROW(new Exc_Exception);
    std::unique_ptr<Gfc_Contained> copy(record->Clone(true));
    if (!copy) EXC_THROW(new Exc_Null_Ptr);
    // The prototype is filled first: a record of the wrong type fails here, before the store
    // takes the copy.
    GetPrototype()->Assign(*copy);
    m_records.push_back(std::move(copy));
    // The count already includes the new record: a fourth one gives count 4 and cursor 3.
    m_cursor = RecordCount() - 1;
    return GetPrototype();
}

void Gfc_Memory_Container::RemoveCurrent() {
    // Comes before the cursor test because removing the last record leaves cursor 0 with count 0,
    // which must be reported as empty.
    RequireRecords();
    if (m_cursor < 0 || m_cursor >= RecordCount()) EXC_THROW(new Exc_Null_Ptr);
    m_records.erase(m_records.begin() + m_cursor);
    // Later records have moved down one place. From here GetNext yields place 1, so a loop that
    // removes records has to resume with GetCurrent or GetFirst.
    m_cursor = 0;
}

Gfc_Contained* Gfc_Memory_Container::Update(Gfc_Contained* record) {
    if (!record) EXC_THROW(new Exc_Null_Ptr);
    RequireRecords();
    if (m_cursor < 0 || m_cursor >= RecordCount()) EXC_THROW(new Exc_Null_Ptr);
    Gfc_Contained& held = *m_records[static_cast<size_t>(m_cursor)];
    held.Assign(*record);
    // Copies back from the held record so that the returned prototype shows what is now stored.
    GetPrototype()->Assign(held);
    return GetPrototype();
}

const CString& Gfc_Memory_Container::GetQualifier() { EXC_THROW(new Exc_Not_Implemented); }

const CString& Gfc_Memory_Container::GetAuxName() { EXC_THROW(new Exc_Not_Implemented); }

int Gfc_Memory_Container::GetCount() { return RecordCount(); }

// The vector is the only copy of the records, so there is no medium to catch up with.
void Gfc_Memory_Container::Refresh() {}

const CString& Gfc_Memory_Container::SetQualifier(const CString&) { EXC_THROW(new Exc_Not_Implemented); }

const CString& Gfc_Memory_Container::SetAuxName(const CString&) { EXC_THROW(new Exc_Not_Implemented); }
