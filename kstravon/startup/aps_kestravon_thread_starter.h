// Aps_Kestravon_Thread_Starter: turns a parsed command line into one start mode and starts or
// brings forward the window thread it asks for. Used at start-up, for a line a second start
// handed over, and, as the opener of the program's windows it installs, by the entry frame's
// window list and by answer mode (its tray menu's phonebook, an accepted call's entry window).
#pragma once

#include <afx.h>

#include "startup/kv_command_line_info.h"

class Aps_Kestravon_Thread_Starter {
public:
    // The start modes; the first row that applies wins, in the order AnswerMode, HandOff,
    // NewEntry, DeliveriesLog, Phonebook, Entry, Tray.
    enum Mode {
        NotSelected = -1,
        Phonebook = 0,
        Tray = 1,
        DeliveriesLog = 2,
        AnswerMode = 3,
        NewEntry = 4,
        Entry = 5,
        HandOff = 6,
    };
    // Commands posted to an entry's window for the switches of the line, in this order.
    static constexpr UINT kCmdInstantDelivery = 40050;
    static constexpr UINT kCmdChat = 33635;
    static constexpr UINT kCmdSendNote = 33636;
    static constexpr UINT kCmdPickUp = 33639;
    static constexpr UINT kCmdDeliverQueued = 33660;
    // How long an entry's window start waits for the entry's thread whose window went to end,
    // and how often it looks.
    static constexpr DWORD kEndingThreadMs = 5000;
    static constexpr DWORD kEndingThreadStepMs = 20;

    // Ends the connection of a hand-off no entry window took over (tests install their own).
    // By default the hand-off disconnects itself: a modem call is hung up, a socket closed.
    using Hand_Off_Closer = void (*)(const Utl_HandOff& handOff);
    static Hand_Off_Closer SetHandOffCloser(Hand_Off_Closer closer);

    // Installs the opener of the program's windows (programwindows/kv_window_opener.h) that
    // starts them as a start line naming them would; the program does while it starts.
    static void InstallWindowOpener();

    Aps_Kestravon_Thread_Starter() = default;
    virtual ~Aps_Kestravon_Thread_Starter() = default;

    // Copies the line, takes its entry as the argument and chooses the mode.
    void selectMode(const KV_CCommandLineInfo& line);
    void setMode(const CString& argument, int mode);
    // Starts by the mode; non-zero on success.
    int start();

    int getMode() const { return m_mode; }
    const CString& getArgument() const { return m_argument; }

    // The mode a line selects (the table above).
    static int ModeOf(const KV_CCommandLineInfo& line);

private:
    // How an entry's window is started: by the user (the line's show flag, brought forward,
    // the line's commands posted), for a call answer mode accepted, or for a hand-off (both
    // as the display settings say for authorized callers, marked as opened for the call).
    enum class Entry_Start { ByUser, ForCall, HandOff };
    int StartEntry(Entry_Start how);
    void PostEntryCommands(HWND frame);
    void CloseHandOff();

    KV_CCommandLineInfo m_line;
    int m_mode = NotSelected;
    CString m_argument;
};
