// What the connection tests share: a thread that pumps messages and runs work given to it (an
// entry's window thread, answer mode's thread), an entry window for a connection manager, an
// answer mode that records what it was asked, a scripted connection device, and an answerer
// for the manager's modal questions.
#pragma once

#include <gtest/gtest.h>

#include <afxsock.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "classes/win32/tasks/deploy_task.h"
#include "classes/win32/transport/device/connection/cnt_base.h"
#include "classes/win32/transport/link/link.h"
#include "connection/cnt_answer_mode.h"
#include "connection/cnt_dm.h"
#include "connection/cnt_entry_window.h"
#include "connection/cnt_kv.h"
#include "connection/utl_tray_status.h"

class Gui_Dialog;

namespace kv_test {

// A thread with a message loop; Run hands it work and waits for it (bounded).
class Pumping_Thread {
public:
    Pumping_Thread();
    // Ends the loop and joins.
    ~Pumping_Thread();
    // Runs work on the thread; false when it did not finish within the patience.
    bool Run(const std::function<void()>& work, DWORD patienceMs = 30000);
    DWORD ThreadId() const { return m_threadId; }

private:
    // Work goes to a window of the thread, so that modal loops on the thread run it too.
    static constexpr UINT kWorkMessage = WM_APP + 0x3C1;
    static LRESULT CALLBACK WorkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Loop();
    std::thread m_thread;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<HWND> m_window{nullptr};
};

// An entry's window for a connection manager: a hidden frame of class "Kestravon_Entry:" + the
// frame name on its own thread, which routes connection commands to the manager and shows
// popups. The manager, the link and the task thread live on that thread.
class Test_Entry : public Cnt_Entry_Window {
public:
    // frameName: the name in the frame's class (the entry's name unless the test needs two
    // windows of one entry in one process).
    Test_Entry(const CString& entryKey, const CString& frameName, std::function<Cnt_KV*(Test_Entry&)> makeManager = {});
    ~Test_Entry() override;

    CString GetEntryKey() override { return m_entryKey; }
    HWND GetFrameWindow() override { return m_frame; }
    DWORD GetWindowThreadId() override { return thread.ThreadId(); }
    bool PostConnectionCommand(WPARAM command, LPARAM argument) override;
    void ShowPopupWithFrame(HWND popup, bool show) override;
    Link& GetLink() override { return link; }
    Deploy_Task& GetDeployTask() override { return *task; }
    // Notes whether the task was open yet (it must not be: its first request may come at once).
    void SyncTaskOpening(Deploy_Sync& sync) override;
    void GiveLink(Link& given) override;
    void DropLink() override { ++linkDrops; }
    void ShowIdleStatus() override { ++idleTexts; }
    // Marks the record as the program's entry window does.
    void SetEntryConnected(bool connected) override;
    void CallEnded() override { ++callEnds; }

    // Runs work with the manager on the entry's thread.
    bool OnThread(const std::function<void(Cnt_KV&)>& work, DWORD patienceMs = 30000);
    Cnt_KV& Manager() { return *manager; }
    // The progress dialog's text, read on the entry's thread.
    std::string ProgressText();
    std::vector<std::string> ProgressLines();
    int Status();

