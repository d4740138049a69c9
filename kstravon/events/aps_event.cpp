/*
 * Holds one log event: writes and reads it as text, orders it, and shows it as a row of a list.
 * Write and Read follow the same field order, so a change in one needs the same change in the
 * other. FitSlot shortens the texts until the written form, as FitsSlot measures it, fits a slot
 * of fixed length. As a row the event supplies its column texts, the order within a column and the
 * double-click action. The mailslot name, the shell opener and the folder shower are hooks shared
 * by the events of the process.
 */
#include "events/aps_event.h"

#include <windows.h>
#include <shellapi.h>

#include <sstream>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfc_date_stream.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/gfccast.h"
#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/base/osc_hook.h"
#include "classes/win32/gui/lists/gui_list_control.h"
#include "events/aps_receive_folders.h"

namespace {

// "C:\bin\log.exe" gives "log": what follows the last backslash, up to the last dot. A name whose
// only dot comes first is kept whole, since cutting there would leave nothing.
CString RunningProgramName() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString name = path;
    const int slash = name.ReverseFind('\\');
    if (slash >= 0) name = name.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    if (dot > 0) name = name.Left(dot);
    return name;
}

// The text cut to length characters by taking out its middle ("C:\a\...\z\").
CString ShortenInTheMiddle(const CString& text, int length) {
    if (text.GetLength() <= length) return text;
    // Below 5 there is no room for a character on both sides of the dots, so the text is simply
    // cut; a negative length gives an empty text.
    if (length < 5) return text.Left(length < 0 ? 0 : length);
    // For a length of 20, 17 characters remain beside the dots: 8 go to the head and 9 to the
    // tail.
    const int head = (length - 3) / 2;
    const int tail = length - 3 - head;
    return text.Left(head) + "..." + text.Right(tail);
}

// Times are counted in days, so a difference turned into an int would make two events of the same
// day equal; the comparison avoids that.
int CompareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

namespace {
// The log's mailslot; tests give their own (an empty name: the program's).
Osc_Hook<CString> g_mailslotName;
}  // namespace

CString Aps_Event::GetMailslotName() {
    const CString name = g_mailslotName.Get();
    return name.IsEmpty() ? CString("\\\\.\\mailslot\\eventlog") : name;
}

CString Aps_Event::SetMailslotName(const CString& name) { return g_mailslotName.Set(name); }

Aps_Event::Aps_Event() = default;

Aps_Event::Aps_Event(int type, const CString& source, const CString& application)
    : m_type(type), m_application(application.IsEmpty() ? RunningProgramName() : application), m_source(source),
      m_timeStamp(COleDateTime::GetCurrentTime()) {}

std::ostream& Aps_Event::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion) << Stm_OutOpen << m_type << Stm_OutSeparator << m_application << Stm_OutSeparator
       << m_source << Stm_OutSeparator << m_event << Stm_OutSeparator << m_fileName << Stm_OutSeparator << m_folder
       << Stm_OutSeparator << m_timeStamp << Stm_OutClose << Stm_OutLineEnd;
    return Fil_Fixed_Len_Interface::Write(os);
}

// The fields are read into locals and copied to the members only after the whole record, base part
// included, has been read. A read that fails midway leaves the members assigned below unchanged.
std::istream& Aps_Event::Read(std::istream& is) {
    if (!is.good()) return is;
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    int type = 0;
    CString application, source, event, fileName, folder;
    COleDateTime timeStamp;
    is >> Stm_InOpen >> type >> Stm_InSeparator;
    Gfc_ReadString(is, application, kMaxTextLength) >> Stm_InSeparator;
    Gfc_ReadString(is, source, kMaxTextLength) >> Stm_InSeparator;
    Gfc_ReadString(is, event, kMaxTextLength) >> Stm_InSeparator;
    Gfc_ReadString(is, fileName, kMaxTextLength) >> Stm_InSeparator;
    Gfc_ReadString(is, folder, kMaxTextLength) >> Stm_InSeparator;
    is >> timeStamp >> Stm_InClose >> Stm_InLineEnd;
    if (!is) return is;
    Fil_Fixed_Len_Interface::Read(is);
    if (!is) return is;
    m_type = type;
    m_application = application;
    m_source = source;
    m_event = event;
    m_fileName = fileName;
    m_folder = folder;
    m_timeStamp = timeStamp;
    return is;
}

// The time decides first, then the source without regard to case, the type, and last the event
// text with case. Application, file name and folder take no part, so events that differ only in
// those compare as equal.
int Aps_Event::Compare(const Gfc_Contained& other) const {
    const Aps_Event& event = Gfc_Reference_Cast<const Aps_Event>(other);
    if (int byTime = CompareNumbers(m_timeStamp.m_dt, event.m_timeStamp.m_dt)) return byTime;
    if (int bySource = m_source.CompareNoCase(event.m_source)) return bySource;
    if (m_type != event.m_type) return m_type < event.m_type ? -1 : 1;
    return m_event.Compare(event.m_event);
}

const CString& Aps_Event::GetTableKey() {
    if (m_tableKey.IsEmpty()) m_tableKey = BuildTableKey(kTableName);
    return m_tableKey;
}

