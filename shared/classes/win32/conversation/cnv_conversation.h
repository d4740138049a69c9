// Cnv_Conversation: the driver of one conversation, a state machine over the connection's
// text stream that two connected copies run before the link starts (handshake,
// authentication, rendezvous).
//
// run: init (the subclass prepares its data, then the base makes the initial state); then
// while the current state is not final, its doState and nextState (the state it named, made
// from the registry); then term(true). Whatever escapes (a stream failure, a state the
// registry does not hold) ends the conversation with term(false); with the rethrow flag clear
// (every conversation of the program clears it) run then returns false and term(false) is
// where the conversation reacts (hangs up).
//
// A conversation runs on one thread: inline on the caller's (execute with the run-on-own-
// thread flag clear) or on a Thd_Conversation that runs a copy of it (flag set). The only
// cross-thread action is putting the shared stream into the bad state (Thd_KV_Converse::Stop),
// which fails the next read or write.
#pragma once

#include <afx.h>

#include "classes/win32/conversation/cnv_base_state.h"

class Cnv_Conversation {
public:
    // The time-out every conversation of the program gives its states.
    static constexpr DWORD kDefaultTimeoutMs = 45000;

    Cnv_Conversation();
    Cnv_Conversation(Stm_Communicator* stream, const CString& initialState, bool runOnOwnThread);
    // Copies every field; the current state is cloned.
    Cnv_Conversation(const Cnv_Conversation& other);
    Cnv_Conversation& operator=(const Cnv_Conversation&) = delete;
    virtual ~Cnv_Conversation();

    // ---- Overridables ---------------------------------------------------------------------
    // A copy (copy set) or a default object of this conversation's class; each subclass
    // overrides it.
    virtual Cnv_Conversation* clone(bool copy) const;
    // The whole conversation on the calling thread; true when it ended through term(true).
    virtual bool run();
    // Subclasses prepare their data first and call this last: makes the initial state.
    virtual void init();
    virtual bool isDone();
    virtual void doState();
    virtual void nextState();
    virtual void initState(Cnv_Base_State* state);
    // Called once at the end; success false when a failure ended the conversation.
    virtual void term(bool success);
    // Throws Exc_Application "General Communications Error.".
    virtual void fail();

    // Runs the conversation inline (run's result), or with the run-on-own-thread flag set on a
    // new Thd_Conversation that works on a copy (whether the thread started). The caller may
    // destroy this object as soon as execute returns.
    bool execute();

    void setTimeout(DWORD milliseconds) { m_values[1] = milliseconds; }
    DWORD getTimeout() const { return m_values[1]; }
    void setRethrow(bool rethrow) { m_rethrow = rethrow ? 1 : 0; }
    bool getRethrow() const { return m_rethrow != 0; }
    void setRunOnOwnThread(bool own) { m_runOnOwnThread = own ? 1 : 0; }
    bool getRunOnOwnThread() const { return m_runOnOwnThread != 0; }
    void setInitialState(const CString& name) { m_initialState = name; }
    const CString& getInitialState() const { return m_initialState; }
    Stm_Communicator* getStream() const { return m_stream; }
    void setStream(Stm_Communicator* stream) { m_stream = stream; }
    // The name the last state returned.
    const CString& getNextStateName() const { return m_nextStateName; }
    Cnv_Base_State* getCurrentState() const { return m_state; }

private:
    // term(false) after a failure: whatever it throws is logged and ended, so the failure that
    // ended the conversation stays the one reported.
    void termAfterFailure();

    Stm_Communicator* m_stream = nullptr;  // not owned
    Cnv_Base_State* m_state = nullptr;     // owned
    CString m_initialState;
    unsigned char m_runOnOwnThread = 0;
    DWORD m_values[3] = {0, 0, 0};
    unsigned char m_rethrow = 1;
    CString m_nextStateName;
};
