// The file-receive task fed by hand in this process: the test plays the sender, handing the
// task the requests a sender sends. What its progress display is told (the window shown before
// the first file, the local path, the figures), and what becomes of files received while the
// virus filter is asked for: scanned when its signatures load; received unscanned, logged so,
// and the user told once per call when they do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/transport/transfer/request_fileexchange_file.h"
#include "classes/transport/transfer/request_fileexchange_status.h"
#include "fil_test_folder.h"
#include "fileexchange/deploy_filercv.h"
#include "fileexchange/fileexchange_program_opener.h"
#include "fileexchange/fileexchange_registration.h"
#include "fileexchange/fileexchange_unscanned_notice.h"
#include "fileexchange/fileexchange_virus_cache.h"
#include "fileexchange_test_ends.h"
#include "registration/kv_registration.h"
#include "support/wait.h"
#include "xfr_test_files.h"

using namespace kv_test;

namespace {

constexpr char kScanEntry[] = "Scan Peer";

// What the receive's display was told, shared with the test (the task deletes the display).
struct Receive_Shown {
    std::mutex lock;
    std::vector<std::string> calls;  // "show", "local <path>", "progress <file done>/<size> <batch done>/<batch>", "filter on|off"
    void Add(const std::string& call) {
        std::lock_guard<std::mutex> hold(lock);
        calls.push_back(call);
    }
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> hold(lock);
        return calls;
    }
};

class Receive_Recording_Display : public FileExchange_Display_Base {
public:
    explicit Receive_Recording_Display(std::shared_ptr<Receive_Shown> shown) : m_shown(std::move(shown)) {}
    void ShowDisplay(bool show) override {
        if (show) m_shown->Add("show");
    }
    void SetLocalName(const CString& path) override {
        if (!path.IsEmpty()) m_shown->Add("local " + std::string(path));
    }
    void SetProgress(bool, const Gfc_uInt64& fileMoved, const Gfc_uInt64& fileSkipped, const Gfc_uInt64& fileSize,
                     const Gfc_uInt64& earlierMoved, const Gfc_uInt64& earlierSkipped,
                     const Gfc_uInt64& batchSize) override {
        const unsigned long long fileDone = fileMoved.GetValue() + fileSkipped.GetValue();
        const unsigned long long batchDone = earlierMoved.GetValue() + earlierSkipped.GetValue() + fileDone;
        m_shown->Add("progress " + std::to_string(fileDone) + "/" + std::to_string(fileSize.GetValue()) + " " +
                     std::to_string(batchDone) + "/" + std::to_string(batchSize.GetValue()));
    }
    void SetFlag1(bool on) override { m_shown->Add(on ? "filter on" : "filter off"); }

private:
    std::shared_ptr<Receive_Shown> m_shown;
};

// The notices of unscanned files the user was given: "entry: text".
std::mutex g_unscannedToldLock;
std::vector<std::string> g_unscannedTold;
void RecordUnscannedTold(const CString& entry, const CString& text) {
    std::lock_guard<std::mutex> hold(g_unscannedToldLock);
    g_unscannedTold.push_back(std::string(entry) + ": " + std::string(text));
}
std::vector<std::string> TakeUnscannedTold() {
    std::lock_guard<std::mutex> hold(g_unscannedToldLock);
    std::vector<std::string> told;
    told.swap(g_unscannedTold);
    return told;
}


const SYSTEMTIME kScanSentTime = LocalTime(2001, 3, 5, 10, 11, 12);

