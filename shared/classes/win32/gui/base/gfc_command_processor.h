// Gfc_Command_Message_Processor: connects a window's command routing to the command tables.
// A window that routes commands (frame, view, control bar) holds one and, in its OnCmdMsg,
// binds it to itself and offers it every command and every request for a command's state
// before its own routing, which it uses only when the processor answers false.
#pragma once

#include <afxwin.h>

class Gfc_Command_Message_Processor {
public:
    Gfc_Command_Message_Processor();
    virtual ~Gfc_Command_Message_Processor();

    // The window on whose behalf commands run; set before each ProcessCmdMsg.
    void SetWindow(CWnd* window) { m_window = window; }

    // True when a registered command handled the message: code CN_UPDATE_COMMAND_UI asks the
    // command's copy to show its state in the CCmdUI (extra); code CN_COMMAND with a CCmdUI
    // (the framework asking whether a handler exists) does the same and runs nothing; code
    // CN_COMMAND alone runs the copy when it is enabled, on this thread or, for a threaded
    // command, on a Thd_Command of its own. The plain-command table is asked first, then the
    // window-command table (whose copy is given the window and may refuse it: false). Any
    // other code, or an id no table holds: false. Failures of the command on this thread pass
    // to the caller.
    bool ProcessCmdMsg(UINT id, int code, void* extra);

private:
    template <class T>
    void Run(T& command);

    // The message being handled; per window, touched only on the window's thread.
    CWnd* m_window = nullptr;
    UINT m_id = 0;
    int m_code = 0;
    void* m_extra = nullptr;
};
