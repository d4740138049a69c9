/*
 * Gives out icon ids by reading a stored number and the ids in use from the registry, choosing one
 * in memory, and writing back the number that follows it. ChooseId does the choosing without
 * touching the registry; resetFromTable derives the number from the table alone. Both take and
 * resetFromTable hold the named mutex from before their first read until after the write, while
 * readStored, writeStored and liveIds take no lock themselves. A key that cannot be opened reads
 * as 0 or as an empty set, but a failed write throws from both.
 */
#include "icons/aps_icon_id_counter.h"

#include <windows.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/exc_database.h"
#include "classes/base/exc_logic.h"
#include "classes/base/osc_sync.h"
#include "kv_scoped_handle.h"

namespace {

constexpr long long kLargestId = INT_MAX;

// The key at the path under HKEY_CURRENT_USER, opened or (with create) made; none when it cannot
// be had.
KvScopedRegKey OpenTableKey(const CString& path, REGSAM access, bool create) {
    KvScopedRegKey key;
    const LONG result = create ? ::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                                   nullptr, key.Receive(), nullptr)
                               : ::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, access, key.Receive());
    if (result != ERROR_SUCCESS) key.Release();
    return key;
}

// A decimal number of the whole text, or -1.
long long ParseDecimal(const char* text) {
    if (*text == '\0') return -1;
    long long value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // A sign, a space or a letter rejects the whole text: "12a" gives -1, not 12.
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
        if (value > LLONG_MAX / 10) return -1;
    }
    return value;
}

// Holds the counter's named mutex for its life: threads and processes take ids one at a time.
class Counter_Lock {
public:
    Counter_Lock() : m_mutex(FALSE, Aps_Icon_Id_Counter::kMutexName) {
        // A throw here leaves the constructor unfinished, so the destructor does not run and a
        // mutex that was not obtained is not unlocked.
        if (!m_mutex.Lock(Aps_Icon_Id_Counter::kLockTimeoutMs))
            EXC_THROW(new Exc_Invalid_State("Aps_Icon_Id_Counter", "The icon id counter stays locked"));
    }
    ~Counter_Lock() { m_mutex.Unlock(); }
    Counter_Lock(const Counter_Lock&) = delete;
    Counter_Lock& operator=(const Counter_Lock&) = delete;

private:
    Osc_Mutex m_mutex;
};

[[noreturn]] void ThrowCounterNotWritten(const CString& counterKey) {
    EXC_THROW(new Exc_Registry_Database(Exc_Db_Bad_Counter, HKEY_CURRENT_USER, counterKey, "",
                                        static_cast<long>(::GetLastError())));
}

}  // namespace

Aps_Icon_Id_Counter::Aps_Icon_Id_Counter(const CString& tableKey) : m_tableKey(tableKey) {}

long long Aps_Icon_Id_Counter::readStored() const {
    const KvScopedRegKey key = OpenTableKey(m_tableKey + kCounterKeyName, KEY_READ, false);
    if (!key.Get()) return 0;
    char text[32] = {};
    // One byte is kept back for the terminator, since a registry string may be stored without one.
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    if (::RegQueryValueExA(key.Get(), "", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return 0;
    text[size < sizeof text ? size : sizeof text - 1] = '\0';
    const long long value = ParseDecimal(text);
    return value < 0 ? 0 : value;
}

bool Aps_Icon_Id_Counter::writeStored(long long value) const {
    const KvScopedRegKey key = OpenTableKey(m_tableKey + kCounterKeyName, KEY_ALL_ACCESS, true);
    if (!key.Get()) return false;
    const CString text(std::to_string(value).c_str());
    // The length of REG_SZ data counts the terminator: "42" is written as 3 bytes.
    return ::RegSetValueExA(key.Get(), "", 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<const char*>(text)),
                            static_cast<DWORD>(text.GetLength() + 1)) == ERROR_SUCCESS;
}

std::set<int> Aps_Icon_Id_Counter::liveIds() const {
    std::set<int> ids;
    const KvScopedRegKey key = OpenTableKey(m_tableKey, KEY_READ, false);
    if (!key.Get()) return ids;
    char name[64];
    for (DWORD index = 0;; ++index) {
        // The call overwrites length with the length of the name found, so the full size is set
        // again on each pass.
        DWORD length = sizeof name;
        const LONG result = ::RegEnumValueA(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA) continue;  // a name far longer than any id: not an icon's
        if (result != ERROR_SUCCESS) break;
        const long long id = ParseDecimal(name);
        // The table key's default value has an empty name, which parses to -1 and is left out like
        // other names that are not numbers.
        if (id >= 0 && id <= kLargestId) ids.insert(static_cast<int>(id));
    }
    return ids;
}

int Aps_Icon_Id_Counter::ChooseId(long long stored, const std::set<int>& live) {
    long long next = stored < 1 || stored > kLargestId ? 1 : stored;
    const long long largestLive = live.empty() ? 0 : *live.rbegin();
    // With live ids 2 and 9, a counter of 5 gives 10 and a counter of 12 gives 12.
    if (largestLive < kLargestId) return static_cast<int>(next > largestLive ? next : largestLive + 1);
    // The largest id is taken: from the counter on, wrapping to 1, the first id no icon holds.
    for (long long tried = 0; tried < kLargestId; ++tried) {
        // With live ids 1 and 2147483647 and the counter at 2147483647, the search passes both and
        // gives 2.
        if (live.count(static_cast<int>(next)) == 0) return static_cast<int>(next);
        next = next == kLargestId ? 1 : next + 1;
    }
    EXC_THROW(new Exc_Invalid_State("Aps_Icon_Id_Counter", "No icon id is free"));
}

int Aps_Icon_Id_Counter::take() {
    Counter_Lock lock;
    const int id = ChooseId(readStored(), liveIds());
    const long long following = id == kLargestId ? 1 : static_cast<long long>(id) + 1;
    // Until the new icon is in the table, only the advanced counter keeps the next take from
    // giving the same id, so an id is not returned when the advance was not stored.
    if (!writeStored(following)) ThrowCounterNotWritten(m_tableKey + kCounterKeyName);
    return id;
}

void Aps_Icon_Id_Counter::resetFromTable() {
    Counter_Lock lock;
    const std::set<int> live = liveIds();
    const long long largest = live.empty() ? 0 : *live.rbegin();
    // The old counter plays no part, so it may move back: live ids 3 and 8 store 9 even if it
    // stood at 20.
    if (!writeStored(largest >= kLargestId ? 1 : largest + 1)) ThrowCounterNotWritten(m_tableKey + kCounterKeyName);
}
