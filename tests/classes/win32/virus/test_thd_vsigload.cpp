// The loader thread: it loads the filter on a thread of its own while the starter waits for
// its end, and a missing or damaged signature file is shown and leaves the filter unloaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/fil_test_folder.h"
#include "classes/win32/thd_vsigload.h"
#include "support/message_box_recorder.h"
#include "virus_test_support.h"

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
    }
}
