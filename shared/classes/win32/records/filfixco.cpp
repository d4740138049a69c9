#include "classes/win32/records/filfixco.h"

#include <algorithm>
#include <climits>
#include <iomanip>
#include <memory>
#include <sstream>
#include <vector>

#include "classes/base/exc_database.h"
#include "classes/base/exc_runtime.h"
#include "classes/files/fil_name.h"
#include "classes/base/gfccast.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/base/osc_sync.h"
#include "classes/win32/files/stm_file.h"
#include "classes/files/fil_split.h"

// Every failure of the file names the store's file.
#define FILFIXCO_FAIL(code) EXC_THROW(new Exc_File_Database((code), m_path))

namespace {

constexpr int kLive = Fil_Fixed_Len_Header::kLiveStatus;

// Record framing for records and the header, per-class version marks, and positioning for the
// seek manipulators.
constexpr Stm_Flags kStreamFlags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_File;

// A corrupt header must not make the stream allocate a buffer of gigabytes.
constexpr int kLargestRecordLength = 1 << 24;

// One lock for all fixed-length stores of the process. It is re-entrant, and operations call
// operations (Remove calls Contains and RemoveCurrent).
Osc_CriticalSection& StoresLock() {
    // Never destroyed: threads still writing records while the process ends take it.
    static Osc_CriticalSection* const lock = new Osc_CriticalSection;
    return *lock;
}

// A string stream that writes with the flags of another stream, so that a record or header
// renders the same text as it would on the file, and can be measured before it is written.
class Text_With_Flags {
public:
    explicit Text_With_Flags(const std::ios_base& like) { Stm_Ios_List::Add(m_text, Stm_Ios_List::GetFlags(like)); }
    ~Text_With_Flags() { Stm_Ios_List::Remove(m_text); }
    Text_With_Flags(const Text_With_Flags&) = delete;
    Text_With_Flags& operator=(const Text_With_Flags&) = delete;

    std::ostringstream& Stream() { return m_text; }

private:
    std::ostringstream m_text;
};

int PositionOfKey(const Gfc_Contained& key) {
    const Fil_Fixed_Len_Interface* fixed = dynamic_cast<const Fil_Fixed_Len_Interface*>(&key);
    return fixed ? fixed->GetPosition() : -1;
}

}  // namespace

