// Gfc_Memory_Container: the store whose records live only in memory, for the life of its
// table; a table on it starts empty every time. It holds owned copies (made with Clone) in
// insertion order, one place each, and returns every result as a copy in the table's
// prototype record; the held records never leave the store. The cursor is the shared one of
// Gfc_Cursor_Container.
//
// The store does not wrap: GetNext on the last record and GetPrevious on the first throw
// Exc_Out_Of_Range, GetAt outside the store Exc_Out_Of_Range (0, count, index), and every
// cursor operation on an empty store Exc_Empty_Container. It has no qualifier and no
// auxiliary name: those four operations throw Exc_Not_Implemented. No lock: the table's user
// serialises access.
#pragma once

#include <memory>
#include <vector>

#include "classes/records/gfc_cursor_container.h"

class Gfc_Memory_Container : public Gfc_Cursor_Container {
public:
    explicit Gfc_Memory_Container(Gfc_Contained* prototype);
    // Deletes every held record.
    ~Gfc_Memory_Container() override;

    // A key that is already held throws Exc_Exception and leaves the cursor on that record;
    // otherwise the new record, appended, is the current one.
    Gfc_Contained* Insert(Gfc_Contained* record) override;
    // The cursor returns to the first record afterwards.
    void RemoveCurrent() override;
    Gfc_Contained* Update(Gfc_Contained* record) override;
    const CString& GetQualifier() override;
    const CString& GetAuxName() override;
    int GetCount() override;
    void Refresh() override;
    const CString& SetQualifier(const CString& qualifier) override;
    const CString& SetAuxName(const CString& auxName) override;

protected:
    void OpenFor(Open_Purpose) override {}
    int RecordCount() override { return static_cast<int>(m_records.size()); }
    bool ReadAt(int place) override;
    [[noreturn]] void Fail(Cursor_Failure failure, int index) override;

private:
    std::vector<std::unique_ptr<Gfc_Contained>> m_records;  // owned copies, in insertion order
};
