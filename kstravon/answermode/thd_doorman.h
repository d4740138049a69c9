// Thd_Doorman: answer mode, the process's thread that waits for calls in the background and
// keeps the tray icon. It lives as long as someone needs it: the start-up, every window thread
// of the program, the tray icon and its own listening each hold a reference, and when the last
// goes answer mode stops listening, closes its hidden frame and ends (and with the last thread,
// the program).
//
// Listening: one connection manager per listening device (a socket listener registering on the
// directory, one per modem). The named semaphore "Kestravon_Doorman_Listening" exists exactly
// while a manager listens, and so does the one listening reference and the tray's waiting
// count: the three are taken together when the first manager is added, whatever started it
// (a start, the retry timer, a directory retry), and dropped together when the last goes.
//
// Threads: every listening step runs on answer mode's own thread; called from another thread
// it is posted to the frame (a frame that is gone makes the step a no-op). Only the reference
// count changes from other threads.
#pragma once

#include <windows.h>

#include <atomic>
#include <list>
#include <memory>

#include "classes/win32/base/thd_gui.h"
#include "connection/cnt_answer_mode.h"
#include "connection/cnt_call_receiver.h"
#include "connection/utl_tray_status.h"
#include "kv_scoped_handle.h"

class Aps_Connect_Settings;
class Cnt;
class Cnt_Tapi_Settings;
class DoormanMainFrame;
class Osc_Ras_Services;

class Thd_Doorman : public Thd_GUI, public Cnt_Answer_Mode {
public:
    // Messages of answer mode's frame (all posted).
    static constexpr UINT kStartListeningMessage = 0x500;  // WPARAM: quiet
    static constexpr UINT kStopListeningMessage = 0x501;
    static constexpr UINT kTrayMessage = 0x502;            // LPARAM: the mouse message
    static constexpr UINT kRetryDirectoryMessage = 0x503;
    static constexpr UINT kTrayVisibleMessage = 0x504;     // WPARAM: show
    static constexpr UINT kListenMessage = 0x505;          // WPARAM: quiet; then one Release
    static constexpr UINT kCheckIdleDialUpMessage = 0x506;
    static constexpr UINT kTrayMenuMessage = 0x507;
    static constexpr UINT kRestartListenerMessage = 0x508;  // LPARAM: the hand-off's tick
    static constexpr UINT kListenFailedMessage = 0x509;     // WPARAM: the failure's reason
    static constexpr UINT kWindowClosedMessage = 0x50A;
    static constexpr UINT kSetupQuestionsMessage = 0x50B;
    // The semaphore's counts.
    static constexpr LONG kSemaphoreInitialCount = 1;
    static constexpr LONG kSemaphoreMostCount = 10000;
    // How long the exit waits for the deliveries-event thread.
    static constexpr DWORD kEventThreadWaitMs = 10000;

    Thd_Doorman();
    ~Thd_Doorman() override;

    // The answer-mode thread of the process, or null.
    static Thd_Doorman* Instance();

    // Starts the thread as a top-level thread; the start holds the first reference.
    bool Start();
    void AddRef();
    // Drops a reference; at 0 answer mode stops listening and its frame closes.
    void Release();
    long GetReferenceCount() const { return m_references.load(); }

    // A window thread of the program opened (holding a reference, AddRef) or closed (dropping
    // it, Release). While the program runs with none of them open its icon stays in the tray,
    // whatever the taskbar choice: a running program is never left with nothing to show.
    void AddWindowReference();
    void ReleaseWindowReference();
    int GetWindowCount() const { return m_windows.load(); }

    // A new user whom no installer asked gets the set-up questions (kv_setup_questions.h), on
    // answer mode's thread, which the program keeps while they are open; nothing when they are
    // answered already or open.
    void AskSetupQuestions();

