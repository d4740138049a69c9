/*
 * Starts the main program on an entry for a family of commands that differ in executor code,
 * enabling rule and menu text. The shared executeOn builds the arguments from the entry's name and
 * the virtual getExecutorCode, so a command supplies only its code. Name checks come before both
 * enabling and starting.
 */
#include "commands/cmd_entry_executor.h"

#include "commands/cmd_entry_selection.h"
#include "commands/cmd_ids.h"
#include "commands/cmd_main_program.h"
#include "program/aps_program_start.h"

namespace {

// C is the static type of the caller's *this, so each concrete class needs its own clone; an
// inherited one would create the base type.
template <class C>
Gui_Contained_Command* CloneOf(const C& command, bool withContents) {
    return withContents ? new C(command) : new C;
}

}  // namespace

Cmd_Kestravon_Executor::Cmd_Kestravon_Executor(bool needsIdle, bool allowsMultiple)
    : Gui_Contained_Command_T(false, allowsMultiple), m_needsIdle(needsIdle ? 1 : 0) {}

bool Cmd_Kestravon_Executor::isEnabledFor(Aps_Kestravon_Entry* entry, CCmdUI* ui) {
    // With needsIdle set, a connected entry disables the command; without it the connection is not
    // asked about.
    const bool enabled = Cmd_TakesEntryName(*entry) && (!needsIdle() || !entry->isConnected());
    if (ui) ui->Enable(enabled);
    return enabled;
}

bool Cmd_Kestravon_Executor::executeOn(Aps_Kestravon_Entry* entry) {
    // Checked again because the name goes into the program's arguments.
    if (!Cmd_TakesEntryName(*entry)) return false;
    return Aps_RunProgram(Cmd_MainProgramFileName(), Aps_EntryProgramArguments(entry->getName(), getExecutorCode()));
}

// ---- Open -----------------------------------------------------------------------------------

Gui_Contained_Command* Cmd_Ext_Open::clone(bool withContents) const { return CloneOf(*this, withContents); }

bool Cmd_Ext_Open::isEnabled(CCmdUI* ui) {
    if (ui) {
        CString text;
        // The name is shown only for a single entry whose name is accepted; otherwise the plain
        // text is used.
        const Aps_Kestravon_Entry* entry = Cmd_SingleEntry(*this);
        if (entry && Cmd_TakesEntryName(*entry)) {
            CString format;
            format.LoadString(IDS_CMD_OPEN_ENTRY);
            text.Format(format, static_cast<LPCTSTR>(entry->getName()));
        } else {
            text.LoadString(IDS_CMD_OPEN);
        }
        ui->SetText(text);
    }
    return Cmd_Kestravon_Executor::isEnabled(ui);
}

bool Cmd_Ext_Open::isEnabledFor(Aps_Kestravon_Entry* entry, CCmdUI* ui) {
    // This replaces the executor's rule, so an open window decides here and the connection does
    // not matter.
    const bool enabled = Cmd_TakesEntryName(*entry) && !entry->isEntryWindowOpen();
    if (ui) ui->Enable(enabled);
    return enabled;
}

// ---- The others -----------------------------------------------------------------------------

Gui_Contained_Command* Cmd_Ext_Instant_Delivery::clone(bool withContents) const { return CloneOf(*this, withContents); }

Gui_Contained_Command* Cmd_Ext_Chat::clone(bool withContents) const { return CloneOf(*this, withContents); }

bool Cmd_Ext_Chat::isEnabled(CCmdUI* ui) {
    if (ui) {
        CString text;
        text.LoadString(IDS_CMD_CHAT);
        ui->SetText(text);
    }
    // Only the text is set here; enabling stays with the base class.
    return Cmd_Kestravon_Executor::isEnabled(ui);
}

Gui_Contained_Command* Cmd_Ext_Send_Note::clone(bool withContents) const { return CloneOf(*this, withContents); }

Gui_Contained_Command* Cmd_Ext_Pickup_Queued_Files::clone(bool withContents) const {
    return CloneOf(*this, withContents);
}
