/*
 * Drives a conversation from its initial state to a final one, replacing the single owned state
 * object after each step. A new state comes from the registry and passes through initState, which
 * hands it the stream, this object and the three values before doState needs them. execute chooses
 * the thread; run turns a library exception into a false result, a rethrow or a general error.
 */
#include "classes/win32/conversation/cnv_conversation.h"

#include "classes/base/exc_application.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/conversation/thd_conversation.h"

Cnv_Conversation::Cnv_Conversation() : m_initialState(Cnv_Base_State::kNullStateName) {}

Cnv_Conversation::Cnv_Conversation(Stm_Communicator* stream, const CString& initialState, bool runOnOwnThread)
    : m_stream(stream), m_initialState(initialState), m_runOnOwnThread(runOnOwnThread ? 1 : 0) {}

// A cloned state still points at the other conversation; init discards it and makes a fresh one
// when this copy runs.
Cnv_Conversation::Cnv_Conversation(const Cnv_Conversation& other)
    : m_stream(other.m_stream),
      m_state(other.m_state ? other.m_state->clone(true) : nullptr),
      m_initialState(other.m_initialState),
      m_runOnOwnThread(other.m_runOnOwnThread),
      m_rethrow(other.m_rethrow),
      m_nextStateName(other.m_nextStateName) {
    for (int i = 0; i < 3; ++i) m_values[i] = other.m_values[i];
}

Cnv_Conversation::~Cnv_Conversation() { delete m_state; }

Cnv_Conversation* Cnv_Conversation::clone(bool copy) const {
    return copy ? new Cnv_Conversation(*this) : new Cnv_Conversation;
}

bool Cnv_Conversation::execute() {
    if (!getRunOnOwnThread()) return run();
    Thd_Conversation* thread = new Thd_Conversation;
    if (thread->Start(*this)) return true;
    delete thread;
    return false;
}

bool Cnv_Conversation::run() {
    try {
        init();
        while (!isDone()) {
            doState();
            nextState();
        }
        term(true);
        return true;
    } catch (Exc_Application* e) {
        termAfterFailure();
        // The bare throw passes on the same exception object, so it is neither logged nor deleted
        // here.
        if (getRethrow()) throw;
        e->LogCatch(__FILE__, __LINE__);
        e->ReportError();
        e->Delete();
    } catch (Exc_Exception* e) {
        termAfterFailure();
        e->LogCatch(__FILE__, __LINE__);
        e->Delete();
        // The caught exception is already deleted; fail throws a general one in its place, which
        // leaves run because handlers of the same try do not catch it.
        if (getRethrow()) fail();
    }
    return false;
}

void Cnv_Conversation::termAfterFailure() {
    try {
        term(false);
    } catch (CException* e) {
        EXC_END(e);
    }
}

void Cnv_Conversation::init() {
    delete m_state;
    // Cleared before the lookup, so a throw below leaves no pointer to the deleted state for the
    // destructor.
    m_state = nullptr;
    Cnv_Base_State* state = Cnv_State_Registry::Find(m_initialState, true);
    if (!state) EXC_THROW(new Exc_Bad_Data("Cnv_Conversation::init", "Unable to manufature state."));
    m_state = state;
    initState(m_state);
}

bool Cnv_Conversation::isDone() {
    if (!m_state) EXC_THROW(new Exc_Invalid_State("Cnv_Conversation::isDone", "mpState is null."));
    return m_state->isFinal();
}

void Cnv_Conversation::doState() {
    if (!m_state) EXC_THROW(new Exc_Invalid_State("Cnv_Conversation::doState", "mpState is null."));
    m_state->doState();
}

void Cnv_Conversation::nextState() {
    if (!m_state) EXC_THROW(new Exc_Invalid_State("Cnv_Conversation::nextState", "mpState is null."));
    // The name is copied out before the state that holds it is deleted.
    m_nextStateName = m_state->getNextState();
    delete m_state;
    m_state = Cnv_State_Registry::Find(m_nextStateName, true);
    initState(m_state);
}

void Cnv_Conversation::initState(Cnv_Base_State* state) {
    // A name the registry does not hold arrives here from nextState as null, and m_state is then
    // null too.
    if (!state) EXC_THROW(new Exc_Bad_Parameter("Cnv_Conversation", "initState", "pState", "Cannot be null."));
    state->setContext(this, m_stream);
    state->setValues(m_values[0], m_values[1], m_values[2]);
}

void Cnv_Conversation::term(bool) {}

void Cnv_Conversation::fail() { EXC_THROW(new Exc_Application(CString("General Communications Error."))); }
