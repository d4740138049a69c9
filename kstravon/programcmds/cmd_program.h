// The program's own commands, the same in every window that offers them (the deliveries log's
// toolbars, later the phonebook's): waiting for calls, the program's options, the phonebook
// and a new entry. Each is a command object registered under its command id; a window's
// routing finds it there, asks it for its state and runs it on the window's thread.
//
//   40053 Cmd_Wait_For_Calls          checked while answer mode listens; starts answer mode
//                                     ("kvplus.exe /a") when it does not, else tells it to stop
//   40036 Cmd_Kestravon_Plus_Options  the "Kestravon+ Options" sheet over the call settings
//   40038 Cmd_Run_Phonebook           "kvplus.exe -b"
//   57600 Cmd_New_Entry               "kvplus.exe -n"
// The two that start the program are enabled only while the program is registered (App
// Paths) at a file that exists.
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_command.h"

class CPropertySheet;

// Starts a registered program with its arguments; false when it did not start. The program's
// registered path (Osc_RunProgram) by default; tests put another in its place for the whole
// process (null: the default again). Returns the one replaced.
using Program_Starter = bool (*)(const CString& programFileName, const CString& arguments);
Program_Starter ProgramCmds_SetStarter(Program_Starter starter);

// A command that starts the program with an argument text of its own.
class Cmd_Base_Run_Registered_App : public Gui_Command {
public:
    virtual CString getProgramFileName() const;
    virtual CString getArguments() const = 0;
    bool isEnabled(CCmdUI* ui) override;
    void execute() override;
    // Whether execute started the program.
    bool hasStarted() const { return m_started; }

private:
    bool m_started = false;
};

class Cmd_Run_Phonebook : public Cmd_Base_Run_Registered_App {
public:
    static constexpr UINT kId = 40038;
    Gui_Command* clone(bool) const override { return new Cmd_Run_Phonebook; }
    CString getArguments() const override { return "-b"; }
};

class Cmd_New_Entry : public Cmd_Base_Run_Registered_App {
public:
    static constexpr UINT kId = 57600;
    Gui_Command* clone(bool) const override { return new Cmd_New_Entry; }
    CString getArguments() const override { return "-n"; }
};

class Cmd_Wait_For_Calls : public Gui_Window_Command {
public:
    static constexpr UINT kId = 40053;
    // Asked of the window's frame before answer mode starts: whether the files the user
    // collected are to be queued for the other person to pick up.
    static constexpr UINT kQueueForPickupPromptCommand = 40060;
    Gui_Window_Command* clone(bool) const override { return new Cmd_Wait_For_Calls; }
    bool isEnabled(CCmdUI* ui) override;
    void execute() override;
};

class Cmd_Kestravon_Plus_Options : public Gui_Command {
public:
    static constexpr UINT kId = 40036;
    Gui_Command* clone(bool) const override { return new Cmd_Kestravon_Plus_Options; }
    void execute() override;

    // Runs the sheet modally: IDOK or IDCANCEL. The sheet's own DoModal by default; tests
    // answer for the user (null: the default again). Returns the one replaced.
    using Sheet_Runner = INT_PTR (*)(CPropertySheet& sheet);
    static Sheet_Runner SetSheetRunner(Sheet_Runner runner);
};

// Registers the commands under their ids (once per process).
void ProgramCmds_Register();
