// What a signature-file load shows: its three phases in order, each with its range, and a
// cancel from the display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/transport/datapath/ftr_virus_load_progress.h"
#include "classes/transport/datapath/virus_scan_test_support.h"

using namespace kv_test;

namespace {

// Records what the tracker shows, one line per call of the display.
class RecordingDisplay : public Ftr_Virus_Load_Display {
public:
    std::vector<std::string> shown;
    int cancelAtPump = -1;  // the pump (0-based) that reports a cancel
    int pumps = 0;

    void SetRange(unsigned long lower, unsigned long upper) override {
        shown.push_back("range " + std::to_string(lower) + " " + std::to_string(upper));
    }
    void SetItem(const CString& text) override { shown.push_back(std::string("item ") + static_cast<LPCTSTR>(text)); }
    void SetPosition(unsigned long position) override { shown.push_back("at " + std::to_string(position)); }
    bool PumpMessages() override { return pumps++ == cancelAtPump; }
};

std::string SignatureContent() {
    Ftr_Virus_Scan scan;
    AddHandMadeSignatures(scan);
    scan.Build();
    return StoredScan(scan);
}

bool LoadShowing(const std::string& content, Ftr_Virus_Load_Progress& progress) {
    Ftr_Virus_Scan scan;
    scan.SetProgress([&](unsigned long done, unsigned long total) { return progress(done, total); });
    return ReadScan(scan, content);
}

}  // namespace

TEST(FtrVirusLoadProgress, ALoadShowsItsThreePhasesInOrder) {
    RecordingDisplay display;
    Ftr_Virus_Load_Progress progress(&display);
    progress.Start();
    ASSERT_TRUE(LoadShowing(SignatureContent(), progress));
    const std::vector<std::string> expected = {
        "range 0 3", "item Loading Virus Information", "at 0", "at 3",
        "range 0 2", "item Loading Virus Heuristics", "at 0", "at 2",
        // The automaton is under 5,000 states: a range of nothing is shown as one step.
        "range 0 1", "item Loading Virus Signatures", "at 0", "at 0",
    };
    EXPECT_EQ(expected, display.shown);
    EXPECT_EQ(Ftr_Virus_Load_Progress::kPhaseCount - 1, progress.GetPhase());

    // The next load starts at the first phase again.
    display.shown.clear();
    progress.Start();
    ASSERT_TRUE(LoadShowing(SignatureContent(), progress));
    ASSERT_GE(display.shown.size(), 2u);
    EXPECT_EQ("item Loading Virus Information", display.shown[1]);
}

TEST(FtrVirusLoadProgress, ACancelFromTheDisplayStopsTheLoadAndGoesBackToTheFirstPhase) {
    RecordingDisplay display;
    display.cancelAtPump = 3;  // at the end of the second phase
    Ftr_Virus_Load_Progress progress(&display);
    progress.Start();
    EXPECT_FALSE(LoadShowing(SignatureContent(), progress));
    EXPECT_EQ(0, progress.GetPhase());
    EXPECT_EQ("item Loading Virus Heuristics", display.shown[5]);
    EXPECT_EQ("at 2", display.shown.back());
}
