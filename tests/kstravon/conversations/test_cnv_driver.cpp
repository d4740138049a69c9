// The conversation driver: the state registry, the loop and its failure paths, the copy that a
// conversation's own thread runs, and the typed state base.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "classes/base/exc_application.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/conversation/cnv_conversation.h"
#include "support/wait.h"

namespace {

// What the probe conversations did, in order.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Stands in for a real conversation: its end leaves one journal line holding the success flag, so
// a test can check both that the end came and which way it went, after the lines its states left.
class Probe_Conversation : public Cnv_Conversation {
public:
    Probe_Conversation() = default;
    Probe_Conversation(const CString& initialState, bool ownThread) : Cnv_Conversation(nullptr, initialState, ownThread) {}
    // With copy set the copy constructor carries this object's settings over; without it the
    // result is a blank conversation from the default constructor.
    Cnv_Conversation* clone(bool copy) const override {
        return copy ? new Probe_Conversation(*this) : new Probe_Conversation;
    }
    void term(bool success) override {
        Journal().push_back(success ? "term true" : "term false");
        if (success && throwInTerm) EXC_THROW(new Exc_Application(CString("term failed")));
    }
    bool throwInTerm = false;
};

// Shares only the base with Probe_Conversation, so a Probe_State given one as its owner must fail
// the typed cast.
class Other_Conversation : public Cnv_Conversation {};

// The registry keeps prototypes of its own (default objects of the registered class), so each
// behaviour is a class of its own: Probe_State<Next, Failure> runs once and names Next.
enum class Probe_Failure { None, Communication, Application };

// Each pair of arguments makes a distinct type, which is what lets a dynamic_cast tell one probe
// state from another.
template <const char* Next, Probe_Failure Failure = Probe_Failure::None>
class Probe_State : public Cnv_State_Template<Probe_Conversation> {
    CNV_STATE_CLONE(Probe_State)
public:
    void doState() override {
        // The result is dropped because the call matters for its check: with an owner of another
        // class it throws here, before anything is journalled.
        conversation();  // the typed owner
        // The line holds the name of the state to come, not of the one running: Probe_First writes
        // "do Probe_Second".
        Journal().push_back(std::string("do ") + Next);
        // Failures are thrown after the journal line and before setNextState, so a failing state
        // still shows that it ran but names no successor.
        if (Failure == Probe_Failure::Communication) EXC_THROW(new Exc_Communication_Error);
        if (Failure == Probe_Failure::Application) EXC_THROW(new Exc_Application(CString("told to fail")));
        setNextState(Next);
    }
};

// These are named arrays because a string literal cannot be a template argument.
constexpr char kSecond[] = "Probe_Second";
constexpr char kEnd[] = "Cnv_Null_State";
constexpr char kUnregistered[] = "Probe_Unregistered";

void RegisterProbeStates() {
    // The initialiser of a local static runs once per process, so the names are registered a
    // single time although SetUp calls this before each test.
    static bool registered = [] {
        Cnv_RegisterDriverStates();
        Cnv_RegisterState("Probe_First", new Probe_State<kSecond>);
        Cnv_RegisterState("Probe_Second", new Probe_State<kEnd>);
        Cnv_RegisterState("Probe_To_Nowhere", new Probe_State<kUnregistered>);
        Cnv_RegisterState("Probe_Stream_Fails", new Probe_State<kSecond, Probe_Failure::Communication>);
        Cnv_RegisterState("Probe_Says_No", new Probe_State<kSecond, Probe_Failure::Application>);
        return true;
    }();
    (void)registered;
}

class CnvDriver : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbeStates();
        // The journal outlives a test, so lines left by an earlier one would break the exact
        // comparisons.
        Journal().clear();
    }
};

TEST_F(CnvDriver, RegistryMakesNewStatesByExactNameAndGivesTheProtypeWithoutCreate) {
    Cnv_Base_State* prototype = Cnv_State_Registry::Find("Probe_First", false);
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(Cnv_State_Registry::Find("Probe_First", false), prototype);
    Cnv_Base_State* made = Cnv_State_Registry::Find("Probe_First", true);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, prototype);
    EXPECT_NE((dynamic_cast<Probe_State<kSecond>*>(made)), nullptr);
    // A new state names the null state until its doState chooses another.
    EXPECT_EQ(std::string(made->getNextState()), "Cnv_Null_State");
    // A state made with the create flag belongs to the caller; the prototype stays with the
    // registry and must not be deleted here.
    delete made;
    EXPECT_EQ(Cnv_State_Registry::Find("probe_first", true), nullptr);
    EXPECT_EQ(Cnv_State_Registry::Find("Probe_Nothing", true), nullptr);
}

TEST_F(CnvDriver, RunsEveryStateInTurnAndEndsWithTermTrue) {
    Probe_Conversation conversation("Probe_First", false);
    EXPECT_TRUE(conversation.execute());
    // Probe_First names Probe_Second, which names Cnv_Null_State; that name ends the loop without
    // a state being run for it, hence two "do" lines and then the end.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"do Probe_Second", "do Cnv_Null_State", "term true"}));
}

