// The answering side of the call handshake (cnv_kestravon_originate.h has the wire form): sends
// the ready banner, checks the protocol version, finds the caller's entry by its unique name
// (or makes one from the template when new callers are admitted), and hands the connection to
// that entry's window thread (cnv_call_receiver.h), which goes on with authentication. A wrong
// version, or a name that holds a NUL, is not answered: the caller's wait ends it. Every
// failure ends the connection. The whole handshake is watched (cnv_answer_watch.h).
//
// A caller is admitted before anything is stored for it: an existing entry is never changed
// by a caller, and a new entry is made under a name no entry has (the caller's unique name,
// or that name numbered). A caller whose entry, or for a new caller the template, refuses
// calls is refused here, in the words authentication would use (the handshake's success,
// then the opening of authentication with a record that accepts no call), so that the caller
// reads "not accepting calls"; no entry is made or changed and no entry window starts.
//
// A new caller's entry is kept here, made from the template, while authentication runs up to
// its proof: the handshake's success, the versions, the caller's security record, this side's
// record and the method's proof (cnv_security_proof.h), byte for byte as the entry's window
// would run them. A caller whose method is not the template's reads "methods differ", and one
// that fails the proof (a wrong password, another name or key) gets the proof's failure; the
// call ends with nothing stored and no entry window started. Only a caller that proved itself
// has its entry stored (with a key the proof trusted) and its window started; that window's
// authentication goes on with the user information, and with encryption on, with the keys the
// hand-off carries (cnv_proven_caller.h). Over a modem line this side restarts its packet layer
// where the caller restarts its own (after the handshake's success), and the proof carries
// where the layer stood when this side let go of the line, for the window's layer to go on
// from (cnv_modem_packets.h).
//
// A known caller over a socket does not wait for its entry's window either: the window starts
// on the side (Cnv_Call_Receiver::beginCall) while answer mode answers success and runs
// authentication up to the proof from the entry's own settings (cnv_known_caller_proof.h), as
// the window would. Only once the window is up is the call handed to it with the proof; a
// caller that fails (refused, another method, a wrong or unreadable password, another name or
// key) changes nothing, and the window started for the call hears that the call ended and
// closes; a window that did not start ends the call. A known caller over a modem is answered
// once its window is up, which then starts its own packet layer and runs authentication.
#pragma once

#include <memory>

#include "classes/base/gfcbuffr.h"
#include "classes/win32/conversation/cnv_conversation.h"
#include "conversations/cnv_answer_watch.h"
#include "conversations/cnv_proven_caller.h"
#include "conversations/cnv_window_start.h"
#include "conversations/security_info_exchange.h"
#include "conversations/utl_hand_off.h"
#include "entries/aps_kestravon_entry.h"
#include "settings/aps_answer_security.h"
#include "settings/aps_security.h"

class Comm;
class Cnv_Call_Receiver;

class Cnv_Doorman_Answer : public Cnv_Conversation {
public:
    static constexpr const char* kInitialState = "Cnv_Doorman_Ready";

    Cnv_Doorman_Answer() = default;
    Cnv_Doorman_Answer(const Utl_HandOff& handOff, Cnv_Call_Receiver* receiver, const CString& initialState,
                       bool runOnOwnThread);
    // The copy has the hand-off and the names, not the connection objects (made by init).
    Cnv_Doorman_Answer(const Cnv_Doorman_Answer& other);
    ~Cnv_Doorman_Answer() override;
    Cnv_Conversation* clone(bool copy) const override;

    void init() override;
    void term(bool success) override;

    Utl_HandOff& handOff() { return m_handOff; }
    Cnv_Call_Receiver& receiver() const;
    Comm& comm() const { return *m_comm; }
    const Aps_Answer_Security& answerSecurity() const { return m_answerSecurity; }
    int getVersion() const { return m_version; }
    const CString& getProduct() const { return m_product; }
    const CString& getCallerName() const { return m_callerName; }
    const CString& getCalleeName() const { return m_calleeName; }
    void setInit(int version, const CString& product, const CString& caller, const CString& callee);
    // The connection now belongs to the entry's window thread.
    void setHandedOver() { m_handedOver = true; }
    // Stops watching the handshake; true when its deadline or the cap had interrupted it.
    bool endWatch();
    // Throws Exc_Communication_Error once the handshake was interrupted.
    void requireInTime(const char* where) const;

private:
    void releaseConnectionObjects();
    // The watch's interrupt (another thread): the connection's reads and writes fail.
    void interrupt();