    Pumping_Thread thread;
    Link link;
    std::unique_ptr<Deploy_Task> task;
    std::unique_ptr<Cnt_KV> manager;
    std::atomic<int> linkGifts{0}, linkDrops{0}, idleTexts{0}, callEnds{0};
    // The sync task's openings told before GiveLink, and those told when it was open already.
    std::atomic<int> syncOpenings{0}, syncOpeningsTooLate{0};
    // How long the entry's thread stalls before it opens its "SyncChannel" (a slow peer), and
    // the tick when it went on to open it (0 until then).
    std::atomic<DWORD> syncOpenDelayMs{0};
    std::atomic<DWORD> syncOpenTick{0};
    std::atomic<bool> entryConnected{false};
    std::atomic<bool> chatOpened{false};
    // Failures of commands the frame ran (what the frame's thread caught).
    std::vector<std::string> commandFailures;

private:
    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    CString m_entryKey;
    CString m_className;
    HWND m_frame = nullptr;
    std::mutex m_lock;
};

// Answer mode as the managers see it: records each request, keeps the tray state.
class Test_Answer_Mode : public Cnt_Answer_Mode {
public:
    Test_Answer_Mode() { Cnt_Answer_Mode::Set(this); }
    ~Test_Answer_Mode() override { Cnt_Answer_Mode::Set(nullptr); }
    void StartListening(bool quiet) override { (quiet ? quietStarts : loudStarts)++; }
    void StopListening() override { ++stops; }
    void RetryDirectory() override { ++directoryRetries; }
    void RestartSocketListener(DWORD tick) override {
        ++socketRestarts;
        lastRestartTick = tick;
    }
    // Asked at once: this answer mode deletes no manager when it stops.
    void ReportListenFailure(int reason) override {
        ++listenFailures;
        Cnt_DM::AskAfterListenFailure(*this, reason);
    }
    void CheckIdleDialUp() override { ++idleDialUpChecks; }
    bool IsDialUpConnected() override { return dialUpConnected; }
    void KillIdleTimer() override { ++idleTimerKills; }
    Utl_Tray_Status& GetTrayStatus() override { return tray; }

    std::atomic<int> quietStarts{0}, loudStarts{0}, stops{0}, directoryRetries{0}, socketRestarts{0},
        idleDialUpChecks{0}, idleTimerKills{0}, listenFailures{0};
    std::atomic<DWORD> lastRestartTick{0};
    bool dialUpConnected = false;
    Utl_Tray_Status tray;
};

// A connection device that fails each dial with the next reason of its script (the last one
// repeats); reason -1 connects instead.
class Scripted_Device : public CntBase {
public:
    explicit Scripted_Device(std::vector<int> reasons) : m_reasons(std::move(reasons)) {}
    ~Scripted_Device() override { ++destroyed; }
    bool Dial() override;
    bool Listen() override { return false; }
    bool HangUp() override {
        ++hangUps;
        SetStatus(kDisconnected, kReasonNormal);
        return true;
    }
    void GetAddress(CString& address) override { address = "scripted"; }
    void GetDeviceName(CString& name) override { name = "Scripted Line"; }

    static std::atomic<int> dials, hangUps, destroyed;

private:
    std::vector<int> m_reasons;
    size_t m_next = 0;
};

// A manager whose redial waits and clock are the test's: each wait asked for is recorded and
// shortened to a few milliseconds; the answering side's clock reads what the test sets.
class Timed_Cnt_KV : public Cnt_KV {
public:
    using Cnt_KV::Cnt_KV;
    bool StartTimer(UINT ms) override {
        waits.push_back(ms);
        return Cnt::StartTimer(5);
    }
    std::vector<UINT> waits;
    DWORD sinceTakeOverMs = 0;
    DWORD idleMs = 0;

protected:
    DWORD MillisecondsSinceTakeOver() const override { return sinceTakeOverMs; }
    DWORD MillisecondsIdle() const override { return idleMs; }
};

// Answers the managers' modal questions: each dialog is shown for real, and once its window
// is up the answer function reads it and gives the result that ends it.
class Modal_Answerer {
public:
    using Answer = std::function<INT_PTR(Gui_Dialog& dialog)>;
    explicit Modal_Answerer(Answer answer);
    ~Modal_Answerer();
    std::atomic<int> shown{0};
    std::atomic<int> ended{0};

private:
    Answer m_answer;
};

// A connected pair of loopback sockets.
struct Socket_Pair {
    Socket_Pair();
    ~Socket_Pair();
    SOCKET mine = INVALID_SOCKET;
    SOCKET peer = INVALID_SOCKET;
    // Whether the peer end sees the mine end closed within the patience.
    bool PeerSeesClose(DWORD patienceMs = 10000);
};

}  // namespace kv_test