// One whole receive: the sender's start with the batch's totals, each file announced (small:
// no reply wanted) with its data in blocks of 1000 bytes and its end, then the sender's stop.
// A handler's failure ends the reading, as it ends the channel's reader.
void ReceiveOneBatch(Deploy_FileRcv& task, const std::vector<std::pair<std::string, std::string>>& files) {
    unsigned long long total = 0;
    for (const auto& file : files) total += file.second.size();
    try {
        task.OnStatus(Request_FileExchange_Status(Request_FileExchange_Status::Start, 0,
                                                  static_cast<int>(files.size()), Gfc_uInt64(total)));
        for (const auto& file : files) {
            Fil_File_Status status;
            status.m_created = status.m_modified = status.m_accessed = COleDateTime(kScanSentTime);
            status.m_size = file.second.size();
            status.m_fullName = file.first.c_str();
            Request_FileExchange_File announcement(status, false, false, 0);
            announcement.SetResumeFields(ReferenceCheck(file.second), file.second.size());
            task.OnFile(announcement);
            for (size_t at = 0; at < file.second.size(); at += 1000) {
                Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
                block.SetData(file.second.data() + at,
                              static_cast<int>(std::min<size_t>(1000, file.second.size() - at)));
                task.OnData(block);
            }
            task.OnData(Request_FileExchange_Data(3));
        }
        task.OnStatus(Request_FileExchange_Status(Request_FileExchange_Status::Stop, 3, 0, 0));
    } catch (CException* e) {
        e->Delete();
    }
}

class ReceiveTask : public ::testing::Test {
protected:
    void SetUp() override {
        // The deliveries log's events are made by their factory ids.
        static const bool registered = (Kv_RegisterProgramPrototypes(), true);
        (void)registered;
        SetFxRoot(m_root.Path() + "\\");
        // One data folder for the whole process (a process keeps the folder of each table it
        // opened), as the sending end has it.
        UseDataFolder(SendingDataFolder());
        ClearDataFiles();
        m_previousTeller = FileExchange_SetUnscannedTeller(&RecordUnscannedTold);
        TakeUnscannedTold();
        FileExchange_DropVirusCache();
    }
    void TearDown() override {
        FileExchange_SetUnscannedTeller(m_previousTeller);
        FileExchange_SetSignatureFile(CString());
        FileExchange_DropVirusCache();
        ClearDataFiles();
        SetFxRoot(CString());
    }

    Aps_Xfer_Settings Settings(bool scan) {
        Aps_Xfer_Settings settings(kScanEntry);
        settings.setName(kScanEntry);
        settings.m_receiveFolder = m_root / "in";
        settings.m_virusFilter = scan;
        return settings;
    }

    std::unique_ptr<Deploy_FileRcv> Task(bool scan, std::shared_ptr<Receive_Shown> shown,
                                         std::shared_ptr<Deploy_Sync::Call_Marks> marks) {
        std::unique_ptr<Deploy_FileRcv> task(new Deploy_FileRcv("Xfr-1", new Receive_Recording_Display(shown), Settings(scan)));
        task->SetCallMarks(std::move(marks));
        return task;
    }

    // The deliveries log once it holds count events.
    std::vector<Fx_Logged> LogOf(size_t count) {
        WaitUntil([&] { return ReadDeliveriesLog().size() >= count; });
        return ReadDeliveriesLog();
    }

    TestFolder m_root;
    FileExchange_Unscanned_Teller m_previousTeller = nullptr;
};

}  // namespace

TEST_F(ReceiveTask, ItsDisplayShowsBeforeTheFirstFileThenEachFilesPathAndFigures) {
    auto shown = std::make_shared<Receive_Shown>();
    {
        auto task = Task(false, shown, nullptr);
        ReceiveOneBatch(*task, {{"first.txt", SeededText(1, 2500)}, {"second.bin", SeededBytes(2, 1500)}});
    }
    const std::vector<std::string> calls = shown->Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("show", calls.front()) << "the window opens before anything is shown in it";
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "show"));
    const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    const CString in = m_root / "in";
    const std::string first = "local " + std::string(in) + "\\first.txt", second = "local " + std::string(in) + "\\second.bin";
    ASSERT_LT(at(first), static_cast<long>(calls.size())) << "the first file's path here";
    ASSERT_LT(at(second), static_cast<long>(calls.size())) << "the second file's path here";
    // Each file from its start to its end, the batch counting on across them.
    EXPECT_LT(at(first), at("progress 0/2500 0/4000"));
    EXPECT_LT(at("progress 0/2500 0/4000"), at("progress 2500/2500 2500/4000"));
    EXPECT_LT(at("progress 2500/2500 2500/4000"), at(second));
    EXPECT_LT(at(second), at("progress 0/1500 2500/4000"));
    EXPECT_LT(at("progress 0/1500 2500/4000"), at("progress 1500/1500 4000/4000"));
    EXPECT_LT(at("progress 1500/1500 4000/4000"), static_cast<long>(calls.size()));
    EXPECT_EQ(calls.end(), std::find(calls.begin(), calls.end(), "filter on")) << "no scanning asked for";
}

