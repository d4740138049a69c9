/*
 * Keeps a phonebook entry as one value, m_data, beside settings tables that are made on demand and
 * bound to m_boundName. Write puts the entry's own fields in the text and stores the settings
 * records in the tables; Read takes the fields, then loads the records from the tables of the name
 * it read. The icon, list and program-start methods work from m_data. Because setName leaves the
 * binding alone, a renamed entry has to be copied, assigned or read before its tables follow.
 */
#include "entries/aps_kestravon_entry.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/records/filfixif.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"
#include "classes/gui/aps_window_data.h"
#include "classes/gui/gui_explorer_bar_settings.h"
#include "entries/aps_entry_file.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_entry_windows.h"
#include "entries/aps_kestravon_entry_container.h"
#include "kv_scoped_handle.h"
#include "settings/aps_record_io.h"
#include "settings/aps_stored_limits.h"
#include "settings/aps_table.h"

namespace {

// Bounds of what a reader takes: names are far shorter (25 characters for new ones), the notes
// field of the page takes a few thousand characters.
constexpr long kMaxNotesLength = 65536;

// Brings a comparison result to -1, 0 or 1, so -7 becomes -1.
int Sign(int order) { return order < 0 ? -1 : order > 0 ? 1 : 0; }

}  // namespace

// The entry's tables, made together on first use.
struct Aps_Kestravon_Entry::Tables {
    Aps_Connect_Settings_Container connect;
    Aps_Xfer_Settings_Container xfer;
    Aps_Instant_Delivery_Container delivery;
    Aps_Security_Container security;
    Aps_Entry_Icon_Container icons;
    Aps_User_Info_Container owner;
    // Carried only in a backup: the placements of the entry's windows and its explorer bar's place.
    Aps_Window_Data_Container windows;
    Gui_Explorer_Bar_Settings_Container explorerBar;

    // The icon and owner tables get no qualifier, so they stay the same tables whatever the entry
    // is called.
    void Bind(const CString& name) {
        connect.SetQualifier(name);
        xfer.SetQualifier(name);
        delivery.SetQualifier(name);
        security.SetQualifier(name);
        windows.SetQualifier(name);
        explorerBar.SetQualifier(name);
    }
};

Aps_Kestravon_Entry::Aps_Kestravon_Entry() = default;

Aps_Kestravon_Entry::Aps_Kestravon_Entry(const CString& name, const CString& notes, int iconId) {
    m_data.name = name;
    m_data.notes = notes;
    m_data.iconId = iconId;
    m_data.xfer.setName(name);
    m_data.delivery.setName(name);
    m_data.delivery.setIconId(iconId);
    // No tables exist yet, so noting the name is enough; GetTables binds them to it later.
    m_boundName = name;
}

// Binds to the other's present name, not to its m_boundName: an entry made as Ann and renamed to
// Bob by setName gives a copy bound to Bob. The container relies on this when it copies an entry
// before storing it. Tables and help-setup answers are not taken over.
Aps_Kestravon_Entry::Aps_Kestravon_Entry(const Aps_Kestravon_Entry& other)
    : Aps_Registry_Record<Aps_Kestravon_Entry>(other), m_data(other.m_data), m_boundName(other.m_data.name) {}

Aps_Kestravon_Entry& Aps_Kestravon_Entry::operator=(const Aps_Kestravon_Entry& other) {
    if (this == &other) return *this;
    Aps_Registry_Record<Aps_Kestravon_Entry>::operator=(other);
    m_data = other.m_data;
    // Tables already made are kept and bound anew, so a reference got earlier from getConnectTable
    // and the like now leads to the new name's records.
    BindTables();
    return *this;
}

Aps_Kestravon_Entry::~Aps_Kestravon_Entry() = default;

void Aps_Kestravon_Entry::BindTables() {
    m_boundName = m_data.name;
    if (m_tables) m_tables->Bind(m_boundName);
}

Aps_Kestravon_Entry::Tables& Aps_Kestravon_Entry::GetTables() const {
    if (!m_tables) {
        m_tables.reset(new Tables);
        // Uses the bound name, not m_data.name, so tables first made after a setName still belong
        // to the old name.
        m_tables->Bind(m_boundName);
    }
    return *m_tables;
}

