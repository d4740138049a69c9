// The command processor of a routing window: which messages it answers for registered command
// objects, what it asks and runs on a fresh copy, and commands that run on a thread of their
// own in the family of the window's thread (named after their thread class, stopped with the
// family, failures shown and not logged).
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "classes/base/exc_application.h"
#include "classes/base/exc_runtime.h"
#include "classes/gfc_test_support.h"
#include "classes/gui/gui_command.h"
#include "classes/win32/gui/base/gfc_command_processor.h"
#include "classes/win32/base/thd_command.h"
#include "classes/win32/base/thd_gui.h"
#include "thread_test_util.h"

using kv_test::CapturedLog;
using kv_test::g_journal;
using kv_test::kPatienceMs;
using kv_test::TakeRecordedBoxes;
using kv_test::Text;

namespace {

using Names = std::vector<std::string>;
using CommandProcessor = kv_test::ThreadTest;

// Ids registered by these tests only (the tables are process-wide and keep their entries).
enum : UINT {
    ID_PLAIN = 52001,
    ID_DISABLED,
    ID_WINDOW,
    ID_REFUSING,
    ID_BOTH,
    ID_THREADED,
    ID_THREADED_WINDOW,
    ID_THREADED_FAILING,
    ID_GAP_PROBE,
    ID_UNKNOWN,
};

std::atomic<int> g_liveCommands{0};

// A command that journals what it is asked and where it runs.
template <class Base>
class Journaled : public Base {
public:
    Journaled(const char* name, bool threaded, bool enabled) : Base(threaded), name(name), enabled(enabled) {
        ++g_liveCommands;
    }
    Journaled(const Journaled& other)
        : Base(other), name(other.name), enabled(other.enabled), fails(other.fails), waitForStop(other.waitForStop) {
        ++g_liveCommands;
    }
    ~Journaled() override { --g_liveCommands; }

    // The tables keep a copy made without contents: these commands have none, only their
    // settings, so both kinds of copy are alike.
    Base* clone(bool) const override { return new Journaled(*this); }
    bool isEnabled(CCmdUI* ui) override {
        g_journal.Add(std::string("enabled? ") + name + (ui ? " with ui" : ""));
        if (ui) ui->Enable(enabled);
        return enabled;
    }
    void execute() override {
        g_journal.Add(std::string("execute ") + name + " on " + Text(Thd_Base::GetCurrentThreadName()));
        if (fails) EXC_THROW(new Exc_Application("Nothing to send"));
        // A threaded command waits until it is asked to stop (or for the patience).
        if (this->isThreaded() && waitForStop) ::WaitForSingleObject(stop, kPatienceMs);
    }
    void onStop() override {
        g_journal.Add(std::string("stop ") + name);
        stop.SetEvent();
    }

    const char* name;
    bool enabled;
    bool fails = false;
    bool waitForStop = false;
    Osc_Event stop{FALSE, TRUE};
};

class Journaled_Window_Command : public Journaled<Gui_Window_Command> {
public:
    using Journaled::Journaled;
    Gui_Window_Command* clone(bool) const override { return new Journaled_Window_Command(*this); }
    bool setWindow(CWnd* window) override {
        g_journal.Add(std::string("window for ") + name + (window ? "" : " (none)"));
        if (refuses) return false;
        return Journaled::setWindow(window);
    }
    void execute() override {
        if (!getWindow()) g_journal.Add("no window");
        Journaled::execute();
    }
    bool refuses = false;
};

// A threaded command whose thread's own copy, when its thread deletes it, holds that thread
// there until the test has stopped it: the moment between the command's end and the thread's
// leaving the registry.
class Gap_Probe_Command : public Gui_Command {
public:
    Gap_Probe_Command() : Gui_Command(true) {}
    Gap_Probe_Command(const Gap_Probe_Command& other) : Gui_Command(other) {}
    ~Gap_Probe_Command() override {
        if (Text(Thd_Base::GetCurrentThreadName()) != "class Thd_Command<Gui_Command>") return;
        ::SetEvent(deleted.m_hObject);
        ::WaitForSingleObject(stopped.m_hObject, kPatienceMs);
    }
    Gui_Command* clone(bool) const override { return new Gap_Probe_Command(*this); }
    void execute() override {}
    void onStop() override { g_journal.Add("stop gap probe"); }

