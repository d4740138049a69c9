// KV_CCommandLineInfo: what the program's command line asks for. The same line comes from the
// program's own start, from a second start handing its line to the running copy, from the
// shell extension and the entry commands ("kvplus.exe /e<entry> ..."), from an entry's
// scheduled task and from the ".kvl" open command. Switches, tested in this order (the first
// that matches wins):
//   a  (whole word, any case)  answer mode listens; no splash
//   b... (first letter, lower case)  the phonebook
//   d<path>  the deliveries log, on the path when one follows
//   e<entry> the entry's window; the text is an entry's name, or the path of its ".kvl" file
//   h  (whole word, any case)  chat with the entry
//   i...  instant delivery to the entry; its window is not shown
//   m...  the tray menu pops up
//   n...  the new-entry wizard
//   p  (whole word, any case)  pick up the files the entry queued
//   r...  finish the set-up and register, then stop
//   s  (whole word, any case)  send the entry a note
//   t...  answer mode's icon in the tray
//   v  (whole word, any case)  deliver what the shell extension queued; the window is not shown
// Everything else goes to the framework's parser.
//
// An entry file is read only when the text after e is the path of an existing ".kvl" file.
// A file that cannot be read whole is refused: the entry text is then empty and
// GetRefusedEntryFile names the file, for the caller to tell the user.
#pragma once

#include <cstdint>

#include "classes/gui/gfc_commandline_info.h"
#include "conversations/utl_hand_off.h"


class KV_CCommandLineInfo : public Gfc_CommandLine_Info {
public:
    KV_CCommandLineInfo();
    // Copies the program's own fields only, not the framework's.
    KV_CCommandLineInfo(const KV_CCommandLineInfo& other);
    KV_CCommandLineInfo& operator=(const KV_CCommandLineInfo& other);

    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;

    bool GetShowWindow() const { return m_showWindow; }
    bool GetAnswer() const { return m_answer; }
    bool GetRegisterOnly() const { return m_registerOnly; }
    bool GetInstantDelivery() const { return m_instantDelivery; }
    bool GetNewEntry() const { return m_newEntry; }
    bool GetTray() const { return m_tray; }
    bool GetChat() const { return m_chat; }
    bool GetSendNote() const { return m_sendNote; }
    bool GetPickUp() const { return m_pickUp; }
    bool GetTrayMenu() const { return m_trayMenu; }
    bool GetDeliveriesLog() const { return m_deliveriesLog; }
    bool GetDeliverQueued() const { return m_deliverQueued; }
    bool GetPhonebook() const { return m_phonebook; }
    const CString& GetEntry() const { return m_entry; }
    void SetEntry(const CString& entry) { m_entry = entry; }
    const CString& GetDeliveriesLogArgument() const { return m_deliveriesLogArgument; }
    void SetDeliveriesLogArgument(const CString& argument) { m_deliveriesLogArgument = argument; }
    const Utl_HandOff& GetHandOff() const { return m_handOff; }
    void SetHandOff(const Utl_HandOff& handOff) { m_handOff = handOff; }
    // The ".kvl" file the e switch named that could not be read; empty when none was refused.
    const CString& GetRefusedEntryFile() const { return m_refusedEntryFile; }

private:
    void CopyOwnFields(const KV_CCommandLineInfo& other);
    void TakeEntry(const CString& text);

    bool m_showWindow = true;
    bool m_answer = false;
    bool m_registerOnly = false;
    bool m_instantDelivery = false;
    bool m_newEntry = false;
    bool m_tray = false;
    bool m_chat = false;
    bool m_sendNote = false;
    bool m_pickUp = false;
    bool m_trayMenu = false;
    bool m_deliveriesLog = false;
    bool m_deliverQueued = false;
    bool m_phonebook = false;
    CString m_entry;
    CString m_deliveriesLogArgument;
    Utl_HandOff m_handOff;
    CString m_refusedEntryFile;
};
