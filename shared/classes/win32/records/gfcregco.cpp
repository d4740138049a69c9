#include "classes/win32/records/gfcregco.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "classes/base/exc_database.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfccast.h"

#define GFC_REG_FAIL(code) FailWithCode((code), __LINE__)

namespace {

const int kReadWrite = Stm_Filter_Streambuf::Readable | Stm_Filter_Streambuf::Writable;
const int kUnknownIndex = -2;
const std::ios_base::iostate kFailed = std::ios_base::failbit | std::ios_base::badbit;

// A value name made of decimal digits only, as the counter generates them, and its number.
bool IsNumberedName(const CString& name, int& number) {
    const int length = name.GetLength();
    if (length == 0 || length > 10) return false;
    for (int i = 0; i < length; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    const long long value = std::strtoll(name, nullptr, 10);
    if (value > INT_MAX) return false;
    number = static_cast<int>(value);
    return true;
}

}  // namespace

Gfc_Registry_Container::Gfc_Registry_Container(Gfc_Contained* prototype)
    : Gfc_Cursor_Container(prototype), m_stream(kReadWrite), m_reopen(true), m_count(0), m_counterIndex(kUnknownIndex) {}

Gfc_Registry_Container::~Gfc_Registry_Container() = default;

void Gfc_Registry_Container::FailWithCode(long code, int line) {
    Exc_Throw(new Exc_Registry_Database(code, m_stream), __FILE__, line);
}

void Gfc_Registry_Container::Fail(Cursor_Failure failure, int) {
    switch (failure) {
    case Cursor_Failure::Empty: GFC_REG_FAIL(Exc_Db_Empty);
    case Cursor_Failure::No_Entry: GFC_REG_FAIL(Exc_Db_No_Entry);
    case Cursor_Failure::Past_End: GFC_REG_FAIL(Exc_Db_Past_End);
    case Cursor_Failure::Past_Beginning: GFC_REG_FAIL(Exc_Db_Past_Beginning);
    case Cursor_Failure::Unreadable: break;
    }
    GFC_REG_FAIL(Exc_Db_Invalid_Record);
}

Gfc_Registry_Interface& Gfc_Registry_Container::RegistrySide(Gfc_Contained& record) {
    return Gfc_Reference_Cast<Gfc_Registry_Interface>(record);
}

int Gfc_Registry_Container::ValueIndexOf(int position, int counterIndex) {
    // Records enumerated before the counter keep their index; those after it lie one further.
    return counterIndex < 0 || position - 1 < counterIndex ? position - 1 : position;
}

void Gfc_Registry_Container::Open(bool create) {
    if (!m_reopen) {
        // A failure of the last operation was reported then; the table itself is still open.
        // So it is after a record whose text ran to the very end of its value (one stored
        // without its NUL) and left eofbit alone: re-opening for that would put the cursor
        // back on the first record in the middle of a walk.
        m_stream.clear();
        return;
    }
    Gfc_Registry_Interface& side = RegistrySide(*GetPrototype());
    m_keyPath = side.GetTableKey();
    if (!m_qualifier.IsEmpty()) m_keyPath += "\\" + m_qualifier;
    m_stream.clear();
    m_counterIndex = kUnknownIndex;

    if (!create && !Stm_Registry::SubKeyExists(side.GetRootKey(), m_keyPath)) {
        // An empty table: looking at it makes no key.
        m_count = 0;
        m_cursor = kUnknownPlace;
        m_reopen = true;
        return;
    }

    m_stream.Open(side.GetRootKey(), m_keyPath, nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr);
    m_stream.SetValueType(static_cast<int>(side.GetValueType()));
    if (!m_stream.good()) GFC_REG_FAIL(Exc_Db_Open_Failed);

    int counter = 0;
    if (!ReadCounter(counter)) {
        // A counter that is missing or holds no number (damaged, or the key was written by
        // someone else) takes the highest numbered value name, so that no generated name
        // lands on a record that is already there.
        m_stream.clear();
        if (!WriteCounter(HighestNumberedValue())) GFC_REG_FAIL(Exc_Db_Bad_Counter);
    }

    const int values = static_cast<int>(m_stream.GetKey().GetValueCount());
    m_count = values > 0 ? values - 1 : 0;
    m_cursor = 0;
    m_reopen = false;
}

void Gfc_Registry_Container::OpenFor(Open_Purpose) { Open(false); }

bool Gfc_Registry_Container::ReadCounter(int& counter) {
    m_stream.clear();
    m_stream.SetValueName(CString());
    m_stream >> counter;
    if (m_stream.fail() || counter < 0) return false;
    // A counter stored without its NUL ends the value; that end is not the table's.
    m_stream.clear();
    return true;
}

bool Gfc_Registry_Container::WriteCounter(int counter) {
    m_stream.clear();
    m_stream.SetValueName(CString());
    m_stream << counter;
    m_stream.flush();
    return m_stream.good();
}

int Gfc_Registry_Container::HighestNumberedValue() {
    const std::vector<int> numbers = NumberedValues();
    return numbers.empty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
}

bool Gfc_Registry_Container::ValueExists(const CString& name) {
    DWORD size = 0;
    return m_stream.GetKey().QueryValue(name, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

int Gfc_Registry_Container::LowestFreeNumber(std::vector<int> taken, int last) {
    std::sort(taken.begin(), taken.end());
    int candidate = 1;
    for (int number : taken) {
        if (number < candidate) continue;  // below the candidate, or a repeat
        if (number > candidate) break;     // the candidate lies in a gap
        if (candidate == last) return 0;
        ++candidate;
    }
    return candidate <= last ? candidate : 0;
}

std::vector<int> Gfc_Registry_Container::NumberedValues() {
    Fil_Registry& key = m_stream.GetKey();
    std::vector<int> numbers;
    CString name, data;
    for (DWORD index = 0; key.EnumValue(index, name, data) == ERROR_SUCCESS; ++index) {
        int number = 0;
        if (IsNumberedName(name, number)) numbers.push_back(number);
    }
    return numbers;
}

CString Gfc_Registry_Container::NextGeneratedName() {
    int counter = 0;
    // A counter at the last number names nothing more: recovered as a damaged one, from the
    // numbered values that are really there.
    if (!ReadCounter(counter) || counter == INT_MAX) {
        m_stream.clear();
        counter = HighestNumberedValue();
    }
    CString name;
    do {
        if (counter == INT_MAX) {
            // Every name above the highest numbered value is taken, while almost every one
            // below may be free: the lowest free number is given, and the counter stays at the
            // last number (it never goes down), so the next insert looks for a gap again.
            const int number = LowestFreeNumber(NumberedValues(), INT_MAX);
            if (number == 0) GFC_REG_FAIL(Exc_Db_Insert_Failed);
            if (!WriteCounter(INT_MAX)) GFC_REG_FAIL(Exc_Db_Bad_Counter);
            name.Format("%d", number);
            return name;
        }
        ++counter;
        name.Format("%d", counter);
    } while (ValueExists(name));
    if (!WriteCounter(counter)) GFC_REG_FAIL(Exc_Db_Bad_Counter);
    return name;
}

int Gfc_Registry_Container::CounterIndex() {
    if (m_counterIndex == kUnknownIndex) {
        m_counterIndex = -1;
        Fil_Registry& key = m_stream.GetKey();
        CString name, data;
        for (DWORD index = 0; key.EnumValue(index, name, data) == ERROR_SUCCESS; ++index) {
            if (name.IsEmpty()) {
                m_counterIndex = static_cast<int>(index);
                break;
            }
        }
    }
    return m_counterIndex;
}

std::ios_base::iostate Gfc_Registry_Container::ReadSelected() {
    GetPrototype()->Read(m_stream);
    return m_stream.rdstate();
}

bool Gfc_Registry_Container::ReadAt(int place) {
    if (place < 0 || place >= m_count) return false;
    m_stream.clear();
    m_stream.SelectValueByIndex(ValueIndexOf(place + 1, CounterIndex()));
    if (m_stream.fail()) return false;
    return (ReadSelected() & kFailed) == 0;
}

std::ios_base::iostate Gfc_Registry_Container::ReadNamed(const CString& name) {
    m_stream.clear();
    m_stream.SetValueName(name);
    return ReadSelected();
}

bool Gfc_Registry_Container::WriteRecord(const CString& name) {
    m_stream.clear();
    m_stream.SetValueName(name);
    static_cast<const Gfc_Contained*>(GetPrototype())->Write(m_stream);
    m_stream.flush();
    return m_stream.good();
}

void Gfc_Registry_Container::ResolveCursor() {
    if (m_cursor != kUnknownPlace) return;
    const CString current = m_stream.GetValueName();
    Fil_Registry& key = m_stream.GetKey();
    CString name, data;
    int place = 0;
    for (DWORD index = 0; place < m_count && key.EnumValue(index, name, data) == ERROR_SUCCESS; ++index) {
        if (name.IsEmpty()) continue;  // the counter
        // Value names are one name whatever their case, as the registry itself takes them.
        if (!current.IsEmpty() && name.CompareNoCase(current) == 0) {
            m_cursor = place;
            return;
        }
        ++place;
    }
    GFC_REG_FAIL(Exc_Db_No_Entry);
}

void Gfc_Registry_Container::SelectCursorValue(long failureCode, int line) {
    m_stream.clear();
    if (!m_stream.GetValueName().IsEmpty()) {
        // Selecting it again drops what a read left unread.
        m_stream.SetValueName(m_stream.GetValueName());
        return;
    }
    // Right after opening the stream addresses the counter while the cursor stands on a
    // record by its place: act on that record, never on the counter.
    if (m_cursor < 0 || m_cursor >= m_count) FailWithCode(failureCode, line);
    m_stream.SelectValueByIndex(ValueIndexOf(m_cursor + 1, CounterIndex()));
    if (m_stream.fail() || m_stream.GetValueName().IsEmpty()) FailWithCode(failureCode, line);
}

Gfc_Contained* Gfc_Registry_Container::Insert(Gfc_Contained* record) {
    if (!record) EXC_THROW(new Exc_Null_Ptr);
    Open(true);
    Gfc_Contained* cursor = GetPrototype();
    cursor->Assign(*record);
    Gfc_Registry_Interface& side = RegistrySide(*cursor);

    bool replaces = false;
    if (side.GetKeyName(m_valueName)) {
        side.SetValueNameHint(CString());
        // The default value is the counter, never a record.
        if (m_valueName.IsEmpty()) GFC_REG_FAIL(Exc_Db_Insert_Failed);
        replaces = ValueExists(m_valueName);
    } else {
        m_valueName = NextGeneratedName();
        side.SetValueNameHint(m_valueName);
    }

    if (!WriteRecord(m_valueName)) GFC_REG_FAIL(Exc_Db_Insert_Failed);
    // A record that names its own value replaces one of that name: the count stays exact.
    if (!replaces) ++m_count;
    m_counterIndex = kUnknownIndex;
    m_cursor = kUnknownPlace;
    return cursor;
}

void Gfc_Registry_Container::RemoveCurrent() {
    Open(false);
    RequireRecords();
    SelectCursorValue(Exc_Db_Remove_Failed, __LINE__);
    m_stream.DeleteValue(m_stream.GetValueName());
    if (!m_stream.good()) GFC_REG_FAIL(Exc_Db_Remove_Failed);
    m_counterIndex = kUnknownIndex;
    if (m_cursor == m_count - 1) --m_cursor;
    --m_count;

    // An empty table goes with its key and counter, so generated names start again at 1.
    // A key that still holds qualified tables below it, or values another store added since
    // this one opened, stays.
    Fil_Registry& key = m_stream.GetKey();
    if (m_count == 0 && key.GetSubKeyCount() == 0 && key.GetValueCount() <= 1) {
        m_stream.DeleteSubKey(m_stream.GetSubKeyName());
        if (!m_stream.good()) GFC_REG_FAIL(Exc_Db_Bad_Counter);
        m_reopen = true;
    }
}

Gfc_Contained* Gfc_Registry_Container::Update(Gfc_Contained* record) {
    if (!record) EXC_THROW(new Exc_Null_Ptr);
    Open(false);
    RequireRecords();
    Gfc_Contained* cursor = GetPrototype();
    cursor->Assign(*record);
    SelectCursorValue(Exc_Db_Update_Failed, __LINE__);
    if (!WriteRecord(m_stream.GetValueName())) GFC_REG_FAIL(Exc_Db_Update_Failed);
    return cursor;
}

Gfc_Cursor_Container::Direct_Lookup Gfc_Registry_Container::LookUpDirectly(Gfc_Contained& key, Lookup_Kind kind) {
    Gfc_Registry_Interface& side = RegistrySide(key);
    CString name;
    if (side.GetKeyName(name)) {
        // The stream is left on the value read, where Remove and Update act.
        m_cursor = kUnknownPlace;
        return (ReadNamed(name) & kFailed) == 0 && Matches(key) ? Direct_Lookup::Found : Direct_Lookup::Absent;
    }
    const CString hint = side.GetValueNameHint();
    if (hint.IsEmpty()) return Direct_Lookup::None;
    m_cursor = kUnknownPlace;
    // The hint is only a guess: the value may be gone or hold another record by now. Find
    // takes only a record read whole and cleanly from it before it scans.
    const std::ios_base::iostate state = ReadNamed(hint);
    const bool read = kind == Lookup_Kind::Find ? state == std::ios_base::goodbit : (state & kFailed) == 0;
    if (read && Matches(key)) return Direct_Lookup::Found;
    m_stream.clear();
    return Direct_Lookup::Missed;
}

const CString& Gfc_Registry_Container::GetQualifier() { return m_qualifier; }

const CString& Gfc_Registry_Container::GetAuxName() { return m_auxName; }

int Gfc_Registry_Container::GetCount() {
    Open(false);
    return m_count;
}

void Gfc_Registry_Container::Refresh() {
    m_reopen = true;
    Open(false);
}

const CString& Gfc_Registry_Container::SetQualifier(const CString& qualifier) {
    m_reopen = true;
    m_qualifier = qualifier;
    return m_qualifier;
}

const CString& Gfc_Registry_Container::SetAuxName(const CString& auxName) {
    m_auxName = auxName;
    return m_auxName;
}
