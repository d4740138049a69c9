// The sending end of the file-exchange tests and what its tests share: this program, linked
// to a second copy of it (the peer, a disabled test) that receives through the sync channel's
// opener. The sending end sends batches from the entry's send queue with file-send tasks, or
// plays a hostile sender writing requests of its own onto a channel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "classes/transport/link/link_channel.h"
#include "fil_test_folder.h"
#include "fileexchange/deploy_filesend.h"
#include "fileexchange/filesend_queue_source.h"
#include "fileexchange_test_ends.h"
#include "link_session.h"
#include "queue/aps_send_entry_container.h"
#include "registration/kv_registration.h"
#include "support/message_pump.h"
#include "support/wait.h"
#include "syncchannel/deploy_sync.h"
#include "syncchannel/request_sync_xfr.h"
#include "xfr_test_files.h"

namespace kv_test {

inline const SYSTEMTIME kSent = LocalTime(2001, 3, 5, 10, 11, 12);
// A batch may hold a large file: its patience is long, every wait still bounded.
constexpr DWORD kBatchPatienceMs = 600000;

inline void RegisterOnce() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Kv_RegisterProgramPrototypes();
}

// Where the last sending display saw its last file's data begin (its resume offset).
inline std::atomic<unsigned long long> g_lastSkipped{0};
// The sending display saw the file to cut the line in moving: the test's thread, which owns
// the connection, hangs up.
inline std::atomic<bool> g_cutRequested{false};
// How much of the file the sender has handed to the link before the line is cut (the link's
// window keeps what is in flight far smaller).
constexpr unsigned long long kCutAfter = 2u << 20;

// How the last sending display was asked to show each file's progress, in order: "S" for the
// figures of its start shown at once, "E" for its end shown at once, "M" for figures between
// them shown at once, "-" for figures it may hold until the next whole second.
inline std::mutex g_progressLock;
inline std::map<std::string, std::string> g_progressMarks;

inline std::map<std::string, std::string> ProgressMarks() {
    std::lock_guard<std::mutex> hold(g_progressLock);
    return g_progressMarks;
}

// A display whose user cancels as soon as the named file begins, or that asks for the line
// to be cut once part of the named file has moved; it notes where each file's data began,
// and how it was asked to show them (g_progressMarks).
class Scripted_Display : public FileExchange_Display_Base {
public:
    explicit Scripted_Display(const std::string& cancelAt, const std::string& cutAt = std::string())
        : m_cancelAt(cancelAt), m_cutAt(cutAt) {
        std::lock_guard<std::mutex> hold(g_progressLock);
        g_progressMarks.clear();
    }
    bool IsCancelled() override { return m_cancelled; }
    void SetFileName(const CString& name) override {
        // By the file name alone: the receiving side is shown the sender's full name.
        m_current = static_cast<const char*>(name.Mid(name.ReverseFind('\\') + 1));
        if (!m_cancelAt.empty() && m_cancelAt == m_current) m_cancelled = true;
    }
    void SetProgress(bool atOnce, const Gfc_uInt64& fileMoved, const Gfc_uInt64& fileSkipped,
                     const Gfc_uInt64& fileSize, const Gfc_uInt64&, const Gfc_uInt64&, const Gfc_uInt64&) override {
        g_lastSkipped = fileSkipped.GetValue();
        {
            const bool atStart = fileMoved.GetValue() == 0;
            const bool atEnd = fileMoved.GetValue() + fileSkipped.GetValue() == fileSize.GetValue();
            std::lock_guard<std::mutex> hold(g_progressLock);
            std::string& marks = g_progressMarks[m_current];
            marks += !atOnce ? "-" : atStart ? "S" : atEnd ? "E" : "M";
        }
        if (!m_cutAt.empty() && m_cutAt == m_current && fileMoved.GetValue() >= kCutAfter) g_cutRequested = true;
    }

private:
    const std::string m_cancelAt;
    const std::string m_cutAt;
    std::string m_current;
    volatile bool m_cancelled = false;
};

struct Fx_File {
    const char* name;
    std::string bytes;
};