// Measures by really writing the event, so the separators and the version count too.
bool Aps_Event::FitsSlot() const {
    std::ostringstream text;
    Stm_Ios_List::Add(text, Stm_Flag_Versioned | Stm_Flag_File | Stm_Flag_Delimiters);
    // A copy is written, so that the test position does not end up in the event itself.
    Aps_Event probe(*this);
    // The largest position a slot of the ring can have, and the slot's status in front.
    probe.SetPosition(50 + kSlotLength * kRingCapacity);
    probe.Write(text);
    Stm_Ios_List::Remove(text);
    return 4 + static_cast<int>(text.str().size()) <= kSlotLength;
}

void Aps_Event::FitSlot() {
    // Shortened in this order; the file name last, so the log names the file whole whenever
    // the other texts can give way.
    CString* const texts[] = {&m_folder, &m_application, &m_source, &m_event, &m_fileName};
    // Each step takes 8 characters off, but does not go below 8: a text of 30 becomes 22, 14 and
    // then 8 long before the next text is tried. Texts of 8 or fewer stay whole. If all five are
    // that short and the event is still too long, it is left so, and FitsSlot still returns false.
    for (CString* text : texts) {
        while (!FitsSlot() && text->GetLength() > 8) {
            const int shorter = text->GetLength() - 8 > 8 ? text->GetLength() - 8 : 8;
            *text = ShortenInTheMiddle(*text, shorter);
        }
        if (FitsSlot()) return;
    }
}

CString Aps_Event::getColumnText(int column) const {
    switch (column) {
    // A time of zero counts as not set and shows as blank. The # drops leading zeros, so an hour
    // reads 9 and not 09.
    case 0: return m_timeStamp.m_dt == 0.0 ? CString() : m_timeStamp.Format("%#m/%#d/%y %#I:%M:%S %p");
    case 1: return m_source;
    case 2: return m_event;
    case 3: return m_fileName;
    case 4: return m_folder;
    default: return CString();
    }
}

namespace {
// The file and its folder have headers of five blanks.
struct Event_Column {
    const char* heading;
    int widthInChars;
};
// The order is that of the column numbers in getColumnText and compare; a column moved here has to
// move there too.
constexpr Event_Column kEventColumns[Aps_Event::kColumnCount] = {
    {"Date and Time", 12}, {"Event Source", 12}, {"Event", 12}, {"     ", 15}, {"     ", 15}};
}  // namespace

int Aps_Event::ColumnWidthInChars(int column) {
    // A column out of range gives 0, which Aps_FitEventColumns takes as a column to skip.
    return column >= 0 && column < kColumnCount ? kEventColumns[column].widthInChars : 0;
}

void Aps_Event::insertColumns(Gui_List_Control* list) {
    if (!list) return;
    for (int column = 0; column < kColumnCount; ++column)
        list->insertColumn(column, kEventColumns[column].heading, kEventColumns[column].widthInChars, LVCFMT_LEFT);
}

// Orders by the one column given and breaks no ties: equal texts give 0. Unlike in Compare, the
// event text is compared without regard to case.
int Aps_Event::compare(Gui_ListCtrl_Interface* other, int column) {
    Aps_Event* event = dynamic_cast<Aps_Event*>(other);
    if (!event) EXC_THROW(new Exc_Bad_Cast("Dynamic", "Gui_ListCtrl_Interface", "Aps_Event"));
    switch (column) {
    case 0: return CompareNumbers(m_timeStamp.m_dt, event->m_timeStamp.m_dt);
    case 1: return m_source.CompareNoCase(event->m_source);
    case 2: return m_event.CompareNoCase(event->m_event);
    case 3: return m_fileName.CompareNoCase(event->m_fileName);
    case 4: return m_folder.CompareNoCase(event->m_folder);
    default: return 0;
    }
}

void Aps_Event::fill(Gui_List_Item_Info& info) {
    for (int column = 0; column < kColumnCount; ++column) {
        // Column 0 is set even when its text was not asked for; the others are formatted only on
        // request.
        if (column != 0 && !info.wantsText(column)) continue;
        info.setColumn(column, *this, -1, info.format(getColumnText(column)));
    }
}

namespace {
// Without an opener doubleClick falls back to the shell; without a folder shower the row of a
// received file does nothing.
Osc_Hook<Aps_Event::Path_Action> g_shellOpener;
Osc_Hook<Aps_Event::Path_Action> g_logFolderShower;
}  // namespace

Aps_Event::Path_Action Aps_Event::SetShellOpener(Path_Action opener) { return g_shellOpener.Set(std::move(opener)); }

Aps_Event::Path_Action Aps_Event::SetLogFolderShower(Path_Action shower) {
    return g_logFolderShower.Set(std::move(shower));
}

void Aps_Event::doubleClick(Gui_List_Control*) {
    Path_Action action;
    CString path;
    if (m_type == NoteReceived && !m_fileName.IsEmpty()) {
        // The parts are joined without a separator, so the folder has to end with a backslash.
        path = m_folder + m_fileName;
        // The row may come from any local process through the mailslot: the shell runs only
        // what lies in a folder the program receives into, never a path the writer chose.
        if (!Aps_IsInsideFolders(path, Aps_KnownReceiveFolders())) return;
        // A file that is gone, or a folder of that name, is not opened.
        const DWORD attributes = ::GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
        action = g_shellOpener.Get();
        if (!action) action = [](const CString& file) { ::ShellExecuteA(nullptr, nullptr, file, nullptr, nullptr, SW_SHOWNORMAL); };
    } else if (m_type == FileReceived && !m_folder.IsEmpty()) {
        path = m_folder;
        action = g_logFolderShower.Get();
    }
    // Other event types, and events without the name or folder they need, leave the action empty,
    // and the double click does nothing.
    if (action) action(path);
}