    // The tray icon is shown and holds one reference; with popupMenu its menu pops up.
    void ShowInTray(bool popupMenu);
    // 0x504: shows (taking the tray reference) or hides (dropping it) the tray icon.
    void SetTrayVisible(bool show);
    bool IsInTray() const { return m_inTray.load(); }
    // The tray menu's exit: stops listening and gives up the tray icon and its reference.
    void ExitFromTray();
    // AddRef, then listening starts on answer mode's thread, which drops that reference.
    void PostListen(bool quiet);
    // Any number of managers listen.
    bool IsListening() const { return m_listenerCount.load() != 0; }
    int GetListenerCount() const { return m_listenerCount.load(); }
    // Whether this process holds the listening semaphore.
    bool HoldsListeningSemaphore() const { return m_holdsSemaphore.load(); }
    // The frame's window (null before it is made and after it is gone).
    HWND GetFrameWindow() const { return m_frameWindow.load(); }
    DoormanMainFrame* GetMainFrame() const { return m_frame; }

    // ---- What the connection managers ask (any thread) ----------------------------------
    void StartListening(bool quiet) override;
    void StopListening() override;
    void RetryDirectory() override;
    void RestartSocketListener(DWORD handOffTick) override;
    void ReportListenFailure(int reason) override;
    void CheckIdleDialUp() override;
    bool IsDialUpConnected() override;
    void KillIdleTimer() override;
    Utl_Tray_Status& GetTrayStatus() override { return m_tray; }

    BOOL InitInstance() override;
    int ExitInstance() override;

protected:
    // ---- Seams (tests answer for devices and settings this machine does not have) --------
    // The answer settings with the user's unique name; quiet: no dialog. False: do not listen.
    virtual bool ReadAnswerSettings(Aps_Connect_Settings& settings, bool quiet);
    // A manager listening on the directory-registering socket of the settings (null: none).
    virtual Cnt* MakeSocketListener(const Aps_Connect_Settings& settings);
    // A manager listening on the modem of the line settings (null: none).
    virtual Cnt* MakeModemListener(const Cnt_Tapi_Settings& line);
    // Whether the manager's connection is a socket (as opposed to a modem).
    virtual bool IsSocketListener(Cnt& manager);
    // The hand-off tick of the call the manager last accepted (0: none).
    virtual DWORD HandOffTickOf(Cnt& manager);
    // The dialog offering to hang up an idle dial-up connection; true on OK.
    virtual bool AskToDropDialUp();
    // Hangs the dial-up connection up.
    virtual void DropDialUp();
    // The number of socket connections of the process.
    virtual int CountSocketConnections();
    // Starts the deliveries-event thread and the entry locator.
    virtual void StartHelpers();

private:
    friend class DoormanMainFrame;

    // On answer mode's thread, from the frame's handlers.
    void DoStartListening(bool quiet);
    void DoStopListening();
    void DoRetryDirectory();
    void DoCheckIdleDialUp();
    void DoRestartSocketListener(DWORD handOffTick);
    // The failure a manager reported, asked about once (a failure reported while the user is
    // asked, or after listening was stopped, is not asked about again).
    void DoListenFailure(int reason);
    void DoAskSetupQuestions();
    void DoSetTrayVisible(bool show);
    // The idle icon is shown while the tray holds the program or no window of it is open.
    void UpdateIdleIcon();
    void OnRetryTimer();
    bool StartSocketListener(const Aps_Connect_Settings& settings);
    // Adds a listening manager; the first one takes the semaphore, the listening reference and
    // the tray's waiting count. A manager that cannot listen is deleted (false).
    bool AddListener(Cnt* manager);
    // Hangs up and deletes every manager; the last takes the semaphore, the reference and the
    // waiting count with it.
    void RemoveAllListeners();
    bool HasSocketListener();
    bool OnOwnThread() const;
    // Posts to the frame; false when it is gone.
    bool PostToFrame(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    DoormanMainFrame* m_frame = nullptr;
    std::atomic<HWND> m_frameWindow{nullptr};
    Utl_Tray_Status m_tray;
    // Hands accepted calls to the callers' entry windows (started when they are not running).
    Cnt_Call_Receiver m_receiver;
    std::list<Cnt*> m_listeners;  // owned
    std::atomic<int> m_listenerCount{0};
    std::atomic<bool> m_inTray{false};
    std::atomic<int> m_windows{0};
    bool m_busy = false;
    bool m_askingAfterFailure = false;
    bool m_askingSetup = false;
    bool m_holdsListeningReference = false;
    std::atomic<long> m_references{0};
    KvScopedHandle m_semaphore;
    std::atomic<bool> m_holdsSemaphore{false};
    std::unique_ptr<Osc_Ras_Services> m_ras;
    bool m_eventsStarted = false;
};
