#include "classes/records/gfcmemco.h"

#include <memory>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"

Gfc_Memory_Container::Gfc_Memory_Container(Gfc_Contained* prototype) : Gfc_Container(prototype) {}

Gfc_Memory_Container::~Gfc_Memory_Container() {
    while (!m_records.IsEmpty()) delete m_records.RemoveTail();
}

Gfc_Contained* Gfc_Memory_Container::ToPrototype(Gfc_Contained* held) {
    if (!held) EXC_THROW(new Exc_Null_Ptr);
    Gfc_Contained* prototype = GetPrototype();
    prototype->Assign(*held);
    return prototype;
}

Gfc_Contained* Gfc_Memory_Container::Insert(Gfc_Contained* record) {
    if (!record) EXC_THROW(new Exc_Null_Ptr);
    // The store holds each key once; Contains leaves the cursor on the record already held.
    if (Contains(record)) EXC_THROW(new Exc_Exception);
    std::unique_ptr<Gfc_Contained> copy(record->Clone(true));
    if (!copy) EXC_THROW(new Exc_Null_Ptr);
    // The prototype is filled first: a record of the wrong type fails here, before the list
    // takes the copy.
    Gfc_Contained* prototype = ToPrototype(copy.get());
    m_records.AddTail(copy.get());
    copy.release();
    return prototype;
}

Gfc_Contained* Gfc_Memory_Container::GetAt(int index) { return ToPrototype(m_records.GetAt(index)); }

void Gfc_Memory_Container::Remove(Gfc_Contained* key) {
    Find(key);
    RemoveCurrent();
}

void Gfc_Memory_Container::RemoveCurrent() {
    if (m_records.IsEmpty()) EXC_THROW(new Exc_Empty_Container);
    delete m_records.RemoveCurrent();
}

Gfc_Contained* Gfc_Memory_Container::Update(Gfc_Contained* record) {
    if (!record) EXC_THROW(new Exc_Null_Ptr);
    Gfc_Contained* held = m_records.GetCurrent();
    if (!held) EXC_THROW(new Exc_Null_Ptr);
    held->Assign(*record);
    return ToPrototype(held);
}

Gfc_Contained* Gfc_Memory_Container::Find(Gfc_Contained* key) {
    const int index = IndexOf(key);
    if (index < 0) EXC_THROW(new Exc_Object_Not_Found);
    return GetAt(index);
}

Gfc_Contained* Gfc_Memory_Container::GetCurrent() { return ToPrototype(m_records.GetCurrent()); }

Gfc_Contained* Gfc_Memory_Container::GetFirst() { return ToPrototype(m_records.GetFirst()); }

Gfc_Contained* Gfc_Memory_Container::GetLast() { return ToPrototype(m_records.GetLast()); }

Gfc_Contained* Gfc_Memory_Container::GetPrevious() {
    // The list would wrap from the head to the last record; the store stops instead.
    if (IsFirst()) EXC_THROW(new Exc_Out_Of_Range);
    return ToPrototype(m_records.GetPrev());
}

Gfc_Contained* Gfc_Memory_Container::GetNext() {
    if (IsLast()) EXC_THROW(new Exc_Out_Of_Range);
    return ToPrototype(m_records.GetNext());
}

int Gfc_Memory_Container::IndexOf(Gfc_Contained* key) {
    if (!key) EXC_THROW(new Exc_Null_Ptr);
    // Walking with GetAt leaves the cursor on each record compared, so a match leaves it on
    // the record found.
    const int count = m_records.GetCount();
    for (int index = 0; index < count; ++index) {
        Gfc_Contained* held = m_records.GetAt(index);
        if (held && *held == *key) return index;
    }
    return -1;
}

bool Gfc_Memory_Container::Contains(Gfc_Contained* key) { return IndexOf(key) >= 0; }

const CString& Gfc_Memory_Container::GetQualifier() { EXC_THROW(new Exc_Not_Implemented); }

const CString& Gfc_Memory_Container::GetAuxName() { EXC_THROW(new Exc_Not_Implemented); }

bool Gfc_Memory_Container::IsFirst() { return !m_records.IsEmpty() && m_records.GetCursorIndex() == 0; }

bool Gfc_Memory_Container::IsLast() { return !m_records.IsEmpty() && m_records.AtLast(); }

int Gfc_Memory_Container::GetCount() { return m_records.GetCount(); }

void Gfc_Memory_Container::Refresh() {}

const CString& Gfc_Memory_Container::SetQualifier(const CString&) { EXC_THROW(new Exc_Not_Implemented); }

const CString& Gfc_Memory_Container::SetAuxName(const CString&) { EXC_THROW(new Exc_Not_Implemented); }