TEST_F(ReceiveTask, WithoutItsSignaturesFilesArriveUnscannedLoggedSoAndTheUserIsToldOncePerCall) {
    const TestFolder missing;
    struct Case {
        const char* name;
        CString signatures;
        const char* logged;
        size_t told;  // notices in two calls of two receives each
        const char* filterShown;
    } cases[] = {
        {"signatures loaded", TestSignatureFile(), "Received file", 0, "filter on"},
        {"signature file missing", missing / "CORVAL.DAT", "Received file (not scanned)", 2, "filter off"},
    };
    // Each case's files are new to the receive folder (an identical copy held is not received
    // again, so not scanned either).
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDataFiles();
        FileExchange_DropVirusCache();
        FileExchange_SetSignatureFile(c.signatures);
        auto shown = std::make_shared<Receive_Shown>();
        std::vector<Fx_Logged> expected;
        const int first = file + 1;
        for (int call = 0; call < 2; ++call) {
            auto marks = std::make_shared<Deploy_Sync::Call_Marks>();
            for (int receive = 0; receive < 2; ++receive) {
                const std::string name = "file " + std::to_string(++file) + ".txt";
                auto task = Task(true, shown, marks);
                ReceiveOneBatch(*task, {{name, SeededText(file, 3000)}});
                expected.push_back({c.logged, name});
            }
        }
        // Every file arrived whole, whatever the filter.
        for (int i = first; i <= file; ++i)
            EXPECT_TRUE(HoldsAt(m_root / ("in\\file " + std::to_string(i) + ".txt").c_str(), SeededText(i, 3000),
                                kScanSentTime));
        EXPECT_EQ(expected, LogOf(expected.size()));
        const std::vector<std::string> told = TakeUnscannedTold();
        ASSERT_EQ(c.told, told.size());
        for (const std::string& notice : told) {
            EXPECT_EQ(std::string(kScanEntry) + ": Kestravon cannot find the Virus Signature file, " +
                          std::string(c.signatures) + ".\n\nFiles received from " + kScanEntry +
                          " during this call are not scanned for viruses.",
                      notice);
        }
        const std::vector<std::string> calls = shown->Calls();
        EXPECT_EQ(4, std::count(calls.begin(), calls.end(), c.filterShown)) << "the window's virus filter line";
    }
}

TEST_F(ReceiveTask, AVirusFoundIsStillRefusedWithTheSignaturesLoaded) {
    FileExchange_SetSignatureFile(TestSignatureFile());
    const std::string infected = SeededText(3, 2000) + "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
    {
        auto task = Task(true, std::make_shared<Receive_Shown>(), std::make_shared<Deploy_Sync::Call_Marks>());
        ReceiveOneBatch(*task, {{"infected.com", infected}});
    }
    const std::vector<Fx_Logged> log = LogOf(1);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(0u, log[0].event.find("Tried to receive (")) << log[0].event;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(m_root / "in\\infected.com"));
    EXPECT_TRUE(TakeUnscannedTold().empty());
}

TEST(ReceiveTaskProgram, TheProgramsStartInstallsTheBoxThatTellsOfUnscannedFiles) {
    const FileExchange_Unscanned_Teller before = FileExchange_SetUnscannedTeller(nullptr);
    FileExchange_InstallProgramReceiveOpener();
    EXPECT_EQ(&FileExchange_ShowUnscannedBox, FileExchange_GetUnscannedTeller());
    FileExchange_SetUnscannedTeller(before);
    FileExchange_RegisterReceiveOpener(nullptr);
}
