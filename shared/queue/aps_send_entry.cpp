/*
 * Holds one file of a send queue: its stored path and state, and the details looked up for
 * display. Two flags, one for the file system's data and one for the shell's, are set by a load or
 * a new path; the first getter that needs a group runs its refresh and clears the flag. The list's
 * text, sorting and filling all go through these getters, so drawing or sorting a row can touch
 * the disk or the shell.
 */
#include "queue/aps_send_entry.h"
#include "queue/aps_span_text.h"

#include "classes/win32/gui/lists/gui_list_control.h"

#include <windows.h>
#include <shellapi.h>

#include <sstream>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfccast.h"
#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "kv_scoped_handle.h"
#include "queue/aps_send_queue_throughput.h"

// The rows must stand in the order of the Column enum, since insertColumns uses the enum value as
// the index here.
const Aps_Send_Entry::Column_Info Aps_Send_Entry::kColumns[Aps_Send_Entry::ColumnCount] = {
    {"Name", 10, false}, {"Size", 5, true}, {"Est. Time", 7, false},
    {"Modified", 10, false}, {"Path", 12, false}, {"Type", 8, false},
};

// No estimate until the file's size was looked up at a measured rate.
Aps_Send_Entry::Aps_Send_Entry() { m_estimate.SetStatus(COleDateTimeSpan::invalid); }

Aps_Send_Entry::Aps_Send_Entry(const CString& path) : Aps_Send_Entry() { setFile(path); }

std::ostream& Aps_Send_Entry::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion) << Stm_OutOpen;
    m_file.Write(os);
    os << Stm_OutSeparator << m_state << Stm_OutClose << Stm_OutLineEnd;
    // The slot part follows the record's own line end, and Read takes the two in the same order.
    return Fil_Fixed_Len_Interface::Write(os);
}

// File and state are read into locals and taken over only after the slot part was read as well.
// The state is accepted as any number; stepState copes with unknown ones.
std::istream& Aps_Send_Entry::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    Fil_FileSystem_Name file;
    int state = 0;
    is >> Stm_InOpen;
    file.Read(is);
    is >> Stm_InSeparator >> state >> Stm_InClose >> Stm_InLineEnd;
    if (!is) return is;
    Fil_Fixed_Len_Interface::Read(is);
    if (!is) return is;
    m_file = file;
    m_state = state;
    m_refreshSize = 1;
    m_refreshShell = 1;
    return is;
}

int Aps_Send_Entry::Compare(const Gfc_Contained& other) const {
    const Aps_Send_Entry& entry = Gfc_Reference_Cast<const Aps_Send_Entry>(other);
    // Case counts here, so the same file queued as "C:\A.txt" and "C:\a.txt" gives two different
    // records.
    const int byPath = m_file.GetFullPath().Compare(entry.m_file.GetFullPath());
    if (byPath != 0) return byPath;
    return m_state < entry.m_state ? -1 : (m_state > entry.m_state ? 1 : 0);
}

const CString& Aps_Send_Entry::GetTableKey() {
    if (m_tableKey.IsEmpty()) m_tableKey = BuildTableKey(kTableName);
    return m_tableKey;
}

// Writes a copy with the flags of the file form and measures the result, so the check follows any
// change to Write. The copy keeps this record's own position untouched.
bool Aps_Send_Entry::FitsSlot() const {
    std::ostringstream text;
    Stm_Ios_List::Add(text, Stm_Flag_Versioned | Stm_Flag_File | Stm_Flag_Delimiters);
    // The slot's status in front ("-2 ,") and the largest position a slot can have.
    Aps_Send_Entry probe(*this);
    probe.SetPosition(999999999);
    probe.Write(text);
    Stm_Ios_List::Remove(text);
    // The 4 stands for the status "-2 ,", which Write does not produce. A text of 296 characters
    // just fills the slot of 300; one of 297 is refused.
    return 4 + static_cast<int>(text.str().size()) <= kSlotLength;
}

void Aps_Send_Entry::setFile(const CString& path) {
    m_file = Fil_FileSystem_Name(path);
    m_refreshSize = 1;
    m_refreshShell = 1;
}

int Aps_Send_Entry::stepState() {
    const int was = m_state;
    switch (m_state) {
    case Waiting: m_state = BeingSent; break;
    case BeingSent: m_state = State4; break;
    case State4: m_state = State8; break;
    // Takes State8 back to the start, and with it any state that is none of the four.
    default: m_state = Waiting; break;
    }
    return was;
}

Utl_File_Size& Aps_Send_Entry::getSize() {
    if (m_refreshSize) RefreshSize();
    return m_size;
}

const COleDateTime& Aps_Send_Entry::getModified() {
    if (m_refreshSize) RefreshSize();
    return m_modified;
}

DWORD Aps_Send_Entry::getAttributes() {
    if (m_refreshSize) RefreshSize();
    return m_attributes;
}

// The estimate is worked out together with the size and then kept, so a later change in throughput
// shows only after the next RefreshSize.
const Gfc_Time_Span& Aps_Send_Entry::getEstimate() {
    if (m_refreshSize) RefreshSize();
    return m_estimate;
}

const CString& Aps_Send_Entry::getDisplayName() {
    if (m_refreshShell) RefreshShellData();
    return m_displayName;
}

const CString& Aps_Send_Entry::getFolder() {
    if (m_refreshShell) RefreshShellData();
    return m_folder;
}

const CString& Aps_Send_Entry::getTypeName() {
    if (m_refreshShell) RefreshShellData();
    return m_typeName;
}

