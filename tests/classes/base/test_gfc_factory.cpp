#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "classes/base/gfcfact.h"
#include "gfc_test_support.h"

namespace {

// Shaped like the command and request bases: a lower-case clone taking the copy flag.
class Command {
public:
    Command() { ++live; }
    Command(const Command& other) : marker(other.marker) { ++live; }
    virtual ~Command() { --live; }
    virtual Command* clone(bool copy) {
        if (failClones) throw std::runtime_error("no memory for a clone");
        return copy ? new Command(*this) : new Command;
    }
    int marker = 0;
    inline static int live = 0;
    inline static bool failClones = false;
};

class Greeting : public Command {
public:
    Greeting* clone(bool copy) override {
        if (failClones) throw std::runtime_error("no memory for a clone");
        return copy ? new Greeting(*this) : new Greeting;
    }
};

// Shaped like the record and state bases: Clone with a capital, keyed by name.
class State {
public:
    virtual ~State() = default;
    virtual State* Clone(bool) { return new State; }
};

class Idle : public State {
public:
    Idle* Clone(bool) override { return new Idle; }
};

class CommandTable : public ::testing::Test {
protected:
    void SetUp() override {
        Command::live = 0;
        Command::failClones = false;
    }
    void TearDown() override { Command::failClones = false; }
};

// Registered by a static initialiser of this file, before any test runs: the process-wide
// table is made by its first user, whenever that is.
class Startup {
public:
    virtual ~Startup() = default;
    virtual Startup* clone(bool) { return new Startup; }
};
using StartupFactory = Gfc_Factory<Startup, unsigned>;
const bool startupRegistered = (StartupFactory::Register(42, new Startup), true);

}  // namespace

TEST_F(CommandTable, RegisterKeepsOnlyTheTablesOwnClone) {
    {
        Gfc_Factory_Table<Command, unsigned> table;
        EXPECT_EQ(nullptr, table.Find(1, false));  // empty table
        auto* passedIn = new Greeting;
        passedIn->marker = 5;
        table.Register(1, passedIn);  // deleted: the table holds a default object of its class
        EXPECT_EQ(1, Command::live);
        Command* prototype = table.Find(1, false);
        ASSERT_NE(nullptr, prototype);
        EXPECT_NE(nullptr, dynamic_cast<Greeting*>(prototype));
        EXPECT_EQ(0, prototype->marker);
        EXPECT_EQ(prototype, table.Find(1, false));  // the same object each time
        EXPECT_EQ(nullptr, table.Find(2, false));    // unknown id
        EXPECT_EQ(nullptr, table.Find(2, true));
    }
    EXPECT_EQ(0, Command::live);  // the table deleted its prototypes
}

TEST_F(CommandTable, CreateGivesTheCallerANewCopyEachTime) {
    Gfc_Factory_Table<Command, unsigned> table;
    table.Register(7, new Greeting);
    table.Find(7, false)->marker = 9;
    Command* first = table.Find(7, true);
    Command* second = table.Find(7, true);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(first, second);
    EXPECT_NE(table.Find(7, false), first);
    EXPECT_NE(nullptr, dynamic_cast<Greeting*>(first));
    EXPECT_EQ(9, first->marker);  // a copy of the prototype's contents
    EXPECT_EQ(3, Command::live);
    delete first;
    delete second;
}

TEST_F(CommandTable, DuplicateIdsFindTheFirst) {
    Gfc_Factory_Table<Command, unsigned> table(1);
    table.Register(3, new Greeting);
    table.Register(3, new Command);
    for (unsigned id = 10; id < 20; ++id) table.Register(id, new Command);  // growth moves entries
    EXPECT_EQ(12, table.GetCount());
    EXPECT_NE(nullptr, dynamic_cast<Greeting*>(table.Find(3, false)));
    EXPECT_EQ(12, Command::live);
}

TEST_F(CommandTable, FailuresLeaveTheTableAsItWas) {
    Gfc_Factory_Table<Command, unsigned> table;
    table.Register(1, new Command);
    Command::failClones = true;
    EXPECT_THROW(table.Register(2, new Command), std::runtime_error);  // passed on unchanged
    EXPECT_EQ(1, table.GetCount());
    EXPECT_EQ(1, Command::live);  // the object passed in was still deleted
    EXPECT_THROW(table.Find(1, true), std::runtime_error);
    Command::failClones = false;

    table.Register(5, nullptr);  // an entry without a prototype creates nothing
    EXPECT_EQ(nullptr, table.Find(5, false));
    EXPECT_EQ(nullptr, table.Find(5, true));
}

