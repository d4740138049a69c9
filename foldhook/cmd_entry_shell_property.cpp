/*
 * Runs the entry's property sheet, then makes the entry file on disk follow a changed name. Rename
 * only sets the sheet's mode and joins the same path, so the file handling stands in one place.
 */
#include "cmd_entry_shell_property.h"

#include "entries/aps_entry_file.h"

Cmd_Entry_Shell_Property::Cmd_Entry_Shell_Property(const CString& entryFilePath) : m_entryFilePath(entryFilePath) {}

Gui_Contained_Command* Cmd_Entry_Shell_Property::clone(bool) const {
    return new Cmd_Entry_Shell_Property(m_entryFilePath);
}

bool Cmd_Entry_Shell_Property::executeOn(Aps_Kestravon_Entry* entry) {
    // Copied before the sheet runs, since the old file is deleted by this name.
    const CString oldName = entry->getName();
    if (!Cmd_Entry_Property::executeOn(entry)) return false;
    const CString newName = entry->getName();
    if (newName != oldName && ::GetFileAttributesA(m_entryFilePath) != INVALID_FILE_ATTRIBUTES) {
        const int slash = m_entryFilePath.ReverseFind('\\');
        // "C:\Calls\Bob" gives "C:\Calls"; a path without a backslash gives ".", the current
        // folder.
        const CString folder = slash < 0 ? CString(".") : m_entryFilePath.Left(slash);
        Aps_Entry_File::Delete(folder, oldName);
        Aps_Entry_File::Write(folder, newName, entry->getIconId(), true);
    }
    return true;
}

Gui_Contained_Command* Cmd_Entry_Shell_Rename::clone(bool) const { return new Cmd_Entry_Shell_Rename(m_entryFilePath); }

bool Cmd_Entry_Shell_Rename::executeOn(Aps_Kestravon_Entry* entry) {
    entry->setDialogMode(Aps_Kestravon_Entry::Rename);
    m_propertiesMode = 0;
    return Cmd_Entry_Shell_Property::executeOn(entry);
}