// What one store operation holds: the process-wide lock, and when the outermost operation
// ends, it lets go of the header area of the file.
class Fil_Fixed_Len_Container::Operation : public Gfc_Cursor_Container::Operation_Hold {
public:
    explicit Operation(Fil_Fixed_Len_Container& store) : m_store(store), m_lock(StoresLock()) {
        ++m_store.m_operationDepth;
    }
    ~Operation() override {
        if (--m_store.m_operationDepth == 0) m_store.UnlockHeader();
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    Fil_Fixed_Len_Container& m_store;
    Osc_Lock m_lock;
};

// Where a new record goes, worked out by reading only, so that a record that does not fit can
// be refused before the file changes.
struct Fil_Fixed_Len_Container::Slot_Plan {
    int slot = -1;
    bool fromChain = false;      // a free slot taken from the chain
    bool overwritesLive = false; // a ring slot that holds the oldest record
    int freeHead = -1;           // the free head once the slot is taken
    bool rebuildChain = false;   // the chain must be written again first
    std::vector<int> freeSlots;  // the free slots in slot order, when it must
};

Fil_Fixed_Len_Container::Fil_Fixed_Len_Container(Gfc_Contained* prototype)
    : Gfc_Cursor_Container(prototype), m_fixed(dynamic_cast<Fil_Fixed_Len_Interface*>(prototype)), m_stream() {
    Stm_Ios_List::SetFlags(m_stream, kStreamFlags);
    if (!m_fixed)
        EXC_THROW(new Exc_Bad_Cast("dynamic_cast", Gfc_TypeName(typeid(*prototype)), "Fil_Fixed_Len_Interface"));
}

Fil_Fixed_Len_Container::~Fil_Fixed_Len_Container() {
    UnlockHeader();
    m_stream.Close();
}

std::istream& Fil_Fixed_Len_Container::Read(std::istream& is) { return is; }

std::ostream& Fil_Fixed_Len_Container::Write(std::ostream& os) { return os; }

CString Fil_Fixed_Len_Container::MakePath(Fil_Fixed_Len_Interface& recordType, const CString& qualifier) {
    CString path = recordType.GetDirectory();
    if (!Fil_EndsWithSeparator(path)) path += '\\';
    path += recordType.GetBaseName();
    if (!qualifier.IsEmpty()) path += "_" + qualifier;
    path += recordType.GetExtension();
    return path;
}

// ---- Opening and the header -------------------------------------------------------------------

void Fil_Fixed_Len_Container::Open(bool create, bool reread) {
    if (!m_needsOpen && m_stream.IsOpen()) {
        // A read that failed or met the end in an earlier operation leaves the stream so.
        m_stream.clear();
        if (reread) {
            LockHeader();
            ReadHeader();
        }
        return;
    }
    UnlockHeader();
    m_path = MakePath(Fixed(), m_qualifier);
    if (!create && !Fil_FileSystem_Name(m_path).Exists()) {
        BecomeEmptyAndClosed();
        return;
    }
    const int recordLength = Fixed().GetRecordLength();
    if (recordLength < 1 || recordLength > kLargestRecordLength) FILFIXCO_FAIL(Exc_Db_Open_Failed);
    m_stream.GetBuffer()->SetBufferSize(static_cast<unsigned>(recordLength));
    // Shared for reading and writing with the other processes that keep the same records.
    UINT flags = CFile::modeReadWrite | CFile::shareDenyNone;
    if (create) flags |= CFile::modeCreate | CFile::modeNoTruncate;
    if (!m_stream.Open(m_path, flags)) {
        if (!create && !Fil_FileSystem_Name(m_path).Exists()) {
            // Deleted since it was seen: as if it had never been there.
            BecomeEmptyAndClosed();
            return;
        }
        // There but not to be had (another program holds it without sharing): its records
        // are not "none".
        FILFIXCO_FAIL(Exc_Db_Open_Failed);
    }
    LockHeader();
    // Under the lock, so that of two processes making the file at once only the first writes
    // a header and the second reads it.
    if (m_stream.GetLength().GetValue() == 0) {
        if (!create) {
            BecomeEmptyAndClosed();
            return;
        }
        const Fil_Fixed_Len_Header fresh = Fil_Fixed_Len_Header::Fresh(recordLength, Fixed().GetRingCapacity());
        m_header = fresh;
        if (!WriteHeader(fresh)) FILFIXCO_FAIL(Exc_Db_Insert_Failed);
    } else {
        ReadHeader();
    }
    m_needsOpen = false;
    m_cursor = 0;
}

void Fil_Fixed_Len_Container::OpenFor(Open_Purpose purpose) { Open(false, purpose == Open_Purpose::Look_Up_To_Change); }

std::unique_ptr<Gfc_Cursor_Container::Operation_Hold> Fil_Fixed_Len_Container::HoldForOperation() {
    return std::make_unique<Operation>(*this);
}

void Fil_Fixed_Len_Container::Fail(Cursor_Failure failure, int) {
    switch (failure) {
    case Cursor_Failure::Empty: FILFIXCO_FAIL(Exc_Db_Empty);
    case Cursor_Failure::No_Entry: FILFIXCO_FAIL(Exc_Db_No_Entry);
    case Cursor_Failure::Past_End: FILFIXCO_FAIL(Exc_Db_Past_End);
    case Cursor_Failure::Past_Beginning: FILFIXCO_FAIL(Exc_Db_Past_Beginning);
    case Cursor_Failure::Unreadable: break;
    }
    FILFIXCO_FAIL(Exc_Db_Invalid_Record);
}

void Fil_Fixed_Len_Container::BecomeEmptyAndClosed() {
    UnlockHeader();
    m_stream.Close();
    m_header = Fil_Fixed_Len_Header::Default();
    m_cursor = kUnknownPlace;
    m_needsOpen = true;
}

void Fil_Fixed_Len_Container::LockHeader() {
    if (m_headerLocked || !m_stream.IsOpen()) return;
    if (!m_stream.LockRange(0ULL, Fil_Fixed_Len_Header::kDataStart, m_headerLockWaitMs))
        FILFIXCO_FAIL(Exc_Db_Bad_Header);
    m_headerLocked = true;
}

void Fil_Fixed_Len_Container::UnlockHeader() {
    if (!m_headerLocked) return;
    m_stream.UnlockRange(0ULL, Fil_Fixed_Len_Header::kDataStart);
    m_headerLocked = false;
}

void Fil_Fixed_Len_Container::SeekHeader() {
    m_stream.clear();
    m_ioSlot = -1;
    m_stream >> Stm_SeekInBegin(Gfc_uInt64(0ULL));
}

void Fil_Fixed_Len_Container::ReadHeader() {
    SeekHeader();
    Fil_Fixed_Len_Header header;
    m_stream >> header;
    if (m_stream.fail() || !header.IsSound()) FILFIXCO_FAIL(Exc_Db_Bad_Header);
    // Slots of another size hold records of another layout: nothing in them can be read.
    if (header.m_recordLength != Fixed().GetRecordLength()) FILFIXCO_FAIL(Exc_Db_Unsupported_Schema);
    const long long fileLength = static_cast<long long>(m_stream.GetLength().GetValue());
    if (m_stream.fail() || !header.Fits(fileLength)) FILFIXCO_FAIL(Exc_Db_Bad_Header);
    m_header = header;
    // One buffer holds exactly one slot of this file.
    m_stream.GetBuffer()->SetBufferSize(static_cast<unsigned>(header.m_recordLength));
}

bool Fil_Fixed_Len_Container::WriteHeader(const Fil_Fixed_Len_Header& header) {
    const std::string text = HeaderText(header);
    if (!HeaderFits(text)) return false;
    SeekHeader();
    m_stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    m_stream.flush();
    return !m_stream.fail();
}

std::string Fil_Fixed_Len_Container::HeaderText(const Fil_Fixed_Len_Header& header) {
    Text_With_Flags text(m_stream);
    text.Stream() << header;
    return text.Stream().fail() ? std::string() : text.Stream().str();
}

// ---- Slots ------------------------------------------------------------------------------------

int Fil_Fixed_Len_Container::PositionOf(int slot) const {
    const long long offset = m_header.SlotOffset(slot);
    if (offset > INT_MAX) FILFIXCO_FAIL(Exc_Db_Insert_Failed);
    return static_cast<int>(offset);
}

void Fil_Fixed_Len_Container::SeekSlot(int slot) {
    m_stream.clear();
    m_ioSlot = slot;
    m_stream >> Stm_SeekInBegin(Gfc_uInt64(static_cast<unsigned long long>(m_header.SlotOffset(slot))));
}

bool Fil_Fixed_Len_Container::ReadStatus(int slot) {
    if (slot < 0 || slot >= m_header.m_slotCount) return false;
    SeekSlot(slot);
    int status = 0;
    m_stream >> status >> Stm_InSeparator;
    if (m_stream.fail()) return false;
    m_status = status;
    return true;
}

bool Fil_Fixed_Len_Container::ReadLiveSlot(int slot) {
    if (!ReadStatus(slot) || m_status != kLive) return false;
    GetPrototype()->Read(m_stream);
    return !m_stream.fail();
}

Gfc_Cursor_Container::Live_Place Fil_Fixed_Len_Container::NextLive(int place, int step) {
    for (int slot = place; slot >= 0 && slot < m_header.m_slotCount; slot += step) {
        if (!ReadStatus(slot)) return {slot, false};
        if (m_status == kLive) {
            GetPrototype()->Read(m_stream);
            return {slot, !m_stream.fail()};
        }
    }
    return {-1, false};
}

bool Fil_Fixed_Len_Container::LiveBeyond(int place, int step) {
    bool found = false;
    for (int slot = place + step; slot >= 0 && slot < m_header.m_slotCount; slot += step) {
        if (!ReadStatus(slot)) break;
        if (m_status == kLive) {
            found = true;
            break;
        }
    }
    m_stream.clear();
    return found;
}

void Fil_Fixed_Len_Container::ResolveCursor() {
    // Unknown after an insert (whose last act is the header): then it stays unknown.
    if (m_cursor == kUnknownPlace) m_cursor = m_ioSlot;
}

bool Fil_Fixed_Len_Container::ReadByPosition(int position, const Gfc_Contained& key) {
    m_cursor = kUnknownPlace;
    const long long fromStart = static_cast<long long>(position) - m_header.m_dataStart;
    // A position between slots cannot be a record's: read nothing, as for a stale one.
    if (fromStart < 0 || fromStart % m_header.m_recordLength != 0) return false;
    if (!ReadLiveSlot(static_cast<int>(fromStart / m_header.m_recordLength)) || !Matches(key)) return false;
    ResolveCursor();
    return true;
}

Gfc_Cursor_Container::Direct_Lookup Fil_Fixed_Len_Container::LookUpDirectly(Gfc_Contained& key, Lookup_Kind) {
    const int position = PositionOfKey(key);
    if (position == -1) return Direct_Lookup::None;
    return ReadByPosition(position, key) ? Direct_Lookup::Found : Direct_Lookup::Missed;
}

std::string Fil_Fixed_Len_Container::SlotText(int status, bool withRecord) {
    Text_With_Flags text(m_stream);
    text.Stream() << std::right << std::setw(2) << status << Stm_OutSeparator;
    if (withRecord) GetPrototype()->Write(text.Stream());
    return text.Stream().fail() ? std::string() : text.Stream().str();
}

bool Fil_Fixed_Len_Container::HeaderFits(const std::string& headerText) {
    return !headerText.empty() && headerText.size() <= static_cast<std::size_t>(Fil_Fixed_Len_Header::kDataStart);
}

bool Fil_Fixed_Len_Container::Fits(const std::string& slotText, int recordLength) {
    return !slotText.empty() && slotText.size() <= static_cast<std::size_t>(recordLength);
}

bool Fil_Fixed_Len_Container::StatusFits(int status) { return Fits(SlotText(status, false), m_header.m_recordLength); }

bool Fil_Fixed_Len_Container::WriteSlot(int slot, const std::string& text, std::size_t padTo) {
    m_stream.clear();
    m_ioSlot = slot;
    m_stream << Stm_SeekOutBegin(Gfc_uInt64(static_cast<unsigned long long>(m_header.SlotOffset(slot))));
    m_stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (padTo > text.size()) {
        // The rest of the slot is cleared, so no part of a longer record written there before
        // stays behind this one.
        const std::string zeros(padTo - text.size(), '\0');
        m_stream.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    m_stream.flush();
    return !m_stream.fail();
}

Fil_Fixed_Len_Container::Slot_Plan Fil_Fixed_Len_Container::PlanSlot() {
    const Fil_Fixed_Len_Header& header = m_header;
    Slot_Plan plan;
    plan.freeHead = header.m_freeHead;
    if (header.m_ringCapacity > 0) {
        plan.slot = header.m_lastSlot + 1;
        if (plan.slot >= header.m_ringCapacity || plan.slot < 0) plan.slot = 0;
        // Over the oldest record the count stays; into a slot freed by a removal it grows.
        plan.overwritesLive = ReadStatus(plan.slot) && m_status == kLive;
        return plan;
    }
    if (header.m_freeHead != -1) {
        const int head = header.m_freeHead;
        if (ReadStatus(head) && m_status != kLive && m_status >= -1 && m_status < header.m_slotCount &&
            m_status != head) {
            plan.slot = head;
            plan.fromChain = true;
            plan.freeHead = m_status;
            return plan;
        }
        // The head is live (another writer took it) or the chain is damaged: find the free
        // slots again.
        plan.rebuildChain = true;
        for (int slot = 0; slot < header.m_slotCount; ++slot) {
            if (!ReadStatus(slot)) FILFIXCO_FAIL(Exc_Db_Invalid_Record);
            if (m_status != kLive) plan.freeSlots.push_back(slot);
        }
        if (!plan.freeSlots.empty()) {
            // The rebuilt chain runs from the highest free slot down; its head is taken.
            plan.slot = plan.freeSlots.back();
            plan.fromChain = true;
            plan.freeHead = plan.freeSlots.size() > 1 ? plan.freeSlots[plan.freeSlots.size() - 2] : -1;
            return plan;
        }
        plan.freeHead = -1;  // every slot is live: append
    }
    plan.slot = std::max(header.m_lastSlot + 1, header.m_slotCount);
    return plan;
}

void Fil_Fixed_Len_Container::TakeSlot(const Slot_Plan& plan) {
    if (plan.rebuildChain) {
        int previous = -1;
        for (int slot : plan.freeSlots) {
            if (!WriteSlot(slot, SlotText(previous, false), 0)) FILFIXCO_FAIL(Exc_Db_Insert_Failed);
            previous = slot;
        }
        Fil_Fixed_Len_Header rebuilt = m_header;
        rebuilt.m_freeHead = previous;
        m_header = rebuilt;
        if (!WriteHeader(rebuilt)) FILFIXCO_FAIL(Exc_Db_Bad_Header);
    }
    if (plan.slot >= m_header.m_slotCount) {
        const long long end = m_header.SlotOffset(plan.slot) + m_header.m_recordLength;
        if (static_cast<long long>(m_stream.GetLength().GetValue()) <= end) {
            const int growth = std::max(Fixed().GetGrowthRecords(), 1);
            m_stream.SetLength(Gfc_uInt64(static_cast<unsigned long long>(
                m_header.SlotOffset(plan.slot) + static_cast<long long>(m_header.m_recordLength) * growth)));
            if (m_stream.fail()) FILFIXCO_FAIL(Exc_Db_Insert_Failed);
        }
    }
}

// ---- Operations -------------------------------------------------------------------------------

Gfc_Contained* Fil_Fixed_Len_Container::Insert(Gfc_Contained* record) {
    if (!record) EXC_THROW(new Exc_Null_Ptr);
    Operation_Scope operation(*this);
    if (m_needsOpen || !m_stream.IsOpen()) {
        Open(false, true);
        if (!m_stream.IsOpen()) {
            // No file yet: a record that would not fit in slot 0 must not leave one behind.
            GetPrototype()->Assign(*record);
            Fixed().SetPosition(Fil_Fixed_Len_Header::kDataStart);
            if (!Fits(SlotText(kLive, true), Fixed().GetRecordLength())) FILFIXCO_FAIL(Exc_Db_Insert_Failed);
        }
    }
    Open(true, true);
    GetPrototype()->Assign(*record);

    const Slot_Plan plan = PlanSlot();
    Fixed().SetPosition(PositionOf(plan.slot));
    const std::string text = SlotText(kLive, true);

    Fil_Fixed_Len_Header next = m_header;
    if (next.m_ringCapacity > 0) {
        next.m_lastSlot = plan.slot;
        if (!plan.overwritesLive) next.m_recordCount = std::min(next.m_recordCount + 1, next.m_ringCapacity);
    } else {
        if (!plan.fromChain) next.m_lastSlot = plan.slot;
        next.m_freeHead = plan.freeHead;
        ++next.m_recordCount;
    }
    next.m_slotCount = std::max(next.m_slotCount, plan.slot + 1);

    // Nothing is written unless the record, the header and the rebuilt chain all fit.
    const std::size_t recordLength = static_cast<std::size_t>(m_header.m_recordLength);
    const std::string headerText = HeaderText(next);
    bool fits = Fits(text, m_header.m_recordLength) && HeaderFits(headerText);
    if (fits && plan.rebuildChain && !plan.freeSlots.empty()) {
        Fil_Fixed_Len_Header rebuilt = m_header;
        rebuilt.m_freeHead = plan.freeSlots.back();
        fits = HeaderFits(HeaderText(rebuilt)) &&
               (plan.freeSlots.size() < 2 || StatusFits(plan.freeSlots[plan.freeSlots.size() - 2]));
    }
    if (!fits) FILFIXCO_FAIL(Exc_Db_Insert_Failed);

    TakeSlot(plan);
    m_status = kLive;
    if (!WriteSlot(plan.slot, text, recordLength)) FILFIXCO_FAIL(Exc_Db_Insert_Failed);
    m_cursor = kUnknownPlace;
    m_header = next;
    if (!WriteHeader(next)) FILFIXCO_FAIL(Exc_Db_Insert_Failed);
    return GetPrototype();
}

void Fil_Fixed_Len_Container::RemoveCurrent() {
    Operation_Scope operation(*this);
    Open(false, true);
    RequireRecords();
    // Freeing a slot that is already free would loop the chain and count the record twice.
    if (!ReadStatus(m_cursor)) FILFIXCO_FAIL(Exc_Db_Remove_Failed);
    if (m_status != kLive) FILFIXCO_FAIL(Exc_Db_Modified);

    const int oldHead = m_header.m_freeHead;
    const std::string status = SlotText(oldHead, false);
    Fil_Fixed_Len_Header next = m_header;
    --next.m_recordCount;
    next.m_freeHead = m_cursor;
    const bool emptied = next.m_recordCount == 0;
    if (emptied) next = Fil_Fixed_Len_Header::Fresh(Fixed().GetRecordLength(), Fixed().GetRingCapacity());
    const std::string headerText = HeaderText(next);
    if (!Fits(status, m_header.m_recordLength) || !HeaderFits(headerText)) FILFIXCO_FAIL(Exc_Db_Remove_Failed);

    if (!WriteSlot(m_cursor, status, 0)) FILFIXCO_FAIL(Exc_Db_Remove_Failed);
    m_status = oldHead;
    if (!LiveBeyond(m_cursor, +1)) --m_cursor;
    if (emptied) {
        // The file keeps only its header area.
        m_stream.SetLength(Gfc_uInt64(static_cast<unsigned long long>(m_header.m_dataStart)));
        if (m_stream.fail()) FILFIXCO_FAIL(Exc_Db_Remove_Failed);
        m_needsOpen = true;
    }
    m_header = next;
    if (!WriteHeader(next)) FILFIXCO_FAIL(Exc_Db_Insert_Failed);
}

Gfc_Contained* Fil_Fixed_Len_Container::Update(Gfc_Contained* record) {
    if (!record) EXC_THROW(new Exc_Null_Ptr);
    Operation_Scope operation(*this);
    Open(false, true);
    RequireRecords();
    GetPrototype()->Assign(*record);
    if (!ReadStatus(m_cursor)) FILFIXCO_FAIL(Exc_Db_Update_Failed);
    // Another process removed the record since the cursor was placed on it.
    if (m_status != kLive) FILFIXCO_FAIL(Exc_Db_Modified);
    Fixed().SetPosition(PositionOf(m_cursor));
    const std::string text = SlotText(kLive, true);
    if (!Fits(text, m_header.m_recordLength)) FILFIXCO_FAIL(Exc_Db_Update_Failed);
    if (!WriteSlot(m_cursor, text, static_cast<std::size_t>(m_header.m_recordLength)))
        FILFIXCO_FAIL(Exc_Db_Update_Failed);
    return GetPrototype();
}

const CString& Fil_Fixed_Len_Container::GetQualifier() { return m_qualifier; }

const CString& Fil_Fixed_Len_Container::GetAuxName() { return m_auxName; }

int Fil_Fixed_Len_Container::GetCount() {
    Operation_Scope operation(*this);
    Open(false, true);
    return m_header.m_recordCount;
}

void Fil_Fixed_Len_Container::Refresh() {
    UnlockHeader();
    m_stream.Close();
    m_needsOpen = true;
}

const CString& Fil_Fixed_Len_Container::SetQualifier(const CString& qualifier) {
    m_qualifier = qualifier;
    m_needsOpen = true;
    return m_qualifier;
}

const CString& Fil_Fixed_Len_Container::SetAuxName(const CString& auxName) {
    m_auxName = auxName;
    return m_auxName;
}
