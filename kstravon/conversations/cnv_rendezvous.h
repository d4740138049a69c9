// The rendezvous, the last conversation before the link: two PCs joined by a modem call may
// agree to hang up and continue over the Internet, where the caller finds the answerer on the
// directory server.
//   answerer: can take such a call (0/1 " ,"), its queued files' estimated sending time (a
//             time span in its record form, "< 1 >(d ,h ,m ,s ,status)" " ,"), its
//             pickup-allowed flag (0/1 " ,")
//   caller:   rendezvous wanted (0/1 " ,")
//   answerer: acknowledgement, always "1 ,"
// Only a modem call can lead to one: on TCP/IP the caller always answers 0 and the link starts
// on the connection.
#pragma once

#include <afxdisp.h>

#include "classes/win32/conversation/cnv_conversation.h"
#include "settings/aps_call_settings.h"
#include "settings/aps_queued_file_settings.h"

class Cnv_Connection_Manager;

class Cnv_Rendezvous : public Cnv_Conversation {
public:
    static constexpr const char* kOriginateState = "Cnv_Rendezvous_Originate";
    static constexpr const char* kAnswerState = "Cnv_Rendezvous_Answer";

    Cnv_Rendezvous() = default;
    Cnv_Rendezvous(Cnv_Connection_Manager* manager, Stm_Communicator* stream, const CString& initialState,
                   bool runOnOwnThread);
    Cnv_Conversation* clone(bool copy) const override;

    void init() override;
    void term(bool success) override;

    Cnv_Connection_Manager& manager() const;
    const Aps_Call_Settings& callSettings() const { return m_call; }
    const Aps_Queued_File_Settings& queuedFileSettings() const { return m_queued; }
    void setAgreed(bool agreed) { m_agreed = agreed ? 1 : 0; }
    bool isAgreed() const { return m_agreed != 0; }

private:
    Cnv_Connection_Manager* m_manager = nullptr;  // not owned
    Aps_Call_Settings m_call;
    Aps_Queued_File_Settings m_queued;
    unsigned char m_agreed = 0;
};

class Cnv_Rendezvous_Answer : public Cnv_State_Template<Cnv_Rendezvous> {
    CNV_STATE_CLONE(Cnv_Rendezvous_Answer)
public:
    void doState() override;
};

class Cnv_Rendezvous_Originate : public Cnv_State_Template<Cnv_Rendezvous> {
    CNV_STATE_CLONE(Cnv_Rendezvous_Originate)
public:
    // How long each read of the wait for the agreed hang-up lasts: how late the wait may see
    // that the connection heard the drop.
    static constexpr DWORD kDropLookMs = 100;

    void doState() override;

private:
    // Returns once the answerer has dropped the line, or at the latest after the
    // conversation's time.
    static void AwaitAgreedDrop(Cnv_Rendezvous& rendezvous, Stm_Communicator& stream);
};