int Aps_Send_Entry::getIconIndex() {
    if (m_refreshShell) RefreshShellData();
    return m_iconIndex;
}

void Aps_Send_Entry::RefreshSize() {
    // Cleared before the lookup, so a missing file is searched for once and not again by every
    // getter.
    m_refreshSize = 0;
    WIN32_FIND_DATAA found;
    // Only the file's own entry is wanted: the search ends at once.
    if (!KvScopedFind(::FindFirstFileA(m_file.GetFullPath(), &found))) return;
    m_modified = COleDateTime(found.ftLastWriteTime);
    m_attributes = found.dwFileAttributes;
    m_size = found;
    // Needs the new m_size, so it comes after the assignment above.
    Aps_SendQueue_Throughput().EstimateTimeRemaining(m_size, m_estimate);
}

void Aps_Send_Entry::RefreshShellData() {
    // Cleared first, as in RefreshSize: when the shell knows nothing, the fallback values below
    // are kept and the shell is not asked again for each column.
    m_refreshShell = 0;
    m_folder = m_file.GetDirectory(true);
    SHFILEINFOA info = {};
    const DWORD_PTR found = ::SHGetFileInfoA(m_file.GetFullPath(), 0, &info, sizeof info,
                                             SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME | SHGFI_TYPENAME);
    if (found && info.szDisplayName[0]) {
        // An index into the system's image list, as SHGFI_SYSICONINDEX asks for, not an icon
        // handle that would have to be destroyed.
        m_iconIndex = info.iIcon;
        m_displayName = info.szDisplayName;
        m_typeName = info.szTypeName;
        return;
    }
    m_iconIndex = 0;
    m_displayName = m_file.GetFileName();
    const DWORD attributes = ::GetFileAttributesA(m_file.GetFullPath());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        m_typeName = "File Folder";
        return;
    }
    // A file ending in ".txt" is shown as "TXT File"; one without an extension is just "File".
    CString extension = m_file.GetExtension(false);
    extension.MakeUpper();
    m_typeName = extension.IsEmpty() ? CString("File") : extension + " File";
}

CString Aps_Send_Entry::getColumnText(int column) {
    switch (column) {
    case ColumnName: return getDisplayName();
    case ColumnSize: return getSize().GetText();
    case ColumnEstimate: return Aps_SpanText(getEstimate());
    case ColumnModified: {
        const COleDateTime& modified = getModified();
        // 0.0 is the value a record starts with, before any date was found. Formatted, it would
        // show a day in 1899, so the cell stays blank.
        return modified.m_dt == 0.0 ? CString() : modified.Format("%#m/%#d/%y %#I:%M:%S %p");
    }
    case ColumnPath: return getFolder();
    case ColumnType: return getTypeName();
    default: return CString();
    }
}

void Aps_Send_Entry::insertColumns(Gui_List_Control* list) {
    if (!list) return;
    for (int column = 0; column < ColumnCount; ++column) {
        const Column_Info& info = kColumns[column];
        list->insertColumn(column, info.header, info.widthInCharacters, info.rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT);
    }
}

// A null pointer fails the cast as well and throws like a foreign record. Names and folders ignore
// case, types do not.
int Aps_Send_Entry::compare(Gui_ListCtrl_Interface* other, int column) {
    Aps_Send_Entry* entry = dynamic_cast<Aps_Send_Entry*>(other);
    if (!entry) EXC_THROW(new Exc_Bad_Cast("Dynamic", "Gui_ListCtrl_Interface", "Aps_Send_Entry"));
    auto threeWay = [](double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); };
    switch (column) {
    case ColumnName: return getDisplayName().CompareNoCase(entry->getDisplayName());
    case ColumnSize: {
        // Compared and not subtracted, because the difference of two 64-bit sizes need not fit the
        // int result.
        const unsigned long long mine = getSize().GetSize().GetValue();
        const unsigned long long theirs = entry->getSize().GetSize().GetValue();
        return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
    }
    // Negated, so the longest estimate comes first: 10 s against 20 s gives -1 from threeWay and 1
    // from here. The date below is turned round in the same way and puts the newest file first.
    case ColumnEstimate: return -threeWay(getEstimate().GetTotalSeconds(), entry->getEstimate().GetTotalSeconds());
    case ColumnModified: return -threeWay(getModified().m_dt, entry->getModified().m_dt);
    case ColumnPath: return getFolder().CompareNoCase(entry->getFolder());
    case ColumnType: return getTypeName().Compare(entry->getTypeName());
    default: return 0;
    }
}

void Aps_Send_Entry::fill(Gui_List_Item_Info& info) {
    for (int column = 0; column < ColumnCount; ++column) {
        // Column 0 is set even when its text is not wanted, because it carries the row's image.
        // Other unwanted columns are skipped before their text is built, which spares their
        // lookups.
        if (column != 0 && !info.wantsText(column)) continue;
        const int image = column == 0 && info.wantsImage() ? getIconIndex() : -1;
        info.setColumn(column, *this, image, info.format(getColumnText(column)));
    }
}

bool Aps_Send_Entry::setFromFile(const Fil_FileSystem_Name& file) {
    setFile(file.GetFullPath());
    return true;
}

bool Aps_Send_Entry::fillMenu(CMenu* menu, bool severalSelected) {
    // False tells the caller that nothing was added.
    if (!menu || severalSelected) return false;
    return menu->AppendMenu(MF_STRING, kSelectAllCommand, "Select &All") != FALSE;
}
