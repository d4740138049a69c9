// Fil_Fixed_Len_Container: the store of a record table (storage kind 2) that keeps every record
// of one record type in one text file of fixed-size slots, "<dir>\<base>[_<qualifier>].Dat":
//
//   bytes 0..49     the header, "(count ,last slot ,free head ,slot size ,ring ,50 ,slots)"
//   from 50         slot i at 50 + slot size * i: its status right-aligned in at least two
//                   characters and " ,", then for a live slot (status -2) the record's text;
//                   a free slot's status is the next free slot (-1 ends the chain)
//
// Slots are found by arithmetic; freed slots are chained and reused first. A ring (a record
// type with a ring capacity) writes each new record over the oldest slot instead. A record or
// header that would not fit its place is refused before anything is written.
//
// The prototype record (the owning table's) must implement Fil_Fixed_Len_Interface: the store
// takes the file's place and slot size from it, and sets its position on insert and update.
// Every result is returned in the prototype. The cursor is the shared one of
// Gfc_Cursor_Container over the slots, free slots skipped: a slot that cannot be read fails a
// move with the cursor on it, and the next move goes on past it.
//
// Locking: one process-wide critical section serialises every store of the process; between
// processes (the program and its shell extension share these files) a writer locks the header
// area of the file while it reads, changes and writes the header and the chain of free slots,
// so two processes never take the same slot. Whole-store text (Read, Write) is not offered:
// those two do nothing.
#pragma once

#include <string>

#include "classes/records/filfixhd.h"
#include "classes/records/filfixif.h"
#include "classes/records/gfc_cursor_container.h"
#include "classes/win32/files/stm_file.h"

class Fil_Fixed_Len_Container : public Gfc_Cursor_Container {
public:
    // Throws Exc_Bad_Cast when the prototype's type does not implement
    // Fil_Fixed_Len_Interface. Nothing is opened yet.
    explicit Fil_Fixed_Len_Container(Gfc_Contained* prototype);
    ~Fil_Fixed_Len_Container() override;

    // A fixed-length store takes no part in whole-store text: both return the stream as it is.
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) override;

    // Creates the file when it is missing. The record goes to a free slot, or after the last
    // one (in a ring: to the slot after the one written last, over the oldest record, so the
    // count grows only when that slot was free); no check for a key already held. A record
    // that does not fit its slot throws code 3 and leaves the file as it was. The cursor is left
    // unknown: position it (Find, Contains, IndexOf, GetAt, a move) before GetCurrent, Update
    // or RemoveCurrent.
    Gfc_Contained* Insert(Gfc_Contained* record) override;
    // Frees the slot at the cursor; a slot no longer live (removed by another process) throws
    // code 12 and changes nothing. The last record's removal cuts the file to its header area.
    void RemoveCurrent() override;
    // Overwrites the live record at the cursor (code 12 when it is no longer live).
    Gfc_Contained* Update(Gfc_Contained* record) override;
    const CString& GetQualifier() override;
    const CString& GetAuxName() override;
    int GetCount() override;
    // Closes the file; the next operation opens it again and reads its header.
    void Refresh() override;
    // The qualifier is part of the file name: the next operation opens the file of the new name.
    const CString& SetQualifier(const CString& qualifier) override;
    const CString& SetAuxName(const CString& auxName) override;

    // The file name the store uses (made on its first operation), the header as last read or
    // written, and the cursor (slot index; -1 = unknown).
    const CString& GetPath() const { return m_path; }
    const Fil_Fixed_Len_Header& GetHeader() const { return m_header; }
    int GetCursor() const { return m_cursor; }

    // The file name for a record type and qualifier: the directory, "\" unless it ends in one,
    // the base name, "_" and the qualifier when there is one, the extension.
    static CString MakePath(Fil_Fixed_Len_Interface& recordType, const CString& qualifier);
    // How long a writer waits for another process to finish with the header (ms), unless
    // set otherwise for this store. A wait that runs out throws code 11.
    static const DWORD kHeaderLockWaitMs = 30000;
    void SetHeaderLockWait(DWORD milliseconds) { m_headerLockWaitMs = milliseconds; }

