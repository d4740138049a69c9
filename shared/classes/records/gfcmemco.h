// Gfc_Memory_Container: the store whose records live only in memory, for the life of its
// table; a table on it starts empty every time. It holds owned copies (made with Clone) in a
// circular list with a cursor, in insertion order, and returns every result as a copy in the
// table's prototype record; the held records never leave the store.
//
// Unlike the list below it, the store does not wrap: GetNext on the last record and
// GetPrevious on the first throw Exc_Out_Of_Range. It has no qualifier and no auxiliary
// name: those four operations throw Exc_Not_Implemented. No lock: the table's user
// serialises access.
#pragma once

#include "classes/records/gfccont.h"
#include "classes/base/gfclist.h"

class Gfc_Memory_Container : public Gfc_Container {
public:
    explicit Gfc_Memory_Container(Gfc_Contained* prototype);
    // Deletes every held record.
    ~Gfc_Memory_Container() override;

    // A key that is already held throws Exc_Exception and leaves the cursor on that record.
    Gfc_Contained* Insert(Gfc_Contained* record) override;
    Gfc_Contained* GetAt(int index) override;
    void Remove(Gfc_Contained* key) override;
    // The cursor returns to the first record afterwards.
    void RemoveCurrent() override;
    Gfc_Contained* Update(Gfc_Contained* record) override;
    // A key that is not held throws Exc_Object_Not_Found and leaves the cursor on the last
    // record, the last one compared.
    Gfc_Contained* Find(Gfc_Contained* key) override;
    Gfc_Contained* GetCurrent() override;
    Gfc_Contained* GetFirst() override;
    Gfc_Contained* GetLast() override;
    Gfc_Contained* GetPrevious() override;
    Gfc_Contained* GetNext() override;
    int IndexOf(Gfc_Contained* key) override;
    bool Contains(Gfc_Contained* key) override;
    const CString& GetQualifier() override;
    const CString& GetAuxName() override;
    bool IsFirst() override;
    bool IsLast() override;
    int GetCount() override;
    void Refresh() override;
    const CString& SetQualifier(const CString& qualifier) override;
    const CString& SetAuxName(const CString& auxName) override;

private:
    // Copies a held record into the prototype and returns the prototype.
    Gfc_Contained* ToPrototype(Gfc_Contained* held);

    Gfc_Link_List<Gfc_Contained*> m_records;  // owned copies; the list's cursor is the store's
};
