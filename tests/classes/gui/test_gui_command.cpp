// Command objects that work on records: when a contained command is enabled for a selection
// or a single record, how it runs over them, what a copy keeps, and the typed variants for a
// record class and a window class. Also the framework's command-line base class.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/records/frmcont.h"
#include "classes/gui/gfc_commandline_info.h"
#include "classes/gui/gui_contained_command.h"
#include "frm_test_records.h"
#include "gfc_test_support.h"

using kv_test::Test_Record;
using kv_test::ThrowsOwn;

namespace {

using Table = Frm_Container<Test_Record>;
using Names = std::vector<std::string>;

// Records what the command was asked and did; records whose value is negative are not
// enabled, records whose value is 13 fail.
class Journaled_Command : public Gui_Contained_Command_T<Test_Record> {
public:
    explicit Journaled_Command(bool allowsMultiple = true) : Gui_Contained_Command_T(false, allowsMultiple) {}

    Gui_Contained_Command* clone(bool withContents) const override {
        return withContents ? new Journaled_Command(*this) : new Journaled_Command;
    }
    bool executeOn(Test_Record* record) override {
        journal.push_back("execute " + std::string(record->name));
        return record->value != 13;
    }
    bool isEnabledFor(Test_Record* record, CCmdUI*) override {
        journal.push_back("asked " + std::string(record->name));
        return record->value >= 0;
    }
    void beginExecute() override { journal.push_back("begin"); }
    void endExecute(bool allSucceeded) override { journal.push_back(allSucceeded ? "end ok" : "end failed"); }
    void noSelection(CCmdUI*) override { journal.push_back("no selection"); }

    Names journal;
};

// Remembers whether a command enabled or disabled its item.
class UiProbe : public CCmdUI {
public:
    int enabled = -1;
    void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
};

void Fill(Table& table, const std::vector<std::pair<const char*, int>>& records) {
    for (const auto& r : records) {
        Test_Record record(r.first, r.second);
        table.Insert(&record);
    }
}

// A table whose destruction is seen.
struct Counted_Table : Table {
    explicit Counted_Table(int* destroyed) : Table(Frm_Storage_Memory), destroyed(destroyed) {}
    ~Counted_Table() override { ++*destroyed; }
    int* destroyed;
};

}  // namespace