    Utl_HandOff m_handOff;
    Cnv_Call_Receiver* m_receiver = nullptr;  // not owned
    int m_version = 0;
    CString m_product;
    CString m_callerName;
    CString m_calleeName;
    Aps_Answer_Security m_answerSecurity;
    Comm* m_comm = nullptr;                 // owned, made by init
    Stm_Communicator* m_ownStream = nullptr;  // owned, made by init
    bool m_handedOver = false;
    std::unique_ptr<Cnv_Answer_Watch> m_watch;  // from init until the hand-off or the end
};

class Cnv_Doorman_Ready : public Cnv_State_Template<Cnv_Doorman_Answer> {
    CNV_STATE_CLONE(Cnv_Doorman_Ready)
public:
    Cnv_Doorman_Ready();
    void doState() override;

private:
    Gfc_Buffer m_banner;
};

class Cnv_Doorman_Wait_For_Init : public Cnv_State_Template<Cnv_Doorman_Answer> {
    CNV_STATE_CLONE(Cnv_Doorman_Wait_For_Init)
public:
    void doState() override;
};

class Cnv_Doorman_Load_Application : public Cnv_State_Template<Cnv_Doorman_Answer> {
    CNV_STATE_CLONE(Cnv_Doorman_Load_Application)
public:
    void doState() override;

private:
    // The result code for the caller; the entry's name when it is 0. A caller refused by its
    // entry's or the template's security gets kRefusedBySecurity with that security; a new
    // caller the template admits gets kNewCaller, with its entry in m_newEntry (not stored).
    static constexpr int kRefusedBySecurity = -1;
    static constexpr int kNewCaller = -2;
    int findEntry(CString& entryName, Aps_Security& refusing);
    // Looks the caller's entry up (makes it for a new caller), has its thread ready for the
    // call and marks the entry connected; the result code as findOrMakeEntry's. False while
    // the entry is on a call (result 33696): nothing was asked of the entry's thread.
    bool admit(CString& entryName, Aps_Security& refusing, int& result);
    // The entry's mark of being on a call, stored (a failure to store it is logged).
    static void markConnected(const CString& entryName, bool connected);
    // The accepted call goes no further: the entry's thread gets no call and the entry is free.
    void cancel(const CString& entryName);
    // Answers success, then refuses in authentication's words; ends the call.
    [[noreturn]] void refuse(const Aps_Security& security);
    // Answers success and opens authentication as the answering side: this side's version,
    // then the caller's version (another ends the call) and record.
    Security_Info_Exchange openAuthentication(const char* where);
    // Sends this side's record for the security (accepting or not) and ends the call.
    [[noreturn]] void answerRecordAndEnd(const Aps_Security& security, bool accepting, const char* where);
    // A new caller: authentication runs to its proof against the template's settings, and
    // only then is its entry stored and handed the call (with the proof).
    void admitNewCaller();
    // Sends this side's record and runs the proof as the answering side; the proof, with the
    // connection's keys. A failed proof ends the call. A key the proof trusted is set in the
    // security settings.
    std::shared_ptr<Cnv_Proven_Caller> prove(Aps_Security& security, const Security_Info_Exchange& caller,
                                             const char* where);
    // Stores the new caller's entry (or finds the one a call of the same caller stored
    // meanwhile) and has its thread ready for the call; the entry's name, empty when the call
    // cannot be taken.
    CString storeNewCaller();
    // cnv_doorman_known_caller.cpp. A known caller's call is accepted for its entry: over a
    // modem once the entry's thread is ready (Cnv_Call_Receiver::acceptCall); over a socket
    // with the window's start begun (beginCall, in m_windowStart). False when it cannot be.
    bool acceptKnownCaller(const CString& entryName);
    // A known caller over a socket whose window is starting: answers success, runs
    // authentication up to its proof from the entry's settings (cnv_known_caller_proof.h),
    // and once the window is up hands it the call with the proof. A call that fails, or whose
    // window did not start, is cancelled (the window started for it closes) and ends.
    void admitKnownCaller(const CString& entryName);

    Aps_Kestravon_Entry m_newEntry;
    std::shared_ptr<Cnv_Window_Start> m_windowStart;
};