// The sending end: a link to the peer with the sync task on it, and the root both share.
class Sending_End {
public:
    Sending_End() : m_answered("FileExchangePeer.DISABLED_Receives") {
        SetFxRoot(m_root.Path() + "\\");
        m_root.MakeFolder("out");
        UseDataFolder(SendingDataFolder());
        ClearDataFiles();
        ::CreateDirectoryA(ReceivingDataFolder(), nullptr);
    }
    ~Sending_End() {
        ClearDataFiles();
        SetFxRoot(CString());
    }

    ::testing::AssertionResult Connect() {
        RegisterOnce();
        ::testing::AssertionResult connected = m_answered.Connect();
        if (!connected) return connected;
        m_sync.reset(new Deploy_Sync(&m_answered.session.cnt));
        if (!m_sync->Open(&m_answered.session.link)) return ::testing::AssertionFailure() << "the sync task did not open";
        return ::testing::AssertionSuccess();
    }

    // Writes the files into out\<batch>\ with the sender's time and queues them.
    ::testing::AssertionResult Queue(const char* batch, const std::vector<Fx_File>& files) {
        m_root.MakeFolder(("out\\" + std::string(batch)).c_str());
        Aps_Send_Entry_Container queue;
        queue.SetQualifier(kFxEntry);
        for (const Fx_File& file : files) {
            const CString path = Out(batch) + file.name;
            ::testing::AssertionResult written = WriteFileAt(path, file.bytes, kSent);
            if (!written) return written;
            Aps_Send_Entry entry(path);
            queue.Insert(&entry);
        }
        return ::testing::AssertionSuccess();
    }

    // Runs one batch of the queue on the channel, the peer receiving with the settings;
    // source: the source as it ended (made first, so that it is there whatever fails). Fails
    // with the step that went wrong; callers check it (EXPECT_TRUE).
    // The sending user cancels when the file named sendingCancelAt begins, the receiving user
    // when receivingCancelAt does; the line is cut (this end hangs up) while the file named
    // cutAt is moving.
    [[nodiscard]] ::testing::AssertionResult Send(std::unique_ptr<FileSend_Queue_Source>& source, const char* channel,
                                                  Xfr_GeneralParameters receiving,
                                                  const Aps_Xfer_Settings& sending = Aps_Xfer_Settings(kFxEntry),
                                                  const std::string& sendingCancelAt = std::string(),
                                                  const std::string& receivingCancelAt = std::string(),
                                                  const std::string& cutAt = std::string()) {
        source.reset(new FileSend_Queue_Source(kFxEntry));
        if (receiving.m_receiveFolder.IsEmpty()) receiving.m_receiveFolder = In(channel);
        ::CreateDirectoryA(FxRoot() + "in", nullptr);
        ::CreateDirectoryA(receiving.m_receiveFolder, nullptr);
        if (!WriteReceiveSettings(channel, receiving, receivingCancelAt))
            return ::testing::AssertionFailure() << "the receive settings of " << channel << " were not written";
        if (!m_sync->Post(Request_Sync_Xfr(channel)))
            return ::testing::AssertionFailure() << "the peer was not asked to receive on " << channel;
        std::unique_ptr<Deploy_FileExchange> task(
            new Deploy_FileSend(source.get(), channel, new Scripted_Display(sendingCancelAt, cutAt), sending));
        g_cutRequested = false;
        if (!Deploy_FileExchange::Launch(std::move(task), &m_answered.session.link))
            return ::testing::AssertionFailure() << "the send task on " << channel << " did not start";
        FileSend_Queue_Source* running = source.get();
        const bool ended = PumpUntil(
            [&] {
                if (g_cutRequested.exchange(false)) {
                    m_cut = true;
                    m_answered.session.cnt.HangUp();
                }
                return running->HasEnded() && Deploy_FileExchange::GetLiveCount() == 0;
            },
            kBatchPatienceMs);
        if (!ended) return ::testing::AssertionFailure() << "the batch on " << channel << " did not end";
        return ::testing::AssertionSuccess();
    }

