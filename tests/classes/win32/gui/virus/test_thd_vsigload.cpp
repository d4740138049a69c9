// The loader thread: it loads the filter on a thread of its own while the starter waits for
// its end, showing its progress dialog when the load outlasts the dialog's delay; a missing
// or damaged signature file, or a cancelled load, is shown and leaves the filter unloaded.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "classes/fil_test_folder.h"
#include "classes/win32/gui/base/gui_progress_dialog_ids.h"
#include "classes/win32/gui/virus/thd_vsigload.h"
#include "support/message_box_recorder.h"
#include "support/message_pump.h"
#include "virus_test_support.h"
#include <afx_window_handles.h>

using namespace kv_test;

namespace {

// Shows the load's progress on the loader thread; read after the thread has ended.
class RecordingDisplay : public Ftr_Virus_Load_Display {
public:
    std::vector<std::string> items;
    DWORD thread = 0;

    void SetRange(unsigned long, unsigned long) override {}
    void SetItem(const CString& text) override {
        items.push_back(static_cast<LPCTSTR>(text));
        thread = GetCurrentThreadId();
    }
    void SetPosition(unsigned long) override {}
    bool PumpMessages() override { return false; }
};

// Starts the loader on the file and waits for its end.
void LoadOnThread(Ftr_Virus_Filter& filter, const CString& path, Ftr_Virus_Load_Display* display = nullptr) {
    Thd_VSigLoad loader(&filter, nullptr);
    loader.SetSignatureFile(path);
    loader.SetDisplay(display);
    ASSERT_TRUE(loader.CreateThreadUnderCaller());
    EXPECT_EQ(Thd_Base::Thd_Wait_Ended, loader.WaitForDeath(10000));
}

// Longer than any test runs: the dialog must stay hidden.
constexpr UINT kNeverMs = 600000;

std::string DialogText(HWND dialog, int id) {
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// What the progress dialog showed at one step of the load.
struct Seen {
    bool visible;
    std::string item;
    std::string status;
    bool operator==(const Seen& other) const {
        return visible == other.visible && item == other.item && status == other.status;
    }
};

std::ostream& operator<<(std::ostream& os, const Seen& seen) {
    return os << (seen.visible ? "shown" : "hidden") << " [" << seen.item << "] [" << seen.status << "]";
}

// A window of the test's thread that owns the loader's dialog. The test thread keeps
// dispatching its messages while it waits, as the dialog may talk to its owner.
class OwnerWindow {
public:
    OwnerWindow()
        : m_hWnd(::CreateWindowExA(0, "STATIC", "Owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr)) {}
    ~OwnerWindow() { ::DestroyWindow(m_hWnd); }
    HWND get() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// Runs the loader with its progress dialog, calling step (on the loader thread) at every
// progress step, and waits for its end while dispatching the test thread's messages.
void LoadWithDialog(Ftr_Virus_Filter& filter, const CString& path, HWND owner, UINT delayMs,
                    Thd_VSigLoad::StepHook step) {
    Thd_VSigLoad loader(&filter, owner);
    loader.SetSignatureFile(path);
    loader.SetShowDelay(delayMs);
    loader.SetStepHook(std::move(step));
    ASSERT_TRUE(loader.CreateThreadUnderCaller());
    const HANDLE thread = loader.m_hThread;
    EXPECT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }));
    EXPECT_EQ(Thd_Base::Thd_Wait_Ended, loader.WaitForDeath(10000));
}

}  // namespace

TEST(ThdVSigLoad, LoadsTheFilterOnItsOwnThreadShowingEachPhase) {
    InstallMessageBoxRecorder();
    Ftr_Virus_Filter filter;
    RecordingDisplay display;
    ASSERT_NO_FATAL_FAILURE(LoadOnThread(filter, ShippedSignatureFile(), &display));
    EXPECT_EQ(1, filter.GetLoadResult());
    EXPECT_EQ("EICAR-Test-File", PushThrough(filter, EicarText(), 7));
    const std::vector<std::string> phases = {"Loading Virus Information", "Loading Virus Heuristics",
                                             "Loading Virus Signatures"};
    EXPECT_EQ(phases, display.items);
    EXPECT_NE(GetCurrentThreadId(), display.thread);
    EXPECT_TRUE(TakeRecordedBoxes().empty());
}

TEST(ThdVSigLoad, AMissingOrDamagedFileIsShownAndLeavesTheFilterUnloaded) {
    TestFolder folder;
    folder.WriteFile("damaged.dat", "not a signature file");
    struct Case {
        CString path;
        std::string box;
    } cases[] = {
        {folder / "CORVAL.DAT",
         std::string("Kestravon cannot find the Virus Signature file, ") + static_cast<LPCTSTR>(folder / "CORVAL.DAT") + "."},
        {folder / "damaged.dat", std::string("The Virus Signature file ") + static_cast<LPCTSTR>(folder / "damaged.dat") +
                                     " is damaged (the compressed data are damaged); received files are not scanned for viruses."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        InstallMessageBoxRecorder();
        Ftr_Virus_Filter filter;
        ASSERT_NO_FATAL_FAILURE(LoadOnThread(filter, c.path));
        EXPECT_EQ(0, filter.GetLoadResult());
        const std::vector<RecordedBox> boxes = TakeRecordedBoxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.box, boxes[0].text);

        // A loader that does not tell keeps the same text for its caller, and shows no box.
        Ftr_Virus_Filter quietFilter;
        Thd_VSigLoad quiet(&quietFilter, nullptr);
        quiet.SetSignatureFile(c.path);
        quiet.SetTellsProblem(false);
        ASSERT_TRUE(quiet.CreateThreadUnderCaller());
        EXPECT_EQ(Thd_Base::Thd_Wait_Ended, quiet.WaitForDeath(10000));
        EXPECT_EQ(0, quietFilter.GetLoadResult());
        EXPECT_EQ(c.box, std::string(quiet.GetProblem()));
        EXPECT_TRUE(TakeRecordedBoxes().empty());
    }
}

TEST(ThdVSigLoad, ASlowLoadShowsItsOwnedDialogWithEachPhaseAndLeavesTheFilterLoaded) {
    InstallMessageBoxRecorder();
    OwnerWindow owner;
    Ftr_Virus_Filter filter;
    HWND dialog = nullptr;
    HWND dialogOwner = nullptr;
    HICON icon = nullptr;
    std::string title;
    std::vector<Seen> seen;
    // The load is slowed at its first step until the dialog's delay has passed and it shows.
    ASSERT_NO_FATAL_FAILURE(LoadWithDialog(filter, ShippedSignatureFile(), owner.get(), 20, [&](HWND window) {
        if (!dialog) {
            dialog = window;
            dialogOwner = KvGetWindow(window, GW_OWNER);
            icon = reinterpret_cast<HICON>(::SendDlgItemMessageA(window, IDC_PROGRESS_ICON, STM_GETICON, 0, 0));
            char text[128] = "";
            ::GetWindowTextA(window, text, sizeof(text));
            title = text;
            PumpUntil([&] { return ::IsWindowVisible(window) != FALSE; });
        }
        const Seen now = {::IsWindowVisible(window) != FALSE, DialogText(window, IDC_PROGRESS_ITEM),
                          DialogText(window, IDC_PROGRESS_STATUS)};
        if (seen.empty() || !(seen.back() == now)) seen.push_back(now);
    }));
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(owner.get(), dialogOwner);
    EXPECT_EQ("Arming Corvalline Virus Filtering", title);
    EXPECT_NE(nullptr, icon);
    // Each phase from its start to its end; the automaton is too small for steps of its own.
    const std::vector<Seen> expected = {
        {true, "Loading Virus Information", "0 %"}, {true, "Loading Virus Information", "100 %"},
        {true, "Loading Virus Heuristics", "0 %"},  {true, "Loading Virus Heuristics", "100 %"},
        {true, "Loading Virus Signatures", "0 %"},
    };
    EXPECT_EQ(expected, seen);
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_EQ(1, filter.GetLoadResult());
    EXPECT_EQ("EICAR-Test-File", PushThrough(filter, EicarText(), 1));
    EXPECT_TRUE(TakeRecordedBoxes().empty());
}

TEST(ThdVSigLoad, AShortLoadNeverShowsItsDialog) {
    InstallMessageBoxRecorder();
    Ftr_Virus_Filter filter;
    int steps = 0;
    bool everShown = false;
    ASSERT_NO_FATAL_FAILURE(LoadWithDialog(filter, ShippedSignatureFile(), nullptr, kNeverMs, [&](HWND window) {
        ++steps;
        everShown = everShown || !window || ::IsWindowVisible(window);
    }));
    EXPECT_GT(steps, 0);
    EXPECT_FALSE(everShown);
    EXPECT_EQ(1, filter.GetLoadResult());
}

TEST(ThdVSigLoad, CancelStopsTheLoadAtItsNextStepAndLeavesTheFilterEmpty) {
    InstallMessageBoxRecorder();
    OwnerWindow owner;
    Ftr_Virus_Filter filter;
    int steps = 0;
    ASSERT_NO_FATAL_FAILURE(LoadWithDialog(filter, ShippedSignatureFile(), owner.get(), 0, [&](HWND window) {
        if (++steps == 1)
            ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(window, IDCANCEL)));
    }));
    // The step after the click was the last: its progress call answered the cancel.
    EXPECT_EQ(2, steps);
    EXPECT_EQ(0, filter.GetLoadResult());
    EXPECT_EQ("", PushThrough(filter, EicarText(), 4096));
    const std::vector<RecordedBox> boxes = TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(std::string("Loading the Virus Signature file ") + static_cast<LPCTSTR>(ShippedSignatureFile()) +
                  " was cancelled; received files are not scanned for viruses.",
              boxes[0].text);
}
