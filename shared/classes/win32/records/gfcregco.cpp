#include "classes/win32/records/gfcregco.h"

#include <climits>
#include <cstdlib>

#include "classes/base/exc_database.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfccast.h"

#define GFC_REG_FAIL(code) Fail((code), __LINE__)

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
    : Gfc_Container(prototype),
      m_stream(kReadWrite),
      m_reopen(true),
      m_count(0),
      m_position(1),
      m_counterIndex(kUnknownIndex) {}

Gfc_Registry_Container::~Gfc_Registry_Container() = default;

void Gfc_Registry_Container::Fail(long code, int line) {
    Exc_Throw(new Exc_Registry_Database(code, m_stream), __FILE__, line);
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
        m_position = -1;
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
    m_position = 1;
    m_reopen = false;
}

void Gfc_Registry_Container::OpenNonEmpty() {
    Open(false);
    if (m_count == 0) GFC_REG_FAIL(Exc_Db_Empty);
}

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
    Fil_Registry& key = m_stream.GetKey();
    int highest = 0;
    CString name, data;
    for (DWORD index = 0; key.EnumValue(index, name, data) == ERROR_SUCCESS; ++index) {
        int number = 0;
        if (IsNumberedName(name, number) && number > highest) highest = number;
    }
    return highest;
}