TEST_F(CommandTable, EntriesOwnTheirPrototypes) {
    {
        Gfc_Factory<Command, unsigned> a(1, new Greeting);
        Gfc_Factory<Command, unsigned> b(a);  // a clone of its own
        EXPECT_NE(a.GetPrototype(), b.GetPrototype());
        EXPECT_EQ(2, Command::live);
        Gfc_Factory<Command, unsigned> c(2, new Command);
        c = a;  // c's prototype is deleted, a's cloned
        EXPECT_EQ(3, Command::live);
        EXPECT_EQ(1u, c.GetId());
        EXPECT_NE(nullptr, dynamic_cast<Greeting*>(c.GetPrototype()));
        c = c;
        EXPECT_NE(nullptr, dynamic_cast<Greeting*>(c.GetPrototype()));
        EXPECT_EQ(3, Command::live);
        Gfc_Factory<Command, unsigned> empty;
        EXPECT_EQ(0u, empty.GetId());
        c = empty;
        EXPECT_EQ(nullptr, c.GetPrototype());
        EXPECT_EQ(2, Command::live);
    }
    EXPECT_EQ(0, Command::live);
}

TEST(StateTable, NamesCompareExactly) {
    Gfc_Factory_Table<State, CString> table;
    table.Register("Idle", new Idle);
    table.Register("idle", new State);
    EXPECT_NE(nullptr, dynamic_cast<Idle*>(table.Find("Idle", false)));
    State* lower = table.Find("idle", false);
    ASSERT_NE(nullptr, lower);
    EXPECT_EQ(nullptr, dynamic_cast<Idle*>(lower));
    EXPECT_EQ(nullptr, table.Find("IDLE", false));
    EXPECT_EQ(nullptr, table.Find("Idle ", false));
    using StateFactory = Gfc_Factory<State, CString>;
    EXPECT_EQ(CString(), StateFactory().GetId());
}

TEST(ProcessWideTable, FilledByAStaticInitialiser) {
    EXPECT_TRUE(startupRegistered);
    Startup* prototype = StartupFactory::Find(42, false);
    ASSERT_NE(nullptr, prototype);
    EXPECT_EQ(prototype, StartupFactory::Find(42, false));
    Startup* made = StartupFactory::Find(42, true);
    EXPECT_NE(prototype, made);
    delete made;
    EXPECT_EQ(nullptr, StartupFactory::Find(43, true));
    EXPECT_EQ(1, StartupFactory::GetCount());
}

// Parts of the program register on the threads that first start them, while other threads
// already make objects from the table: every registration is kept, and a look-up meanwhile
// finds a whole entry or none.
class Concurrent {
public:
    virtual ~Concurrent() = default;
    virtual Concurrent* clone(bool) { return new Concurrent; }
};

TEST(ProcessWideTable, RegistrationsFromManyThreadsWhileOthersLookUpAreAllKept) {
    using ConcurrentFactory = Gfc_Factory<Concurrent, unsigned>;
    constexpr unsigned kWriters = 4;
    constexpr unsigned kEach = 2000;
    std::atomic<bool> writing{true};
    std::vector<std::thread> threads;
    for (unsigned writer = 0; writer < kWriters; ++writer)
        threads.emplace_back([writer] {
            for (unsigned i = 0; i < kEach; ++i) {
                const unsigned id = writer * kEach + i + 1;
                ConcurrentFactory::Register(id, new Concurrent);
            }
        });
    for (int reader = 0; reader < 4; ++reader)
        threads.emplace_back([&] {
            for (unsigned id = 1; writing.load(); id = id % (kWriters * kEach) + 1)
                std::unique_ptr<Concurrent>(ConcurrentFactory::Find(id, true));
        });
    for (unsigned writer = 0; writer < kWriters; ++writer) threads[writer].join();
    writing = false;
    for (std::size_t i = kWriters; i < threads.size(); ++i) threads[i].join();

    ASSERT_EQ(static_cast<int>(kWriters * kEach), ConcurrentFactory::GetCount());
    std::set<Concurrent*> prototypes;
    for (unsigned id = 1; id <= kWriters * kEach; ++id) {
        Concurrent* prototype = ConcurrentFactory::Find(id, false);
        ASSERT_NE(nullptr, prototype) << id;
        EXPECT_TRUE(prototypes.insert(prototype).second) << id;
    }
}