Aps_Connect_Settings_Container& Aps_Kestravon_Entry::getConnectTable() const { return GetTables().connect; }
Aps_Xfer_Settings_Container& Aps_Kestravon_Entry::getXferTable() const { return GetTables().xfer; }
Aps_Instant_Delivery_Container& Aps_Kestravon_Entry::getDeliveryTable() const { return GetTables().delivery; }
Aps_Security_Container& Aps_Kestravon_Entry::getSecurityTable() const { return GetTables().security; }
Aps_Entry_Icon_Container& Aps_Kestravon_Entry::getIconTable() const { return GetTables().icons; }
Aps_User_Info_Container& Aps_Kestravon_Entry::getOwnerInfoTable() const { return GetTables().owner; }

void Aps_Kestravon_Entry::setIconId(int iconId) {
    m_data.iconId = iconId;
    m_data.delivery.setIconId(iconId);
}

// ---- Text form ------------------------------------------------------------------------------

std::ostream& Aps_Kestravon_Entry::Write(std::ostream& os) const {
    // Image index, dialog mode and wizard choice are not in the text, so they do not survive
    // storing.
    os << Stm_OutVersion(m_data.version) << Stm_OutOpen << m_data.name << Stm_OutSeparator << m_data.notes
       << Stm_OutSeparator << m_data.currentAddress << Stm_OutSeparator << (m_data.plus ? 1 : 0) << Stm_OutSeparator
       << (m_data.connected ? 1 : 0) << Stm_OutSeparator << (m_data.fillFromCaller ? 1 : 0) << Stm_OutSeparator
       << m_data.iconId << Stm_OutClose << Stm_OutLineEnd;
    // Without a name the settings have no table of their own: the tables without a qualifier
    // are not an entry's.
    if (!Aps_IsPathSafeEntryName(m_boundName)) return os;
    Tables& tables = GetTables();
    // The records are stored before the tables are streamed below, so a backup carries the
    // settings the entry holds now.
    Aps_StoreEntryConnection(tables.connect, m_data.connect);
    Aps_StoreAsFirst(tables.xfer, m_data.xfer);
    Aps_StoreAsFirst(tables.delivery, m_data.delivery);
    Aps_StoreAsFirst(tables.security, m_data.security);
    // Read takes these six tables in the same order and under the same flag; a change here has to
    // be made there as well.
    if (GetStreamFlag()) {
        os << Stm_OutOpen << tables.connect << Stm_OutSeparator << tables.xfer << Stm_OutSeparator << tables.delivery
           << Stm_OutSeparator << tables.security << Stm_OutSeparator << tables.windows << Stm_OutSeparator
           << tables.explorerBar << Stm_OutClose << Stm_OutLineEnd;
    }
    return os;
}

std::istream& Aps_Kestravon_Entry::Read(std::istream& is) {
    if (!Aps_ReadKnownVersion(is, kVersion, "Aps_Kestravon_Entry")) return is;
    // Everything is read into a copy, so damaged text leaves the entry as it was. The copy also
    // supplies what the text lacks: the owner's information, the dialog mode, and the settings
    // whose table turns out to be empty.
    Data read(m_data);
    is >> Stm_InOpen;
    Gfc_ReadString(is, read.name, Aps_Max_Stored_Name_Length) >> Stm_InSeparator;
    Gfc_ReadString(is, read.notes, kMaxNotesLength) >> Stm_InSeparator;
    Gfc_ReadString(is, read.currentAddress, Aps_Max_Stored_Address_Length) >> Stm_InSeparator;
    Aps_ReadFlag(is, read.plus) >> Stm_InSeparator;
    Aps_ReadFlag(is, read.connected) >> Stm_InSeparator;
    Aps_ReadFlag(is, read.fillFromCaller) >> Stm_InSeparator;
    Aps_ReadInt(is, read.iconId) >> Stm_InClose >> Stm_InLineEnd;
    // Stops before any table is touched, since the name may be incomplete.
    if (!is) return is;

    // The tables of the name read: a backup's records are merged into them. A name no table
    // may be qualified by has none.
    Tables tables;
    // Tables of its own, because m_tables must stay bound to the old name until the whole read has
    // succeeded.
    tables.Bind(read.name);
    const bool hasTables = Aps_IsPathSafeEntryName(read.name);
    if (hasTables && GetStreamFlag()) {
        is >> Stm_InOpen >> tables.connect >> Stm_InSeparator >> tables.xfer >> Stm_InSeparator >> tables.delivery
           >> Stm_InSeparator >> tables.security >> Stm_InSeparator >> tables.windows >> Stm_InSeparator
           >> tables.explorerBar >> Stm_InClose >> Stm_InLineEnd;
        if (!is) return is;
    }
    read.version = kVersion;
    // The image index belonged to the record held before. With -1, addToImageLists appends an
    // image instead of replacing that record's.
    read.imageIndex = -1;
    if (hasTables) {
        // Comes after the merge above, so records brought by a backup are the ones loaded.
        Aps_LoadEntryConnection(tables.connect, read.connect);
        Aps_LoadFirst(tables.xfer, read.xfer);
        Aps_LoadFirst(tables.delivery, read.delivery);
        Aps_LoadFirst(tables.security, read.security);
    }
    // The loaded records carry a name and icon id of their own; the entry's values are put over
    // them, so this has to follow the loading.
    read.xfer.setName(read.name);
    read.delivery.setName(read.name);
    read.delivery.setIconId(read.iconId);

    m_data = read;
    BindTables();
    // Binding passes over the icon table, so it is refreshed separately. Tables not made yet need
    // nothing.
    if (m_tables) m_tables->icons.Refresh();
    return is;
}

