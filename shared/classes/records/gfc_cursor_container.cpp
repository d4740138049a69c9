/*
 * Moves one cursor over the places of a store and looks keys up, leaving storage, reading and
 * failures to virtual calls. An operation that reads first takes the store's hold, opens the
 * medium, and only then asks for the record count. Moves go through NextLive, which reads the
 * record into the prototype, and MoveTo, which sets the cursor. Look-ups copy the key if needed,
 * may try the place the key names, and otherwise scan from place 0. The cursor counts places,
 * whereas GetAt and IndexOf count live records, so the two differ as soon as a place is free.
 */
#include "classes/records/gfc_cursor_container.h"

#include "classes/base/exc_runtime.h"

Gfc_Cursor_Container::Gfc_Cursor_Container(Gfc_Contained* prototype) : Gfc_Container(prototype) {}

// ---- What a store may keep as it is ----------------------------------------------------------

Gfc_Cursor_Container::Live_Place Gfc_Cursor_Container::NextLive(int place, int step) {
    (void)step;
    // Stepping off either end arrives here as -1 or PlaceCount(), and the -1 returned tells the
    // caller that no record is left.
    if (place < 0 || place >= PlaceCount()) return {-1, false};
    return {place, ReadAt(place)};
}

bool Gfc_Cursor_Container::LiveBeyond(int place, int step) {
    const int next = place + step;
    return next >= 0 && next < PlaceCount();
}

Gfc_Cursor_Container::Direct_Lookup Gfc_Cursor_Container::LookUpDirectly(Gfc_Contained&, Lookup_Kind) {
    return Direct_Lookup::None;
}

// ---- The protocol -------------------------------------------------------------------------------

void Gfc_Cursor_Container::RequireRecords() {
    // Callers open the medium first, because the count is only as fresh as the last opening.
    if (RecordCount() == 0) Fail(Cursor_Failure::Empty, 0);
}

Gfc_Contained* Gfc_Cursor_Container::MoveTo(Live_Place found, Cursor_Failure noneFailure) {
    if (found.place < 0) Fail(noneFailure, 0);
    // Set before the read is checked: if place 4 is unreadable, the cursor stays on 4 and the
    // following GetNext asks for 5.
    m_cursor = found.place;
    if (!found.read) Fail(Cursor_Failure::Unreadable, 0);
    return GetPrototype();
}

// The result is an ordinal, not a place. With live places 1 and 3, a match on 3 returns 1 while
// m_cursor is 3. The cursor follows each record read, so a match is ready for RemoveCurrent or
// Update.
int Gfc_Cursor_Container::Scan(const Gfc_Contained& key) {
    int from = 0;
    const int count = RecordCount();
    for (int ordinal = 0; ordinal < count; ++ordinal) {
        const Live_Place found = NextLive(from, +1);
        if (found.place < 0) break;
        m_cursor = found.place;
        if (!found.read) Fail(Cursor_Failure::Unreadable, 0);
        if (Matches(key)) return ordinal;
        from = found.place + 1;
    }
    return -1;
}

Gfc_Contained* Gfc_Cursor_Container::GetAt(int index) {
    Operation_Scope scope(*this);
    OpenFor(Open_Purpose::Move);
    RequireRecords();
    if (index < 0 || index >= RecordCount()) Fail(Cursor_Failure::No_Entry, index);
    if (PlaceCount() == RecordCount()) {
        // No place is free, so the index is the place: one read, no walk.
        if (!ReadAt(index)) Fail(Cursor_Failure::No_Entry, index);
        m_cursor = index;
        return GetPrototype();
    }
    int from = 0;
    for (int ordinal = 0;; ++ordinal) {
        // With places 0 and 2 live and 1 free, GetAt(1) meets place 0 as ordinal 0, resumes at 1
        // and finds place 2 as ordinal 1.
        const Live_Place found = NextLive(from, +1);
        if (found.place < 0) Fail(Cursor_Failure::No_Entry, index);
        m_cursor = found.place;
        if (!found.read) Fail(Cursor_Failure::Unreadable, 0);
        if (ordinal == index) return GetPrototype();
        from = found.place + 1;
    }
}

void Gfc_Cursor_Container::Remove(Gfc_Contained* key) {
    Operation_Scope scope(*this);
    // Both steps in one operation: a store that locks keeps the record from going in between.
    if (!Contains(key)) EXC_THROW(new Exc_Object_Not_Found);
    // Relies on the cursor that Contains has just left on the match; nothing may move it between
    // the two calls.
    RemoveCurrent();
}

