/*
 * Looks a command id up in two tables and runs or queries the object that comes back.
 * ProcessCmdMsg stores the message in the members and Run reads the code and the extra pointer
 * from there, so Run is meaningful only for the message just stored. The object lives in a
 * unique_ptr for that one call.
 */
#include "classes/win32/gui/base/gfc_command_processor.h"

#include <memory>

#include "classes/gui/gui_command.h"
#include "classes/win32/base/thd_command.h"

Gfc_Command_Message_Processor::Gfc_Command_Message_Processor() = default;

Gfc_Command_Message_Processor::~Gfc_Command_Message_Processor() = default;

template <class T>
void Gfc_Command_Message_Processor::Run(T& command) {
    CCmdUI* ui = static_cast<CCmdUI*>(m_extra);
    if (m_code == static_cast<int>(CN_UPDATE_COMMAND_UI) || ui) {
        command.isEnabled(ui);
        return;
    }
    if (!command.isEnabled(nullptr)) return;
    if (!command.isThreaded()) {
        command.execute();
        return;
    }
    auto thread = std::make_unique<Thd_Command<T>>();
    // A started thread deletes itself; one the system refused is deleted here.
    if (thread->StartCommand(command)) thread.release();
}

bool Gfc_Command_Message_Processor::ProcessCmdMsg(UINT id, int code, void* extra) {
    if (code != static_cast<int>(CN_COMMAND) && code != static_cast<int>(CN_UPDATE_COMMAND_UI)) return false;
    m_id = id;
    m_code = code;
    m_extra = extra;

    if (std::unique_ptr<Gui_Command> command{Gui_Command_Table::Find(id, true)}) {
        Run(*command);
        return true;
    }
    if (std::unique_ptr<Gui_Window_Command> command{Gui_Window_Command_Table::Find(id, true)}) {
        // A refused window ends the search with false, so the caller's own routing gets the
        // command.
        if (!command->setWindow(m_window)) return false;
        Run(*command);
        return true;
    }
    return false;
}
