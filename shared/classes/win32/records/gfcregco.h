// Gfc_Registry_Container: the store that keeps one table of records as the values of one
// registry key. The record type tells where (Gfc_Registry_Interface: root key and table key,
// plus the store's qualifier as a sub-key) and how its values are named.
//
// Layout of a table key:
//   - the default value holds the record counter, REG_SZ, its decimal text and one NUL; it
//     names generated values and never goes down while the key exists. A key whose counter
//     is missing or holds no number gets the highest numbered value name as its counter when
//     the store opens it, and so does one whose counter has reached 2147483647 when the next
//     name is generated. Once a value named 2147483647 exists the counter stays there and
//     each generated name is the lowest number no value holds;
//   - one value per record: the record's text under the registry stream's flags and one NUL,
//     of the record type's value type (REG_BINARY), named by the record itself or by the
//     counter incremented ("1", "2", ...).
// Records are addressed by their place in the key's value enumeration, the counter left out.
// The registry decides that order (creation order on some systems, sorted by name on others):
// callers may rely on a walk meeting every record once, never on which comes first.
//
// The key is opened lazily: Insert creates it (with its missing parents, under a null access
// list); every other operation sees a missing key as an empty table and leaves it missing.
// Removing the last record deletes the key with its counter unless qualified tables lie below
// it. The count and the cursor are read when the key is (re)opened and kept in memory, so what
// another store or process changes is seen after Refresh or SetQualifier.
//
// The cursor is the shared one of Gfc_Cursor_Container, over the records' places in the
// enumeration: a record it cannot read fails a move with the cursor on it, so a walk goes on
// past a damaged value. Failures throw Exc_Registry_Database with a database error code
// (Exc_Db_*), or Exc_Object_Not_Found from Find and Remove. A record type without the
// registry side fails with Exc_Bad_Cast. No lock: one store is used by one thread at a time.
#pragma once

#include <vector>

#include "classes/records/gfc_cursor_container.h"
#include "classes/records/gfcregif.h"
#include "classes/win32/records/stmreg.h"

class Gfc_Registry_Container : public Gfc_Cursor_Container {
public:
    // The prototype (the table's record) must implement Gfc_Registry_Interface; it is asked
    // for it when the store first opens.
    explicit Gfc_Registry_Container(Gfc_Contained* prototype);
    ~Gfc_Registry_Container() override;

    // A generated name skips values that already exist, so an insert never replaces another
    // record; a record type that names its own values replaces the value of that name. A
    // counter that is damaged or at 2147483647 is recovered first; when a value of that
    // highest number exists the lowest free number is taken, and only a table holding every
    // number from 1 to 2147483647 refuses the insert (code 3).
    Gfc_Contained* Insert(Gfc_Contained* record) override;
    // On the last record the cursor moves back by one; otherwise it designates the record that
    // followed.
    void RemoveCurrent() override;
    Gfc_Contained* Update(Gfc_Contained* record) override;
    const CString& GetQualifier() override;
    const CString& GetAuxName() override;
    int GetCount() override;
    void Refresh() override;
    // Takes effect at the next operation, which opens table key + "\" + qualifier.
    const CString& SetQualifier(const CString& qualifier) override;
    const CString& SetAuxName(const CString& auxName) override;

    // The enumeration index of the record at a 1-based position, the counter lying at
    // counterIndex (-1: the key has no counter).
    static int ValueIndexOf(int position, int counterIndex);
    // The lowest number from 1 to last that is none of the taken ones (in any order, repeats
    // and numbers out of that range allowed); 0 when every one is taken.
    static int LowestFreeNumber(std::vector<int> taken, int last);

protected:
    // ---- The cursor's steps: places are the records in enumeration order, the counter left out
    void OpenFor(Open_Purpose purpose) override;
    int RecordCount() override { return m_count; }
    bool ReadAt(int place) override;
    // The record the stream addresses, known only by name (after an insert or a look-up by
    // name), is found among the values.
    void ResolveCursor() override;
    // A record type that names its own values is read by that name, without a scan (Absent
    // when it is not there); one with a value name hint is tried there first (Missed when the
    // hint is stale).
    Direct_Lookup LookUpDirectly(Gfc_Contained& key, Lookup_Kind kind) override;
    // An index outside the table: code 0 (no entry); a record that cannot be read: code 1.
    [[noreturn]] void Fail(Cursor_Failure failure, int index) override;

private:
    // Opens the table key when needed (create: make it when missing) and reads the count.
    void Open(bool create);
    Gfc_Registry_Interface& RegistrySide(Gfc_Contained& record);

    // Read into the cursor record. ReadNamed and ReadSelected give the stream's state after
    // the record's own read.
    std::ios_base::iostate ReadNamed(const CString& name);
    std::ios_base::iostate ReadSelected();
    bool WriteRecord(const CString& name);
    // Makes the stream address the record at the cursor, never the counter.
    void SelectCursorValue(long failureCode, int line);

    // The counter; false when it is missing, not a number or negative.
    bool ReadCounter(int& counter);
    bool WriteCounter(int counter);
    // The numbers of the value names that are decimal numbers.
    std::vector<int> NumberedValues();
    // The highest value name that is a decimal number, 0 when there is none.
    int HighestNumberedValue();
    CString NextGeneratedName();
    bool ValueExists(const CString& name);
    int CounterIndex();

    [[noreturn]] void FailWithCode(long code, int line);

    // All members belong to the one thread that uses the table.
    Stm_Registry m_stream;  // its current value name is the cursor of Update and RemoveCurrent
    bool m_reopen;
    CString m_qualifier;
    CString m_auxName;
    CString m_keyPath;
    CString m_valueName;  // the value being inserted
    int m_count;
    int m_counterIndex;   // enumeration index of the counter; unknown (-2) after a change
    // The cursor (m_cursor) is the record's place, 0-based; kUnknownPlace: the record named by
    // the stream's value name.
};