bool Gfc_Registry_Container::ValueExists(const CString& name) {
    DWORD size = 0;
    return m_stream.GetKey().QueryValue(name, nullptr, nullptr, &size) == ERROR_SUCCESS;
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
        // Every name above the highest numbered value is taken: the table is full.
        if (counter == INT_MAX) GFC_REG_FAIL(Exc_Db_Insert_Failed);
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

bool Gfc_Registry_Container::ReadAt(int position) {
    m_stream.clear();
    m_stream.SelectValueByIndex(ValueIndexOf(position, CounterIndex()));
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

bool Gfc_Registry_Container::Matches(const Gfc_Contained& key) {
    return GetPrototype()->Compare(key) == 0;
}

int Gfc_Registry_Container::Scan(const Gfc_Contained& key) {
    for (int position = 1; position <= m_count; ++position) {
        if (!ReadAt(position)) GFC_REG_FAIL(Exc_Db_Invalid_Record);
        if (Matches(key)) {
            m_position = position;
            return position;
        }
    }
    // The stream addresses the last record compared; the cursor says the same.
    if (m_count > 0) m_position = m_count;
    return -1;
}

void Gfc_Registry_Container::ResolvePosition() {
    if (m_position != -1) return;
    const CString current = m_stream.GetValueName();
    Fil_Registry& key = m_stream.GetKey();
    CString name, data;
    int position = 0;
    for (DWORD index = 0; position < m_count && key.EnumValue(index, name, data) == ERROR_SUCCESS; ++index) {
        if (name.IsEmpty()) continue;  // the counter
        ++position;
        // Value names are one name whatever their case, as the registry itself takes them.
        if (!current.IsEmpty() && name.CompareNoCase(current) == 0) {
            m_position = position;
            return;
        }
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
    // record by its position: act on that record, never on the counter.
    if (m_position < 1 || m_position > m_count) Fail(failureCode, line);
    m_stream.SelectValueByIndex(ValueIndexOf(m_position, CounterIndex()));
    if (m_stream.fail() || m_stream.GetValueName().IsEmpty()) Fail(failureCode, line);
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
    m_position = -1;
    return cursor;
}

Gfc_Contained* Gfc_Registry_Container::GetAt(int index) {
    OpenNonEmpty();
    if (index < 0 || index >= m_count || !ReadAt(index + 1)) GFC_REG_FAIL(Exc_Db_No_Entry);
    m_position = index + 1;
    return GetPrototype();
}

void Gfc_Registry_Container::Remove(Gfc_Contained* key) {
    if (!Contains(key)) EXC_THROW(new Exc_Object_Not_Found);
    RemoveCurrent();
}

void Gfc_Registry_Container::RemoveCurrent() {
    OpenNonEmpty();
    SelectCursorValue(Exc_Db_Remove_Failed, __LINE__);
    m_stream.DeleteValue(m_stream.GetValueName());
    if (!m_stream.good()) GFC_REG_FAIL(Exc_Db_Remove_Failed);
    m_counterIndex = kUnknownIndex;
    if (m_position == m_count) --m_position;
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
    OpenNonEmpty();
    Gfc_Contained* cursor = GetPrototype();
    cursor->Assign(*record);
    SelectCursorValue(Exc_Db_Update_Failed, __LINE__);
    if (!WriteRecord(m_stream.GetValueName())) GFC_REG_FAIL(Exc_Db_Update_Failed);
    return cursor;
}

Gfc_Contained* Gfc_Registry_Container::Find(Gfc_Contained* key) {
    Stable_Key stable(key, *this);
    Open(false);
    if (m_count == 0) EXC_THROW(new Exc_Object_Not_Found);
    Gfc_Registry_Interface& side = RegistrySide(stable.Get());

    CString name;
    if (side.GetKeyName(name)) {
        m_position = -1;
        if ((ReadNamed(name) & kFailed) == 0 && Matches(stable.Get())) return GetPrototype();
        EXC_THROW(new Exc_Object_Not_Found);
    }
    const CString hint = side.GetValueNameHint();
    if (!hint.IsEmpty()) {
        m_position = -1;
        // The hint is only a guess: the value may be gone or hold another record by now.
        if (ReadNamed(hint) == std::ios_base::goodbit && Matches(stable.Get()))
            return GetPrototype();
        m_stream.clear();
    }
    if (Scan(stable.Get()) < 0) EXC_THROW(new Exc_Object_Not_Found);
    return GetPrototype();
}

Gfc_Contained* Gfc_Registry_Container::GetCurrent() {
    OpenNonEmpty();
    ResolvePosition();
    if (!ReadAt(m_position)) GFC_REG_FAIL(Exc_Db_Invalid_Record);
    return GetPrototype();
}

Gfc_Contained* Gfc_Registry_Container::GetFirst() {
    OpenNonEmpty();
    if (!ReadAt(1)) GFC_REG_FAIL(Exc_Db_Invalid_Record);
    m_position = 1;
    return GetPrototype();
}

Gfc_Contained* Gfc_Registry_Container::GetLast() {
    OpenNonEmpty();
    if (!ReadAt(m_count)) GFC_REG_FAIL(Exc_Db_Invalid_Record);
    m_position = m_count;
    return GetPrototype();
}

Gfc_Contained* Gfc_Registry_Container::GetPrevious() {
    OpenNonEmpty();
    ResolvePosition();
    if (m_position == 1) GFC_REG_FAIL(Exc_Db_Past_Beginning);
    if (!ReadAt(m_position - 1)) GFC_REG_FAIL(Exc_Db_Invalid_Record);
    --m_position;
    return GetPrototype();
}

Gfc_Contained* Gfc_Registry_Container::GetNext() {
    OpenNonEmpty();
    ResolvePosition();
    if (m_position == m_count) GFC_REG_FAIL(Exc_Db_Past_End);
    if (!ReadAt(m_position + 1)) GFC_REG_FAIL(Exc_Db_Invalid_Record);
    ++m_position;
    return GetPrototype();
}

int Gfc_Registry_Container::IndexOf(Gfc_Contained* key) {
    Stable_Key stable(key, *this);
    Open(false);
    if (m_count == 0) return -1;
    const int position = Scan(stable.Get());
    return position < 0 ? -1 : position - 1;
}

bool Gfc_Registry_Container::Contains(Gfc_Contained* key) {
    Stable_Key stable(key, *this);
    Open(false);
    if (m_count == 0) return false;
    Gfc_Registry_Interface& side = RegistrySide(stable.Get());

    CString name;
    if (!side.GetKeyName(name)) {
        name = side.GetValueNameHint();
        if (name.IsEmpty()) return Scan(stable.Get()) >= 0;
    }
    // The stream is left on the value read, where Remove and Update act.
    m_position = -1;
    return (ReadNamed(name) & kFailed) == 0 && Matches(stable.Get());
}

const CString& Gfc_Registry_Container::GetQualifier() { return m_qualifier; }

const CString& Gfc_Registry_Container::GetAuxName() { return m_auxName; }

bool Gfc_Registry_Container::IsFirst() { return m_position == 1; }

bool Gfc_Registry_Container::IsLast() { return m_position == m_count; }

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