protected:
    // ---- The cursor's steps: places are the slots ----------------------------------------------
    // Moves and look-ups open without creating the file; Contains reads the header again, as
    // the operations that change a record do.
    void OpenFor(Open_Purpose purpose) override;
    int RecordCount() override { return m_header.m_recordCount; }
    int PlaceCount() override { return m_header.m_slotCount; }
    bool ReadAt(int place) override { return ReadLiveSlot(place); }
    Live_Place NextLive(int place, int step) override;
    bool LiveBeyond(int place, int step) override;
    // Unknown after an insert (whose last act is the header): then it stays unknown; after a
    // read by position, the slot read.
    void ResolveCursor() override;
    // A key that knows its position is looked for in that slot: Find scans when it is not
    // there, Contains does not.
    Direct_Lookup LookUpDirectly(Gfc_Contained& key, Lookup_Kind kind) override;
    [[noreturn]] void Fail(Cursor_Failure failure, int index) override;
    std::unique_ptr<Operation_Hold> HoldForOperation() override;

private:
    class Operation;
    struct Slot_Plan;

    Fil_Fixed_Len_Interface& Fixed() const { return *m_fixed; }

    // The open step of every operation: open (creating when asked) unless open, and read the
    // header again when asked.
    void Open(bool create, bool reread);
    void BecomeEmptyAndClosed();
    // The header area lock, held from the first header read of an operation to its end.
    void LockHeader();
    void UnlockHeader();

    // Reads the header and checks it against the record type and the file's length: a header
    // whose slots are not the record type's size throws code 10; one that is unreadable or
    // does not describe this file (see Fil_Fixed_Len_Header::Fits) throws code 11. Either
    // way the file is left as it is and the header last read stays.
    void ReadHeader();
    bool WriteHeader(const Fil_Fixed_Len_Header& header);
    void SeekSlot(int slot);
    void SeekHeader();
    // Status and separator of a slot into m_status; false when they cannot be read.
    bool ReadStatus(int slot);
    // Reads status, separator and, for a live slot, the record into the prototype; true for a
    // live slot read whole.
    bool ReadLiveSlot(int slot);
    // Reads the slot at the key's position; true when it is live and holds the key, with the
    // cursor on it.
    bool ReadByPosition(int position, const Gfc_Contained& key);

    Slot_Plan PlanSlot();
    void TakeSlot(const Slot_Plan& plan);

    // The text of a slot: status in width 2, " ," and, for a live slot, the prototype's text,
    // made with the file stream's flags; empty when it cannot be made.
    std::string SlotText(int status, bool withRecord);
    std::string HeaderText(const Fil_Fixed_Len_Header& header);
    // Writes the text at the slot's offset, zero bytes after it up to padTo, and flushes.
    bool WriteSlot(int slot, const std::string& text, std::size_t padTo);
    // Whether a slot text was made and fits in a slot; a free slot's status alone.
    static bool Fits(const std::string& slotText, int recordLength);
    // Whether a header text was made and fits the header area, the bytes writers lock (a
    // file whose slots start further on has room there, but not under the lock).
    static bool HeaderFits(const std::string& headerText);
    bool StatusFits(int status);
    // The byte offset of a slot as the record's position.
    int PositionOf(int slot) const;

    Fil_Fixed_Len_Interface* m_fixed;  // the prototype's interface side; not owned
    Stm_File m_stream;
    Fil_Fixed_Len_Header m_header;     // the file's header as last read or written
    bool m_needsOpen = true;
    CString m_path;
    CString m_qualifier;
    CString m_auxName;
    int m_status = Fil_Fixed_Len_Header::kLiveStatus;  // the status last read or written
    int m_ioSlot = -1;                 // the slot last sought to; -1 after the header
    int m_operationDepth = 0;          // operations running (they nest: Remove -> Contains)
    bool m_headerLocked = false;       // the header area lock is held
    DWORD m_headerLockWaitMs = kHeaderLockWaitMs;
};