    static inline Osc_Event deleted{FALSE, TRUE};
    static inline Osc_Event stopped{FALSE, TRUE};
};

void RegisterOnce() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Gui_Command_Table::Register(ID_PLAIN, new Journaled<Gui_Command>("plain", false, true));
    Gui_Command_Table::Register(ID_DISABLED, new Journaled<Gui_Command>("disabled", false, false));
    Gui_Window_Command_Table::Register(ID_WINDOW, new Journaled_Window_Command("window", false, true));
    auto* refusing = new Journaled_Window_Command("refusing", false, true);
    refusing->refuses = true;
    Gui_Window_Command_Table::Register(ID_REFUSING, refusing);
    Gui_Command_Table::Register(ID_BOTH, new Journaled<Gui_Command>("both plain", false, true));
    Gui_Window_Command_Table::Register(ID_BOTH, new Journaled_Window_Command("both window", false, true));
    auto* threaded = new Journaled<Gui_Command>("threaded", true, true);
    threaded->waitForStop = true;
    Gui_Command_Table::Register(ID_THREADED, threaded);
    Gui_Window_Command_Table::Register(ID_THREADED_WINDOW, new Journaled_Window_Command("threaded window", true, true));
    auto* failing = new Journaled<Gui_Command>("failing", true, true);
    failing->fails = true;
    Gui_Command_Table::Register(ID_THREADED_FAILING, failing);
    Gui_Command_Table::Register(ID_GAP_PROBE, new Gap_Probe_Command);
}

// Remembers the state a command gave its item.
class UiProbe : public CCmdUI {
public:
    int enabled = -1;
    void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
};

// A window that offers every command to its processor before its own routing.
class Routing_Window : public CWnd {
public:
    Gfc_Command_Message_Processor processor;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        processor.SetWindow(this);
        if (processor.ProcessCmdMsg(nID, nCode, pExtra)) return TRUE;
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// A user-interface thread whose main window routes commands through a processor.
class Window_Thread : public Thd_GUI {
public:
    Routing_Window window;
    Window_Thread() {
        m_bAutoDelete = FALSE;
        SetName("Entry");
    }
    BOOL InitInstance() override {
        if (!window.CreateEx(0, nullptr, "entry", WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), nullptr, 0))
            return FALSE;
        m_pMainWnd = &window;
        return Thd_GUI::InitInstance();
    }
};

bool JournalHas(const std::string& entry, Names& seen) {
    for (const std::string& e : g_journal.Take()) seen.push_back(e);
    return std::find(seen.begin(), seen.end(), entry) != seen.end();
}

}  // namespace

TEST_F(CommandProcessor, AnswersForRegisteredCommandsOnAFreshCopy) {
    RegisterOnce();
    const int prototypes = g_liveCommands;
    Routing_Window window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), nullptr, 0));
    struct Case {
        const char* name;
        UINT id;
        int code;
        bool withUi;
        bool handled;
        int uiEnabled;
        Names journal;
    };
    const int kUpdate = static_cast<int>(CN_UPDATE_COMMAND_UI);
    const Case cases[] = {
        {"a command runs at once", ID_PLAIN, CN_COMMAND, false, true, -1,
         {"enabled? plain", "execute plain on Main Thread"}},
        {"a disabled one does not run", ID_DISABLED, CN_COMMAND, false, true, -1, {"enabled? disabled"}},
        {"its item shows its state", ID_DISABLED, kUpdate, true, true, 0, {"enabled? disabled with ui"}},
        {"the framework asks for a handler", ID_PLAIN, CN_COMMAND, true, true, 1, {"enabled? plain with ui"}},
        {"a window command gets the window", ID_WINDOW, CN_COMMAND, false, true, -1,
         {"window for window", "enabled? window", "execute window on Main Thread"}},
        {"a refused window routes on", ID_REFUSING, CN_COMMAND, false, false, -1, {"window for refusing"}},
        {"the plain table comes first", ID_BOTH, CN_COMMAND, false, true, -1,
         {"enabled? both plain", "execute both plain on Main Thread"}},
        {"a notification is not a command", ID_PLAIN, static_cast<int>(MAKELONG(EN_CHANGE, WM_COMMAND)), false, false,
         -1, {}},
        {"an id nobody registered", ID_UNKNOWN, CN_COMMAND, false, false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiProbe ui;
        window.processor.SetWindow(&window);
        EXPECT_EQ(c.handled, window.processor.ProcessCmdMsg(c.id, c.code, c.withUi ? &ui : nullptr));
        EXPECT_EQ(c.uiEnabled, ui.enabled);
        EXPECT_EQ(c.journal, g_journal.Take());
        EXPECT_EQ(prototypes, g_liveCommands);  // every copy was deleted
    }
    // The same through the window's routing: a menu command is asked for its state first.
    ASSERT_TRUE(window.SendMessage(WM_COMMAND, ID_PLAIN, 0));
    EXPECT_EQ((Names{"enabled? plain with ui", "enabled? plain", "execute plain on Main Thread"}), g_journal.Take());
    window.DestroyWindow();
}