// Each way a conversation can fail ends it once with term(false) and returns normally, the
// rethrow flag being clear.
TEST_F(CnvDriver, FailuresEndWithTermFalse) {
    struct Case {
        // The cases fail at three points: no first state can be made, so no "do" line; the first
        // state runs but its successor cannot be found; the state itself throws.
        const char* initial;
        std::vector<std::string> journal;
    } cases[] = {
        {"Probe_Not_Registered", {"term false"}},
        {"Probe_To_Nowhere", {"do Probe_Unregistered", "term false"}},
        {"Probe_Stream_Fails", {"do Probe_Second", "term false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        // SetUp clears only once per test, so each case has to start from an empty journal itself.
        Journal().clear();
        Probe_Conversation conversation(c.initial, false);
        conversation.setRethrow(false);
        EXPECT_FALSE(conversation.run());
        EXPECT_EQ(Journal(), c.journal);
    }
}

TEST_F(CnvDriver, NullInitialStateRunsNothingAndSucceeds) {
    Probe_Conversation conversation(Cnv_Base_State::kNullStateName, false);
    EXPECT_TRUE(conversation.run());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"term true"}));
}

TEST_F(CnvDriver, TheMissingInitialStateSaysItCouldNotBeMade) {
    Probe_Conversation conversation("Probe_Not_Registered", false);
    try {
        // Calling init directly lets the original exception out; run would end the conversation
        // and turn it into an Exc_Application.
        conversation.init();
        FAIL() << "init made a state nobody registered";
    } catch (Exc_Bad_Data* e) {
        EXPECT_EQ(std::string(e->GetProblem()), "Unable to manufature state.");
        EXPECT_EQ(std::string(e->GetObjectName()), "Cnv_Conversation::init");
        // Exceptions travel as pointers, so whoever catches one and does not pass it on has to
        // release it.
        e->Delete();
    }
}

// With the rethrow flag set the caller gets an Exc_Application: the escaping one, or a new
// "General Communications Error." for any other failure.
TEST_F(CnvDriver, RethrowGivesTheCallerAnApplicationError) {
    struct Case {
        const char* initial;
        const char* message;
    } cases[] = {{"Probe_Says_No", "told to fail"}, {"Probe_Stream_Fails", "General Communications Error."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        Journal().clear();
        Probe_Conversation conversation(c.initial, false);
        try {
            // The rethrow flag is left as constructed, which is set; the tests that want a plain
            // false from run clear it first.
            conversation.run();
            // Unlike FAIL, this does not return from the test, so the remaining cases still run.
            ADD_FAILURE() << "nothing reached the caller";
        } catch (Exc_Application* e) {
            char text[256] = "";
            e->GetErrorMessage(text, sizeof text);
            EXPECT_EQ(std::string(text), c.message);
            e->Delete();
        }
        // The end has already been journalled when the exception arrives: term(false) comes before
        // the rethrow.
        EXPECT_EQ(Journal().back(), "term false");
    }
}

TEST_F(CnvDriver, WithoutACurrentStateTheStepsRefuse) {
    // Naming an initial state does not make it; without init or run there is no current state for
    // the steps to use.
    Probe_Conversation conversation("Probe_First", false);
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        try {
            if (step == 0) conversation.isDone();
            if (step == 1) conversation.doState();
            if (step == 2) conversation.nextState();
            ADD_FAILURE() << "the step ran without a state";
        } catch (Exc_Invalid_State* e) {
            e->Delete();
        }
    }
    try {
        conversation.initState(nullptr);
        ADD_FAILURE() << "initState took a null state";
    } catch (Exc_Bad_Parameter* e) {
        e->Delete();
    }
}

TEST_F(CnvDriver, AStateOfAnotherConversationCannotReachItsOwner) {
    Other_Conversation other;
    Probe_State<kSecond> state;
    // The context is set by hand, without a driver, so the exception from doState reaches the test
    // unchanged.
    state.setContext(&other, nullptr);
    try {
        state.doState();
        FAIL() << "the state took another class's conversation for its own";
    } catch (Exc_Bad_Data* e) {
        EXPECT_EQ(std::string(e->GetProblem()), "Unable to dynamically cast the conversation.");
        e->Delete();
    }
}

// A conversation run on its own thread works on a copy: the original may go at once.
TEST_F(CnvDriver, OwnThreadRunsACopyToItsEnd) {
    {
        // The inner scope destroys the original before the wait below, so the rest of the run
        // cannot depend on it.
        Probe_Conversation conversation("Probe_First", true);
        conversation.setRethrow(false);
        ASSERT_TRUE(conversation.execute());
    }
    EXPECT_TRUE(kv_test::WaitUntil([] { return Journal().size() == 3; }));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"do Probe_Second", "do Cnv_Null_State", "term true"}));
}

}  // namespace