Gfc_Contained* Gfc_Cursor_Container::Find(Gfc_Contained* key) {
    // Built before any record is read, since reading overwrites the prototype and the key may be
    // the prototype. A null key also throws here, before the store is opened.
    const Stable_Key stable(key, *this);
    Operation_Scope scope(*this);
    OpenFor(Open_Purpose::Look_Up);
    if (RecordCount() == 0) EXC_THROW(new Exc_Object_Not_Found);
    switch (LookUpDirectly(stable.Get(), Lookup_Kind::Find)) {
    case Direct_Lookup::Found: return GetPrototype();
    case Direct_Lookup::Absent: EXC_THROW(new Exc_Object_Not_Found);
    case Direct_Lookup::None:
    case Direct_Lookup::Missed: break;
    }
    if (Scan(stable.Get()) < 0) EXC_THROW(new Exc_Object_Not_Found);
    return GetPrototype();
}

int Gfc_Cursor_Container::IndexOf(Gfc_Contained* key) {
    const Stable_Key stable(key, *this);
    Operation_Scope scope(*this);
    OpenFor(Open_Purpose::Look_Up);
    if (RecordCount() == 0) return -1;
    // No direct look-up is tried: it would yield a place, and the ordinal is known only by
    // counting the live records before it.
    return Scan(stable.Get());
}

bool Gfc_Cursor_Container::Contains(Gfc_Contained* key) {
    const Stable_Key stable(key, *this);
    Operation_Scope scope(*this);
    OpenFor(Open_Purpose::Look_Up_To_Change);
    if (RecordCount() == 0) return false;
    switch (LookUpDirectly(stable.Get(), Lookup_Kind::Contains)) {
    case Direct_Lookup::Found: return true;
    case Direct_Lookup::None: return Scan(stable.Get()) >= 0;
    case Direct_Lookup::Missed:
    case Direct_Lookup::Absent: break;
    }
    // A key that names its place is looked for there only: a record of that key elsewhere is
    // not the one the caller means to change.
    return false;
}

Gfc_Contained* Gfc_Cursor_Container::GetCurrent() {
    Operation_Scope scope(*this);
    OpenFor(Open_Purpose::Move);
    RequireRecords();
    ResolveCursor();
    // ResolveCursor may leave the cursor unknown, so the sign is tested before ReadAt is given the
    // place.
    if (m_cursor < 0 || !ReadAt(m_cursor)) Fail(Cursor_Failure::Unreadable, 0);
    return GetPrototype();
}

Gfc_Contained* Gfc_Cursor_Container::GetFirst() {
    Operation_Scope scope(*this);
    OpenFor(Open_Purpose::Move);
    RequireRecords();
    return MoveTo(NextLive(0, +1), Cursor_Failure::Unreadable);
}

Gfc_Contained* Gfc_Cursor_Container::GetLast() {
    Operation_Scope scope(*this);
    OpenFor(Open_Purpose::Move);
    RequireRecords();
    // Starts at the highest place and steps down past free ones: with 6 places and only 1 and 4
    // live, it goes from 5 to 4.
    return MoveTo(NextLive(PlaceCount() - 1, -1), Cursor_Failure::Unreadable);
}

Gfc_Contained* Gfc_Cursor_Container::GetNext() {
    Operation_Scope scope(*this);
    OpenFor(Open_Purpose::Move);
    RequireRecords();
    ResolveCursor();
    // From an unknown cursor the next record is the first.
    return MoveTo(NextLive(m_cursor < 0 ? 0 : m_cursor + 1, +1), Cursor_Failure::Past_End);
}

Gfc_Contained* Gfc_Cursor_Container::GetPrevious() {
    Operation_Scope scope(*this);
    OpenFor(Open_Purpose::Move);
    RequireRecords();
    ResolveCursor();
    // An unknown cursor has no place to step back from, so it counts as standing before the first
    // record.
    if (m_cursor < 0) Fail(Cursor_Failure::Past_Beginning, 0);
    return MoveTo(NextLive(m_cursor - 1, -1), Cursor_Failure::Past_Beginning);
}

bool Gfc_Cursor_Container::IsFirst() {
    // The range tests come first so that LiveBeyond is asked only about a valid place. The cursor
    // is not resolved here, so a record known only by name gives false.
    return m_cursor >= 0 && m_cursor < PlaceCount() && RecordCount() > 0 && !LiveBeyond(m_cursor, -1);
}

bool Gfc_Cursor_Container::IsLast() {
    return m_cursor >= 0 && m_cursor < PlaceCount() && RecordCount() > 0 && !LiveBeyond(m_cursor, +1);
}
