/*
 * Opens the deliveries log on the folder the selected entries share. beginExecute clears the
 * folder, executeOn compares one entry at a time, and endExecute starts the program with what is
 * left.
 */
#include "commands/cmd_deliveries_log.h"

#include "commands/cmd_main_program.h"
#include "program/aps_program_start.h"

Gui_Contained_Command* Cmd_Deliveries_Log::clone(bool withContents) const {
    return withContents ? new Cmd_Deliveries_Log(*this) : new Cmd_Deliveries_Log;
}

CString Cmd_Deliveries_Log::ArgumentsFor(const CString& folder) { return "\"-d" + folder + "\""; }

bool Cmd_Deliveries_Log::isEnabledFor(Aps_Kestravon_Entry*, CCmdUI* ui) {
    if (ui) ui->Enable(TRUE);
    return true;
}

void Cmd_Deliveries_Log::beginExecute() { m_folder.Empty(); }

bool Cmd_Deliveries_Log::executeOn(Aps_Kestravon_Entry* entry) {
    m_entryFolder = entry->getXferSettings().m_receiveFolder;
    // An empty m_folder means no folder is held yet, so the first entry sets it without a
    // comparison. "C:\In" and "c:\in" count as the same folder.
    if (!m_folder.IsEmpty() && m_entryFolder.CompareNoCase(m_folder) != 0) {
        // Two entries receive into different folders: the log shows every folder.
        m_folder.Empty();
        return false;
    }
    m_folder = m_entryFolder;
    return true;
}

void Cmd_Deliveries_Log::endExecute(bool) { Aps_RunProgram(Cmd_MainProgramFileName(), ArgumentsFor(m_folder)); }
