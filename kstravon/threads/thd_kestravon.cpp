/*
 * Starts an entry's window thread once the entry is known to exist, so a wrong name throws in the
 * caller before there is a thread.
 */
#include "threads/thd_kestravon.h"

#include "classes/base/exc_application.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_entry_windows.h"
#include "entries/aps_kestravon_entry_container.h"

Thd_Kestravon::Thd_Kestravon(const CString& entryName)
    : Thd_Program_Window(Aps_EntryWindowClass(entryName)), m_entryName(entryName) {
    SetName(entryName);
}

bool Thd_Kestravon::Start(bool show) {
    m_show = show;
    Aps_Kestravon_Entry_Container table;
    // The path check comes first, so an unfit name does not reach the table lookup.
    if (!Aps_IsPathSafeEntryName(m_entryName) || !table.containsName(m_entryName))
        EXC_THROW(new Exc_Application(kEntryNotFoundString, m_entryName, CString()));
    return CreateThread(true) != FALSE;
}
