/*
 * Switches answer mode on or off. The state is not kept here but asked for each time, so the check
 * mark and the next run follow the listener itself, even if it was started or stopped elsewhere.
 */
#include "commands/cmd_wait_for_calls.h"

#include <afxext.h>

#include "commands/cmd_ids.h"
#include "commands/cmd_main_program.h"
#include "program/aps_program_start.h"
#include "program/aps_answer_mode.h"

Gui_Window_Command* Cmd_Wait_For_Calls::clone(bool withContents) const {
    return withContents ? new Cmd_Wait_For_Calls(*this) : new Cmd_Wait_For_Calls;
}

bool Cmd_Wait_For_Calls::isEnabled(CCmdUI* ui) {
    if (ui) {
        ui->Enable(TRUE);
        ui->SetCheck(Aps_IsAnswerModeListening() ? 1 : 0);
    }
    return true;
}

void Cmd_Wait_For_Calls::execute() {
    if (Aps_IsAnswerModeListening()) {
        Aps_StopAnswerModeListening();
        return;
    }
    // PostMessage returns at once, so the start below does not wait for an answer to the prompt.
    // Without a window the prompt is left out and the start is still tried.
    if (CWnd* window = getWindow()) {
        CWnd* frame = window->GetParentFrame();
        (frame ? frame : window)->PostMessage(WM_COMMAND, ID_CMD_QUEUE_FOR_PICKUP_PROMPT);
    }
    Aps_TryRunProgram(Cmd_MainProgramFileName(), "/a");
}