int Aps_Kestravon_Entry::Compare(const Gfc_Contained& other) const {
    // Only the name counts: "Ann" and "ANN" are the same entry, whatever their other fields hold.
    return Sign(m_data.name.CompareNoCase(Gfc_Reference_Cast<const Aps_Kestravon_Entry>(other).m_data.name));
}

bool Aps_Kestravon_Entry::GetKeyName(CString& name) {
    name = m_data.name;
    return true;
}

// ---- Icon -------------------------------------------------------------------------------------

int Aps_Kestravon_Entry::getStateMask() const {
    int mask = m_data.plus ? Aps_Entry_Icon::PlusEdition : Aps_Entry_Icon::StandardEdition;
    // Connected wins over a known address, so the two marks are never set together: a connected
    // plus entry gives 2 + 4 = 6, a standard entry with only an address 1 + 8 = 9.
    if (m_data.connected)
        mask |= Aps_Entry_Icon::Connected;
    else if (!m_data.currentAddress.IsEmpty())
        mask |= Aps_Entry_Icon::Online;
    return mask;
}

HICON Aps_Kestravon_Entry::getIcon() const {
    Aps_Entry_Icon_Container& icons = getIconTable();
    Aps_Entry_Icon key(m_data.iconId);
    // Contains also moves the table's cursor to the icon it finds, which is what GetCurrent gives
    // next.
    if (!icons.Contains(&key)) return nullptr;
    const Aps_Entry_Icon icon(*icons.GetCurrent());
    HICON large = nullptr, small = nullptr;
    icon.drawIcon(large, small, getStateMask());
    // Both sizes are drawn at once; the small one is destroyed on return and only the large one
    // passes to the caller.
    const KvScopedIcon unused(small);
    return large;
}

int Aps_Kestravon_Entry::addToImageLists(HIMAGELIST large, HIMAGELIST small) {
    Aps_Entry_Icon_Container& icons = getIconTable();
    Aps_Entry_Icon key(m_data.iconId);
    if (!icons.Contains(&key)) return -1;
    const Aps_Entry_Icon icon(*icons.GetCurrent());
    HICON largeIcon = nullptr, smallIcon = nullptr;
    icon.drawIcon(largeIcon, smallIcon, getStateMask());
    // The lists keep copies of the icons.
    const KvScopedIcon ownLarge(largeIcon), ownSmall(smallIcon);
    const int index = ::ImageList_ReplaceIcon(large, m_data.imageIndex, largeIcon);
    // m_data.imageIndex still has its old value here, so both lists append or both replace. One
    // index serves both, which holds only while the lists have equally many images.
    if (small) ::ImageList_ReplaceIcon(small, m_data.imageIndex, smallIcon);
    // A failed call leaves the old index in place, though -1 is returned.
    if (index >= 0) m_data.imageIndex = index;
    return index;
}

// ---- Template -----------------------------------------------------------------------------------

void Aps_Kestravon_Entry::loadNewEntryDefaults() {
    Aps_Kestravon_Entry_Container table;
    table.SetQualifier(kTemplateQualifier);
    if (table.GetCount() > 0)
        *this = *table.GetFirst();
    else
        *this = Aps_Kestravon_Entry();
    // Empties the name alone. The tables stay bound to the name the assignment brought until the
    // entry is next copied, assigned or read.
    m_data.name.Empty();
}

void Aps_Kestravon_Entry::saveAsNewEntryDefaults() {
    // Changes this entry itself: it still has the template's name after the call.
    m_data.name = Aps_Template_Entry_Name;
    Aps_Kestravon_Entry_Container table;
    // Insert accepts the template's name without the usual name check only in a table with this
    // qualifier.
    table.SetQualifier(kTemplateQualifier);
    if (table.GetCount() > 0) {
        // Sets the cursor first, because Update takes a name the table lacks as a rename of the
        // record at the cursor.
        table.GetFirst();
        table.Update(this);
    } else {
        table.Insert(this);
    }
}

