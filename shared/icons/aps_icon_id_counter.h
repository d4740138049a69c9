// Aps_Icon_Id_Counter: hands out the ids of new entry icons. The counter is the decimal default
// value of the key "\Icon Table\NextId" below the program's base key (HKEY_CURRENT_USER): the
// next id to give. Every phonebook window, entry thread and the shell extension's process may
// take ids, so each take reads and advances the counter under the named mutex
// "Kestravon_Icon_Id_Counter" (a holder that died leaves it free for the next).
//
// An id is never one an icon of the table holds: the id given is the counter or, when a live
// icon has that id or a larger one (a restored table, a counter reset by hand), the next id
// above the largest live one. When the largest live id is 2147483647 the ids wrap: the next id
// from the counter on (then from 1) that no live icon holds. A missing or damaged counter
// counts as 1.
#pragma once

#include <afx.h>

#include <set>

class Aps_Icon_Id_Counter {
public:
    static constexpr const char* kCounterKeyName = "\\NextId";
    static constexpr const char* kMutexName = "Kestravon_Icon_Id_Counter";
    // How long a take waits for another holder before it gives up (Exc_Invalid_State).
    static constexpr DWORD kLockTimeoutMs = 30000;

    // The key of the icon table below HKEY_CURRENT_USER (base key + "\Icon Table").
    explicit Aps_Icon_Id_Counter(const CString& tableKey);

    // The next id, and the counter advanced past it. A counter that cannot be written throws
    // Exc_Registry_Database code 2.
    int take();
    // After the table was replaced (a restore): the counter is set to the id after the largest
    // live one (1 for an empty table).
    void resetFromTable();

    // The stored counter (0 when missing or damaged); for tests and checks.
    long long readStored() const;
    // Writes the counter; false when the registry refuses.
    bool writeStored(long long value) const;
    // The ids of the icons in the table (the names of its values).
    std::set<int> liveIds() const;

    // The id that take() gives for a stored counter and the live ids (no registry, no lock).
    static int ChooseId(long long stored, const std::set<int>& live);

private:
    CString m_tableKey;
};
