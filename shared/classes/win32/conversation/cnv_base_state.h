// The states of a conversation. Each state is a class of its own, made by name from the
// process-wide state registry (a prototype per class, registered while the program starts);
// the driver (cnv_conversation.h) keeps only the current one, runs its doState and asks it
// for the name of the next.
//
//   Cnv_Base_State        base: the stream, the owning conversation, the next-state name
//                         ("Cnv_Null_State" unless the state says otherwise) and the three
//                         values the conversation hands every state (the second is its
//                         time-out in milliseconds).
//   Cnv_Null_State        the end of every conversation: final, never run.
//   Cnv_State_Template<C> the typed base of the states of conversation class C.
#pragma once

#include <afx.h>

#include <new>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfcfact.h"

class Cnv_Conversation;
class Stm_Communicator;

class Cnv_Base_State {
public:
    static constexpr const char* kNullStateName = "Cnv_Null_State";

    Cnv_Base_State() : m_nextState(kNullStateName) {}
    explicit Cnv_Base_State(const CString& nextState) : m_nextState(nextState) {}
    Cnv_Base_State(const Cnv_Base_State&) = default;
    Cnv_Base_State& operator=(const Cnv_Base_State&) = default;
    virtual ~Cnv_Base_State() = default;

    // ---- Overridables ---------------------------------------------------------------------
    // A new object of this state's class owned by the caller: a copy of this one when copy is
    // set, a default one otherwise; null when it cannot be allocated (CNV_STATE_CLONE).
    virtual Cnv_Base_State* clone(bool copy) const;
    virtual void setContext(Cnv_Conversation* conversation, Stm_Communicator* stream);
    virtual bool isFinal() const { return false; }
    // Reads and writes the stream and names the next state (setNextState). Failures throw.
    virtual void doState() {}
    virtual CString getNextState() const { return m_nextState; }

    // ---- The context ----------------------------------------------------------------------
    void setValues(DWORD first, DWORD timeoutMs, DWORD third) {
        m_values[0] = first;
        m_values[1] = timeoutMs;
        m_values[2] = third;
    }
    DWORD getTimeout() const { return m_values[1]; }
    Stm_Communicator* getStream() const { return m_stream; }
    Cnv_Conversation* getConversation() const { return m_conversation; }

protected:
    void setNextState(const CString& name) { m_nextState = name; }

private:
    Stm_Communicator* m_stream = nullptr;      // not owned
    Cnv_Conversation* m_conversation = nullptr;  // not owned
    CString m_nextState;
    DWORD m_values[3] = {0, 0, 0};
};

// The clone operation of a state class, as every state needs it:
//     class Cnv_Doorman_Ready : public ... { CNV_STATE_CLONE(Cnv_Doorman_Ready) ... };
#define CNV_STATE_CLONE(class_name)                                                     \
public:                                                                                 \
    Cnv_Base_State* clone(bool copy) const override {                                   \
        return copy ? static_cast<Cnv_Base_State*>(new (std::nothrow) class_name(*this)) \
                    : static_cast<Cnv_Base_State*>(new (std::nothrow) class_name);       \
    }

class Cnv_Null_State : public Cnv_Base_State {
    CNV_STATE_CLONE(Cnv_Null_State)
public:
    bool isFinal() const override { return true; }
    // The driver never runs the end state.
    void doState() override;
};

template <class C>
class Cnv_State_Template : public Cnv_Base_State {
public:
    Cnv_State_Template() = default;
    explicit Cnv_State_Template(const CString& nextState) : Cnv_Base_State(nextState) {}

    // The owning conversation as its own class; Exc_Bad_Data when there is none or it is of
    // another class.
    C& conversation() const {
        C* owner = dynamic_cast<C*>(getConversation());
        if (!owner)
            EXC_THROW(new Exc_Bad_Data("Cnv_State_Template::conversation",
                                       "Unable to dynamically cast the conversation."));
        return *owner;
    }
};

// The state registry: one prototype per state class, found by its class name (compared
// case-sensitively). Find(name, true) gives a new state owned by the caller, null for a name
// nobody registered.
using Cnv_State_Registry = Gfc_Factory<Cnv_Base_State, CString>;

// Registers the prototype under the name (the registry keeps a copy; the prototype is deleted).
void Cnv_RegisterState(const CString& name, Cnv_Base_State* prototype);
// Registers the driver's own end state, "Cnv_Null_State".
void Cnv_RegisterDriverStates();