TEST_F(CommandProcessor, AThreadedCommandRunsInTheWindowThreadsFamilyUntilItsEnd) {
    RegisterOnce();
    Window_Thread entry;
    ASSERT_TRUE(entry.CreateThread(true));
    ASSERT_TRUE(::PostMessageA(entry.window.m_hWnd, WM_COMMAND, ID_THREADED, 0));
    ASSERT_TRUE(::PostMessageA(entry.window.m_hWnd, WM_COMMAND, ID_THREADED_WINDOW, 0));
    Names seen;
    ASSERT_TRUE(
        kv_test::WaitUntil([&] { return JournalHas("execute threaded on class Thd_Command<Gui_Command>", seen); }));
    ASSERT_TRUE(kv_test::WaitUntil([&] {
        return JournalHas("execute threaded window on class Thd_Command<Gui_Window_Command>", seen);
    }));
    // The window command's own copy kept the window.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "no window"), seen.end());
    // The window's thread and the command's, still running.
    ASSERT_TRUE(kv_test::WaitUntil([] { return Thd_Manager::Instance().GetCount() == 2; }));
    EXPECT_EQ(&entry, Thd_Manager::Instance().FindByName("class Thd_Command<Gui_Command>")->GetTopLevelThread());

    // The end of the window's thread stops the command, which then ends.
    entry.Stop();
    EXPECT_TRUE(Thd_Manager::Instance().WaitUntilNoneLeft(kPatienceMs));
    ASSERT_EQ(Thd_Base::Thd_Wait_Ended, entry.WaitForDeath(kPatienceMs));
    EXPECT_TRUE(JournalHas("stop threaded", seen));
    EXPECT_TRUE(TakeRecordedBoxes().empty());
}

TEST_F(CommandProcessor, AThreadedCommandsFailureIsShownNotLogged) {
    RegisterOnce();
    CapturedLog log;
    Window_Thread entry;
    ASSERT_TRUE(entry.CreateThread(true));
    ASSERT_TRUE(::PostMessageA(entry.window.m_hWnd, WM_COMMAND, ID_THREADED_FAILING, 0));
    std::vector<kv_test::RecordedBox> boxes;
    ASSERT_TRUE(kv_test::WaitUntil([&] {
        for (auto& box : TakeRecordedBoxes()) boxes.push_back(box);
        return !boxes.empty() && Thd_Manager::Instance().GetCount() == 1;
    }));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Nothing to send", boxes[0].text);
    EXPECT_EQ(0u, boxes[0].type);
    entry.Stop();
    ASSERT_EQ(Thd_Base::Thd_Wait_Ended, entry.WaitForDeath(kPatienceMs));
    EXPECT_EQ("", log.Text());
}

TEST_F(CommandProcessor, AStopAfterTheThreadDeletedItsCommandDoesNothing) {
    RegisterOnce();
    Gap_Probe_Command::deleted.ResetEvent();
    Gap_Probe_Command::stopped.ResetEvent();
    Window_Thread entry;
    ASSERT_TRUE(entry.CreateThread(true));
    ASSERT_TRUE(::PostMessageA(entry.window.m_hWnd, WM_COMMAND, ID_GAP_PROBE, 0));
    ASSERT_TRUE(kv_test::WaitSignalled(Gap_Probe_Command::deleted.m_hObject));
    // The command thread has deleted its command and is still registered: a family stop
    // would reach it now.
    Thd_Base* commandThread = Thd_Manager::Instance().FindByName("class Thd_Command<Gui_Command>");
    ASSERT_NE(nullptr, commandThread);
    EXPECT_NO_THROW(commandThread->Stop());
    Gap_Probe_Command::stopped.SetEvent();
    EXPECT_TRUE(kv_test::WaitUntil([] { return Thd_Manager::Instance().GetCount() == 1; }));
    EXPECT_EQ(Names{}, g_journal.Take());

    entry.Stop();
    ASSERT_EQ(Thd_Base::Thd_Wait_Ended, entry.WaitForDeath(kPatienceMs));
    EXPECT_TRUE(TakeRecordedBoxes().empty());
}

TEST_F(CommandProcessor, StopWithoutACommandDoesNothing) {
    // As between the command thread's ExitInstance and its leaving the registry, when the
    // family's stop may still reach it.
    Thd_Command<Gui_Command> thread;
    EXPECT_NO_THROW(thread.Stop());
    auto* running = new Journaled<Gui_Command>("never started", true, true);
    std::unique_ptr<Gui_Command> prototype(running);
    // A thread object the system refused: the caller deletes it, with its copy of the command.
    const int before = g_liveCommands;
    {
        Thd_Command<Gui_Command> refused;
        // Starting from a thread that is not one of the framework's is refused before any
        // thread exists.
        EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Cast>([&] { refused.StartCommand(*prototype); }));
        EXPECT_EQ(before + 1, g_liveCommands);
        EXPECT_NO_THROW(refused.Stop());
        EXPECT_EQ((Names{"stop never started"}), g_journal.Take());
    }
    EXPECT_EQ(before, g_liveCommands);
}
