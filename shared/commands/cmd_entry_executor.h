// The entry commands that start the main program on an entry: "/e<entry>" and the switch of
// the command's executor code (see Aps_EntryProgramArguments). The same objects serve the
// phonebook's list and the entry files' menu in Explorer.
//
//   id     class                          code  switch  enabled for an entry
//   40057  Cmd_Ext_Open                   0     none    while no window of it is open
//   40059  Cmd_Ext_Instant_Delivery       1     /i      while it is not connected
//   40054  Cmd_Ext_Chat                   2     /h      always
//   40055  Cmd_Ext_Send_Note              3     /s      always
//   40056  Cmd_Ext_Pickup_Queued_Files    4     /p      while it is not connected
// Open takes several selected entries at once, the others one. None takes an entry whose name
// the entries' rule refuses (Cmd_TakesEntryName).
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_contained_command.h"
#include "entries/aps_kestravon_entry.h"

class Cmd_Kestravon_Executor : public Gui_Contained_Command_T<Aps_Kestravon_Entry> {
public:
    // needsIdle: enabled only for an entry that is not connected.
    explicit Cmd_Kestravon_Executor(bool needsIdle, bool allowsMultiple = false);

    // The switch the program is started with (Aps_Kestravon_Entry::Command_Code).
    virtual int getExecutorCode() const = 0;
    bool needsIdle() const { return m_needsIdle != 0; }

    using Gui_Contained_Command_T<Aps_Kestravon_Entry>::executeOn;
    using Gui_Contained_Command_T<Aps_Kestravon_Entry>::isEnabledFor;
    bool executeOn(Aps_Kestravon_Entry* entry) override;
    bool isEnabledFor(Aps_Kestravon_Entry* entry, CCmdUI* ui) override;

private:
    unsigned char m_needsIdle;
};

class Cmd_Ext_Open : public Cmd_Kestravon_Executor {
public:
    static constexpr UINT kId = 40057;
    Cmd_Ext_Open() : Cmd_Kestravon_Executor(false, true) {}
    Gui_Contained_Command* clone(bool withContents) const override;
    int getExecutorCode() const override { return Aps_Kestravon_Entry::OpenEntry; }
    using Cmd_Kestravon_Executor::isEnabledFor;
    // The item reads "&Open <name>\tCtrl+O" for one entry, else "&Open\tCtrl+O".
    bool isEnabled(CCmdUI* ui) override;
    bool isEnabledFor(Aps_Kestravon_Entry* entry, CCmdUI* ui) override;
};

class Cmd_Ext_Instant_Delivery : public Cmd_Kestravon_Executor {
public:
    static constexpr UINT kId = 40059;
    Cmd_Ext_Instant_Delivery() : Cmd_Kestravon_Executor(true) {}
    Gui_Contained_Command* clone(bool withContents) const override;
    int getExecutorCode() const override { return Aps_Kestravon_Entry::DeliveryWizard; }
};

class Cmd_Ext_Chat : public Cmd_Kestravon_Executor {
public:
    static constexpr UINT kId = 40054;
    Cmd_Ext_Chat() : Cmd_Kestravon_Executor(false) {}
    Gui_Contained_Command* clone(bool withContents) const override;
    int getExecutorCode() const override { return Aps_Kestravon_Entry::Chat; }
    // The item reads "&Chat".
    bool isEnabled(CCmdUI* ui) override;
};

class Cmd_Ext_Send_Note : public Cmd_Kestravon_Executor {
public:
    static constexpr UINT kId = 40055;
    Cmd_Ext_Send_Note() : Cmd_Kestravon_Executor(false) {}
    Gui_Contained_Command* clone(bool withContents) const override;
    int getExecutorCode() const override { return Aps_Kestravon_Entry::SendNote; }
};

class Cmd_Ext_Pickup_Queued_Files : public Cmd_Kestravon_Executor {
public:
    static constexpr UINT kId = 40056;
    Cmd_Ext_Pickup_Queued_Files() : Cmd_Kestravon_Executor(true) {}
    Gui_Contained_Command* clone(bool withContents) const override;
    int getExecutorCode() const override { return Aps_Kestravon_Entry::PickUp; }
};
