/*
 * Gives states their default behaviour and fills the registry from which the driver later makes
 * each state by name.
 */
#include "classes/win32/conversation/cnv_base_state.h"

Cnv_Base_State* Cnv_Base_State::clone(bool copy) const {
    return copy ? new (std::nothrow) Cnv_Base_State(*this) : new (std::nothrow) Cnv_Base_State;
}

void Cnv_Base_State::setContext(Cnv_Conversation* conversation, Stm_Communicator* stream) {
    // Both pointers are borrowed, so a copied state shares them until it is given its own context.
    m_conversation = conversation;
    m_stream = stream;
}

void Cnv_Null_State::doState() {
    EXC_THROW(new Exc_Invalid_State("Cnv_Null_State::doState", "The end state is never run."));
}

void Cnv_RegisterState(const CString& name, Cnv_Base_State* prototype) {
    Cnv_State_Registry::Register(name, prototype);
}

void Cnv_RegisterDriverStates() {
    Cnv_RegisterState(Cnv_Base_State::kNullStateName, new Cnv_Null_State);
}