TEST(ContainedCommand, EnabledForTheSelectionItCanHandle) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> selection;  // empty: see single
        bool single;          // a single item instead of an iterator
        bool allowsMultiple;
        bool enabled;
        int uiEnabled;        // -1: the command did not touch the item
        Names journal;
    };
    const Case cases[] = {
        {"nothing selected", {}, false, true, false, 0, {"no selection"}},
        {"two rows, one allowed", {{"A", 1}, {"B", 2}}, false, false, false, 0, {}},
        {"two rows, several allowed", {{"A", 1}, {"B", 2}}, false, true, true, -1, {"asked A", "asked B"}},
        {"the first refused stops asking", {{"A", -1}, {"B", 2}}, false, true, false, -1, {"asked A"}},
        {"one row", {{"A", 5}}, false, false, true, -1, {"asked A"}},
        {"a single item", {}, true, false, true, -1, {"asked S"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table(Frm_Storage_Memory);
        Fill(table, c.selection);
        std::unique_ptr<Frm_Iterator_Base> iterator(table.CreateIterator());
        Test_Record single("S", 1);
        Journaled_Command command(c.allowsMultiple);
        if (c.single)
            command.setItem(&single);
        else if (!c.selection.empty())
            command.setIterator(iterator.get());
        UiProbe ui;
        EXPECT_EQ(c.enabled, command.isEnabled(&ui));
        EXPECT_EQ(c.uiEnabled, ui.enabled);
        EXPECT_EQ(c.journal, command.journal);
        // Asked without an item to show the state on, the answer is the same.
        command.journal.clear();
        EXPECT_EQ(c.enabled, command.isEnabled(nullptr));
    }
}

TEST(ContainedCommand, RunsOverTheSelectionUntilARecordFails) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> selection;
        bool single;
        Names journal;
    };
    const Case cases[] = {
        {"all succeed", {{"A", 1}, {"B", 2}, {"C", 3}},
         false, {"begin", "execute A", "execute B", "execute C", "end ok"}},
        {"stops at the failing one", {{"A", 1}, {"B", 13}, {"C", 3}},
         false, {"begin", "execute A", "execute B", "end failed"}},
        {"a single item", {}, true, {"begin", "execute S", "end ok"}},
        {"no record at all", {}, false, {"begin", "end failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table(Frm_Storage_Memory);
        Fill(table, c.selection);
        std::unique_ptr<Frm_Iterator_Base> iterator(table.CreateIterator());
        Test_Record single("S", 1);
        Journaled_Command command;
        if (c.single)
            command.setItem(&single);
        else if (!c.selection.empty())
            command.setIterator(iterator.get());
        command.execute();
        EXPECT_EQ(c.journal, command.journal);
    }
}

TEST(ContainedCommand, ACopyWorksOnTheSameRecordsWithoutTheTable) {
    int destroyed = 0;
    {
        auto* table = new Counted_Table(&destroyed);
        Fill(*table, {{"A", 1}});
        std::unique_ptr<Frm_Iterator_Base> iterator(table->CreateIterator());
        Journaled_Command command;
        command.setContainer(table, true);
        command.setIterator(iterator.get());
        EXPECT_EQ(table, command.getContainer());  // its own table is kept

        std::unique_ptr<Gui_Contained_Command> copy(command.clone(true));
        EXPECT_EQ(nullptr, copy->getContainer());
        EXPECT_FALSE(copy->ownsContainer());
        EXPECT_EQ(iterator.get(), copy->getIterator());
        EXPECT_TRUE(copy->isEnabled(nullptr));
        copy.reset();
        EXPECT_EQ(0, destroyed);  // the copy deleted no table
        EXPECT_TRUE(command.ownsContainer());
    }
    EXPECT_EQ(1, destroyed);  // the command that owns it did
}

TEST(ContainedCommand, AnIteratorLendsItsTableToACommandWithoutOne) {
    Table table(Frm_Storage_Memory);
    std::unique_ptr<Frm_Iterator_Base> iterator(table.CreateIterator());
    Journaled_Command command;
    command.setIterator(iterator.get());
    EXPECT_EQ(&table, command.getContainer());
    EXPECT_FALSE(command.ownsContainer());
    // A table set later replaces it; an owned one set before is deleted on replacement.
    int destroyed = 0;
    command.setContainer(new Counted_Table(&destroyed), true);
    command.setContainer(&table, false);
    EXPECT_EQ(1, destroyed);
}

TEST(ContainedCommand, ARecordOfAnotherClassFails) {
    kv_test::Unrelated_Record stranger;
    Journaled_Command command;
    command.setItem(&stranger);
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Data>([&] { command.isEnabled(nullptr); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Data>([&] { command.execute(); }));
}

namespace {

class Bar_Window : public CWnd {};

class Bar_Command : public Gui_Window_Command_Template<Bar_Window> {
public:
    Gui_Window_Command* clone(bool withContents) const override {
        return withContents ? new Bar_Command(*this) : new Bar_Command;
    }
    void execute(Bar_Window* window) override { ranOn = window; }
    Bar_Window* ranOn = nullptr;
};

}  // namespace

TEST(WindowCommandTemplate, TakesOnlyWindowsOfItsClass) {
    Bar_Window bar;
    CWnd other;
    Bar_Command bar_command;
    Gui_Window_Command& command = bar_command;  // as the command processor sees it
    EXPECT_FALSE(command.setWindow(&other));
    EXPECT_FALSE(command.setWindow(nullptr));
    // Run without a window of its class, it fails as the system's bad-data failure.
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Data>([&] { command.execute(); }, [](Exc_Bad_Data& e) {
        std::ostringstream record;
        e.WriteTo(record);
        EXPECT_NE(std::string::npos, record.str().find("Unable to dynamically cast the window.")) << record.str();
    }));
    EXPECT_TRUE(command.setWindow(&bar));
    std::unique_ptr<Gui_Window_Command> copy(command.clone(true));
    copy->execute();
    EXPECT_EQ(&bar, static_cast<Bar_Command*>(copy.get())->ranOn);
}

TEST(CommandLineInfo, PassesEveryItemToTheFramework) {
    Gfc_CommandLine_Info info;
    info.ParseParam("Embedding", TRUE, FALSE);
    info.ParseParam("C:\\a.kvl", FALSE, TRUE);
    EXPECT_EQ(CCommandLineInfo::FileOpen, info.m_nShellCommand);
    EXPECT_STREQ("C:\\a.kvl", info.m_strFileName);
    EXPECT_TRUE(info.m_bRunEmbedded);
    EXPECT_FALSE(info.m_bShowSplash);
}