// ---- List side ----------------------------------------------------------------------------------

namespace {

struct Column_Info {
    const char* heading;
    int width;
};
// The rows follow the order of the Column enum, which indexes them. A column added there without a
// row here would have a null heading and width 0.
const Column_Info kColumns[Aps_Kestravon_Entry::ColumnCount] = {
    {"Entry Name", 12}, {"Type", 6}, {"Unique Name", 10}, {"Address and Phone", 10}, {"Allow Answer", 10}};

}  // namespace

const char* Aps_Kestravon_Entry::getColumnHeading(int column) {
    // ColumnCount itself is out of range, as is a negative column; both give an empty heading.
    return column >= 0 && column < ColumnCount ? kColumns[column].heading : "";
}

int Aps_Kestravon_Entry::getColumnWidth(int column) {
    return column >= 0 && column < ColumnCount ? kColumns[column].width : 0;
}

CString Aps_Kestravon_Entry::getColumnText(int column) const {
    switch (column) {
    case NameColumn:
        return m_data.name;
    case TypeColumn:
        return m_data.plus ? "KV+" : "KV";
    case UniqueNameColumn:
        return m_data.connect.getUniqueName();
    case AddressColumn: {
        const int type = m_data.connect.getEffectiveType();
        // Only these two types show the address last learnt. Until one is known, and for the other
        // types, the column shows the text of the connection settings.
        const bool learnt = (type == Aps_Connect_Settings::DynamicAddress || type == Aps_Connect_Settings::Skiffline);
        return learnt && !m_data.currentAddress.IsEmpty() ? m_data.currentAddress : m_data.connect.getAddressText();
    }
    case AllowAnswerColumn:
        return m_data.security.refusesCalls() ? "No" : "Yes";
    default:
        return CString();
    }
}

int Aps_Kestravon_Entry::compareByColumn(const Gfc_Contained& other, int column) const {
    // The partner comes as the general base type, and the pointer cast gives null for another kind
    // of record, which the next line turns into the exception.
    const Aps_Kestravon_Entry* partner = dynamic_cast<const Aps_Kestravon_Entry*>(&other);
    if (!partner) EXC_THROW(new Exc_Bad_Cast("Dynamic", "Aps_Kestravon_Entry", "Gui_ListCtrl_Interface"));
    switch (column) {
    case NameColumn:
    case UniqueNameColumn:
    case AddressColumn:
        // Compares the text shown, so addresses sort as text: one beginning with "10" comes before
        // one beginning with "9".
        return Sign(getColumnText(column).CompareNoCase(partner->getColumnText(column)));
    case TypeColumn:
        // False sorts first: KV against KV+ gives 0 - 1 = -1.
        return static_cast<int>(isPlus()) - static_cast<int>(partner->isPlus());
    case AllowAnswerColumn:
        // Negated to match the text shown, so "No" (0) comes before "Yes" (1).
        return static_cast<int>(!m_data.security.refusesCalls()) - static_cast<int>(!partner->m_data.security.refusesCalls());
    default:
        return 0;
    }
}

// ---- Drag, drop, edit ---------------------------------------------------------------------------

CString Aps_Kestravon_Entry::writeDragFile() const {
    return Aps_Entry_File::Write(Fil_Fixed_Len_Interface::GetDefaultDirectory(), m_data.name, m_data.iconId, true);
}

bool Aps_Kestravon_Entry::open() const { return Aps_Start_Program_With_Entry(m_data.name, OpenEntry); }

bool Aps_Kestravon_Entry::startDeliveryOfQueuedFiles() const {
    // For an entry named Ann the arguments become "/eAnn" in quotes followed by /v, while open,
    // with code 0, adds no switch.
    return Aps_Start_Program_With_Entry(m_data.name, DeliverQueued);
}

// The search goes by window class, so a window opened by another process counts too and blocks
// editing and deleting here.
bool Aps_Kestravon_Entry::isEntryWindowOpen() const { return Aps_FindEntryWindow(m_data.name) != nullptr; }

CString Aps_Kestravon_Entry::deleteQuestion(const CString& entryName, bool several) {
    if (several) return "Are you sure you want to delete the selected Kestravon entries?";
    return "Are you sure you want to delete " + entryName + " ?";
}
