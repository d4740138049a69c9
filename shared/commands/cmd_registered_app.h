// Commands that start the main program with an argument text of their own: the phonebook
// ("-b"), a new entry ("-n") and the deliveries log ("-d"). Each is enabled only while the
// program is registered (App Paths) at a file that exists; a program that cannot be started
// makes the command fail without a message.
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_command.h"

class Cmd_Base_Run_Registered_App : public Gui_Command {
public:
    // "kvplus.exe".
    virtual CString getProgramFileName() const;
    virtual CString getArguments() const = 0;

    bool isEnabled(CCmdUI* ui) override;
    void execute() override;
    // Whether execute started the program.
    bool hasStarted() const { return m_started; }

private:
    bool m_started = false;
};

// 40038: the phonebook.
class Cmd_Run_Phonebook : public Cmd_Base_Run_Registered_App {
public:
    static constexpr UINT kId = 40038;
    Gui_Command* clone(bool withContents) const override;
    CString getArguments() const override { return "-b"; }
};

// 57600: a new entry.
class Cmd_New_Entry : public Cmd_Base_Run_Registered_App {
public:
    static constexpr UINT kId = 57600;
    Gui_Command* clone(bool withContents) const override;
    CString getArguments() const override { return "-n"; }
};

// 40092: the deliveries log of every entry.
class Cmd_Run_Deliveries_Log : public Cmd_Base_Run_Registered_App {
public:
    static constexpr UINT kId = 40092;
    Gui_Command* clone(bool withContents) const override;
    CString getArguments() const override { return "-d"; }
};
