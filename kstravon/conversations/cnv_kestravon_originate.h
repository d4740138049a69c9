// The calling side of the call handshake, the first exchange on a fresh connection:
//   answerer: "(18 ,###DoormanReady###) ,1 ,"    the ready banner and the protocol version
//   caller:   "1 ," product, own unique name, the answerer's unique name (strings, each + " ,")
//   answerer: the result code and " ,": 0, or 33693 (no such entry), 33695 (no entry could be
//             made), 33696 (the entry is connected)
// The caller reads the banner byte by byte past whatever the line shows first (modem results,
// a login prompt), which goes to the terminal window. Then authentication follows
// (cnv_authenticate.h), on a thread of its own unless the handshake's runner keeps the whole
// chain on its thread; a failure hangs up.
#pragma once

#include "classes/transport/datapath/utl_pattern_search.h"
#include "classes/win32/conversation/cnv_conversation.h"
#include "settings/aps_call_settings.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_user_info.h"

class Cnv_Connection_Manager;

class Cnv_Kestravon_Originate : public Cnv_Conversation {
public:
    static constexpr int kProtocolVersion = 1;
    static constexpr const char* kProductName = "Kestravon";
    static constexpr const char* kInitialState = "Cnv_Kestravon_Wait_For_Ready";

    Cnv_Kestravon_Originate() = default;
    Cnv_Kestravon_Originate(Cnv_Connection_Manager* manager, Stm_Communicator* stream, const CString& initialState,
                            bool runOnOwnThread);
    Cnv_Conversation* clone(bool copy) const override;

    // Authentication (and the rendezvous after it) runs on this conversation's thread instead
    // of a thread of its own: the runner that stops and awaits this thread then stops and
    // awaits every step that uses the line. Off by default.
    void setAuthenticateInline(bool authenticateInline) { m_authenticateInline = authenticateInline; }
    bool getAuthenticateInline() const { return m_authenticateInline; }

    void init() override;
    void term(bool success) override;

    Cnv_Connection_Manager& manager() const;
    const Aps_Call_Settings& callSettings() const { return m_call; }
    const Aps_Connect_Settings& connectSettings() const { return m_connect; }
    int getPeerVersion() const { return m_version; }
    void setPeerVersion(int version) { m_version = version; }

private:
    Cnv_Connection_Manager* m_manager = nullptr;  // not owned
    Aps_Call_Settings m_call;
    Aps_Connect_Settings m_connect;
    int m_version = kProtocolVersion;
    Aps_User_Info m_user;
    bool m_authenticateInline = false;
};

class Cnv_Kestravon_Wait_For_Ready : public Cnv_State_Template<Cnv_Kestravon_Originate> {
    CNV_STATE_CLONE(Cnv_Kestravon_Wait_For_Ready)
public:
    // The most bytes the line may show before the banner: a peer that floods the line
    // without ever sending it ends the call.
    static constexpr long kMostBytesBeforeBanner = 64L * 1024;
    Cnv_Kestravon_Wait_For_Ready();
    Cnv_Kestravon_Wait_For_Ready(const Cnv_Kestravon_Wait_For_Ready& other);
    void doState() override;

private:
    void readRestOfBanner();
    Utl_Pattern_Search m_search;
};

class Cnv_Kestravon_Send_Init_Data : public Cnv_State_Template<Cnv_Kestravon_Originate> {
    CNV_STATE_CLONE(Cnv_Kestravon_Send_Init_Data)
public:
    void doState() override;
};

class Cnv_Kestravon_Wait_For_Success : public Cnv_State_Template<Cnv_Kestravon_Originate> {
    CNV_STATE_CLONE(Cnv_Kestravon_Wait_For_Success)
public:
    void doState() override;
};

// The ready banner, as the answerer sends it inside its first buffer.
constexpr const char kCnvReadyBanner[] = "###DoormanReady###";