    // Plays a hostile sender on the channel: the peer opens its file-receive task there with
    // the receive settings, this end writes the bytes as they are and reads the answers until
    // they hold the awaited text (none awaited: until the bytes have left), then lets go of
    // the channel. Fails with the step that went wrong, or when the awaited text did not come
    // within the patience; callers check it (EXPECT_TRUE). (The link tells the other end
    // nothing when a channel is let go: a receive task still waiting for data then ends only
    // with the link.)
    [[nodiscard]] ::testing::AssertionResult Script(const char* channel, Xfr_GeneralParameters receiving,
                                                    const std::string& bytes, const std::string& awaited,
                                                    DWORD patienceMs = 30000) {
        if (receiving.m_receiveFolder.IsEmpty()) receiving.m_receiveFolder = PrepareIn(channel);
        if (!WriteReceiveSettings(channel, receiving))
            return ::testing::AssertionFailure() << "the receive settings of " << channel << " were not written";
        if (!m_sync->Post(Request_Sync_Xfr(channel)))
            return ::testing::AssertionFailure() << "the peer was not asked to receive on " << channel;
        bool bound = false;
        bool seen = awaited.empty();
        const bool workEnded = RunPumping(
            [&] {
                LinkChannel* opened =
                    OpenBound(m_answered.session.link, channel, Deploy_Link_Channel::kChannelPriority);
                if (!opened) return;
                bound = true;
                std::atomic<bool> draining{true};
                std::mutex answersLock;
                std::string answers;
                std::thread drain([&] {
                    char buffer[4096];
                    try {
                        while (draining) {
                            const int read = opened->Read(buffer, sizeof buffer, 200, 0);
                            std::lock_guard<std::mutex> hold(answersLock);
                            answers.append(buffer, read > 0 ? read : 0);
                        }
                    } catch (CException* e) {
                        e->Delete();  // closed, with nothing left to read
                    }
                });
                if (!bytes.empty()) opened->Write(bytes.data(), static_cast<int>(bytes.size()), patienceMs);
                WaitUntil([opened] { return opened->GetBytesOutstanding() == 0; }, patienceMs);
                if (!awaited.empty()) {
                    seen = WaitUntil(
                        [&] {
                            std::lock_guard<std::mutex> hold(answersLock);
                            return answers.find(awaited) != std::string::npos;
                        },
                        patienceMs);
                }
                draining = false;
                drain.join();
                opened->Release();
            },
            3 * patienceMs + 60000);
        if (!workEnded) return ::testing::AssertionFailure() << "the script on " << channel << " did not end";
        if (!bound) return ::testing::AssertionFailure() << "the channel " << channel << " was not bound";
        if (!seen) return ::testing::AssertionFailure() << "no \"" << awaited << "\" came back on " << channel;
        return ::testing::AssertionSuccess();
    }

    // Cuts the line: the peer's tasks end with their link, and so does the peer.
    void HangUp() {
        m_cut = true;
        m_answered.session.cnt.HangUp();
    }

    // Ends the peer and takes its verdict.
    ::testing::AssertionResult Finish() {
        // After a cut the peer ends by itself.
        if (!m_cut) m_sync->Post(Request_Sync_Xfr(kFxDoneChannel));
        ::testing::AssertionResult passed = m_answered.PeerPassed(kBatchPatienceMs);
        m_sync->Close();
        m_answered.session.End();
        return passed;
    }

    CString Out(const char* batch) const { return m_root / "out\\" + batch + "\\"; }
    // The receive folder of the channel, made.
    static CString PrepareIn(const char* channel) {
        ::CreateDirectoryA(FxRoot() + "in", nullptr);
        ::CreateDirectoryA(In(channel), nullptr);
        return In(channel);
    }
    static CString In(const char* channel) { return FxRoot() + "in\\" + channel + "\\"; }

private:
    TestFolder m_root;
    Answered m_answered;
    std::unique_ptr<Deploy_Sync> m_sync;
    bool m_cut = false;
};

// The newest event of the deliveries log of this process.
inline Fx_Logged LastLogged() {
    std::vector<Fx_Logged> log = ReadDeliveriesLog();
    return log.empty() ? Fx_Logged() : log.back();
}

inline int QueuedCount() {
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(kFxEntry);
    return queue.GetCount();
}

inline std::vector<Fx_Logged> Sorted(std::vector<Fx_Logged> log) {
    std::sort(log.begin(), log.end(), [](const Fx_Logged& a, const Fx_Logged& b) {
        return a.file != b.file ? a.file < b.file : a.event < b.event;
    });
    return log;
}

// Takes every file out of the entry's send queue.
inline void EmptyQueue() {
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(kFxEntry);
    while (queue.GetCount() > 0) {
        queue.GetFirst();
        queue.RemoveCurrent();
    }
}

}  // namespace kv_test
