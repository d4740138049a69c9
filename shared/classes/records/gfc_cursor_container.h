// Gfc_Cursor_Container: the cursor that every store of records moves the same way. A store
// lays its records out on places 0 .. PlaceCount() - 1 of its medium (a list index, a value
// of a registry key, a slot of a file); a place holds a record (is live) or not (a free
// slot). The cursor is a place. Over three things a store provides (how many records it
// holds, reading the record at a place, and the next live place from a place in either
// direction) this class moves the cursor for GetFirst, GetLast, GetNext, GetPrevious,
// GetCurrent and GetAt, answers IsFirst and IsLast, and looks keys up (Find, IndexOf,
// Contains, Remove), with the same rules for every store:
//   - a store that holds no record refuses every move as empty;
//   - GetNext past the last record and GetPrevious before the first refuse the move and
//     leave the cursor where it was;
//   - a record that cannot be read fails the move with the cursor left on it, so that the
//     next move goes on past it and a damaged record never hides the ones behind it;
//   - a look-up that finds nothing leaves the cursor on the last record it compared.
// Each store keeps its own failure class: the failures are named here (Cursor_Failure) and
// the store throws them as its own (Fail).
#pragma once

#include <memory>

#include "classes/records/gfccont.h"

class Gfc_Cursor_Container : public Gfc_Container {
public:
    Gfc_Contained* GetAt(int index) override;
    // Removes the record with the key's key (Contains, then RemoveCurrent); Exc_Object_Not_Found
    // when there is none.
    void Remove(Gfc_Contained* key) override;
    Gfc_Contained* Find(Gfc_Contained* key) override;
    Gfc_Contained* GetCurrent() override;
    Gfc_Contained* GetFirst() override;
    Gfc_Contained* GetLast() override;
    Gfc_Contained* GetPrevious() override;
    Gfc_Contained* GetNext() override;
    int IndexOf(Gfc_Contained* key) override;
    bool Contains(Gfc_Contained* key) override;
    // Whether the cursor stands on a record with no record before (after) it; both false while
    // the cursor is unknown or the store holds no record. Neither opens the store's medium.
    bool IsFirst() override;
    bool IsLast() override;

protected:
    explicit Gfc_Cursor_Container(Gfc_Contained* prototype);

    // The cursor when it stands on no known place: after an insert, or while a store knows the
    // current record only by name (ResolveCursor finds its place).
    static const int kUnknownPlace = -1;

    enum class Cursor_Failure {
        Empty,           // the store holds no record
        No_Entry,        // GetAt: no record at that index
        Past_End,        // GetNext on the last record
        Past_Beginning,  // GetPrevious on the first record
        Unreadable,      // the record at the cursor cannot be read (or the place holds none)
    };
    // What an operation opens the medium for: moving the cursor, looking a key up, or looking a
    // key up to change what it finds (Contains, ahead of Update or RemoveCurrent).
    enum class Open_Purpose { Move, Look_Up, Look_Up_To_Change };
    // A look-up by what the key itself says of its place (a value name, a slot position).
    enum class Direct_Lookup {
        None,    // the key says nothing of its place: scan
        Found,   // read and matched, the cursor on it
        Missed,  // the place the key names holds another record or none: Find scans, Contains says no
        Absent,  // the key's own name holds no such record: neither scans
    };
    enum class Lookup_Kind { Find, Contains };
    // A live place met by NextLive; place -1: none. read: its record is in the prototype.
    struct Live_Place {
        int place;
        bool read;
    };

    // ---- What a store provides -------------------------------------------------------------------
    // Makes the medium ready for an operation (opens it when needed). May throw the store's own
    // failures.
    virtual void OpenFor(Open_Purpose purpose) = 0;
    // The records held, as last opened. Never opens.
    virtual int RecordCount() = 0;
    // The places of the medium, live or not; the record count unless some places are free.
    virtual int PlaceCount() { return RecordCount(); }
    // Reads the record at a place into the prototype; false when it cannot be read or the place
    // holds no record.
    virtual bool ReadAt(int place) = 0;
    // From place on, stepping by step (+1 or -1), the first live place within 0 .. PlaceCount()
    // - 1, with its record read into the prototype (read false: it could not be, or it could not
    // even be told whether the place is live). {-1, false} when none lies there. Unless a store
    // says otherwise every place holds a record.
    virtual Live_Place NextLive(int place, int step);
    // Whether a live place lies beyond the place in the direction of step; never throws.
    virtual bool LiveBeyond(int place, int step);
    // Turns an unknown cursor into a place where the store can (a record known by name).
    virtual void ResolveCursor() {}
    // Reads the record at the place the key names, for a store whose keys can name one.
    virtual Direct_Lookup LookUpDirectly(Gfc_Contained& key, Lookup_Kind kind);
    // Throws the store's own failure. index: the index GetAt was given.
    [[noreturn]] virtual void Fail(Cursor_Failure failure, int index) = 0;
    // What a store holds for the length of one operation (a lock, say), released by its
    // destructor.
    class Operation_Hold {
    public:
        virtual ~Operation_Hold() = default;
    };
    // Taken at the start of every operation of this class (they nest: Remove calls Contains);
    // none unless a store locks.
    virtual std::unique_ptr<Operation_Hold> HoldForOperation() { return nullptr; }

    // ---- For the store's own operations -------------------------------------------------------
    // The scope of one operation: the store's hold for its length.
    class Operation_Scope {
    public:
        explicit Operation_Scope(Gfc_Cursor_Container& store) : m_hold(store.HoldForOperation()) {}
        Operation_Scope(const Operation_Scope&) = delete;
        Operation_Scope& operator=(const Operation_Scope&) = delete;

    private:
        std::unique_ptr<Operation_Hold> m_hold;
    };
    // Whether the record in the prototype has the key's key.
    bool Matches(const Gfc_Contained& key) const { return GetPrototype()->Compare(key) == 0; }
    // Throws Empty unless the store holds a record.
    void RequireRecords();

    int m_cursor = 0;  // the current place; kUnknownPlace when unknown

private:
    // Moves the cursor to a live place that a move found; none: the cursor stays and the move
    // fails with noneFailure.
    Gfc_Contained* MoveTo(Live_Place found, Cursor_Failure noneFailure);
    // Reads the live records in place order and stops at the first that matches the key: its
    // ordinal among the live records, -1 when none does.
    int Scan(const Gfc_Contained& key);
};
