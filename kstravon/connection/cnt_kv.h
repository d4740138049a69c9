// Cnt_KV: the connection manager of one entry's window thread. It dials the other PC by the
// entry's connect settings, or takes over a call that answer mode accepted; runs the
// conversations before the link on its conversation thread; starts the link, the entry's
// "SyncChannel" task and the delivery tasks when they succeed; retries failed calls by the
// retry rules; shows the progress; and tears everything down on disconnect.
//
// Threads: every state change happens on the entry's window thread. Other threads of the
// entry (conversation, task, channel and link threads) reach it through connection commands
// posted to the entry's frame (Cnt_Entry_Window::PostConnectionCommand), which the frame hands
// to CntCmd. Dial, HangUp, ReleaseConnectRef and the end of the chain post their command
// themselves when called from another thread.
//
// Lifetime: made and destroyed on the entry's window thread, before the entry's link is
// destroyed (its "SyncChannel" task closes on that link).
#pragma once

#include <afx.h>
#include <afxdisp.h>

#include <atomic>
#include <functional>
#include <memory>

#include "classes/base/osc_sync.h"
#include "classes/win32/base/utl_interval.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "connection/cnt_progress_dialog.h"
#include "conversations/authenticate_error_dlg.h"
#include "conversations/cnv_connection_manager.h"
#include "conversations/thd_kv_converse.h"
#include "fileexchange/fileexchange_program_opener.h"

class Aps_Connect_Settings;
class Cnt_Entry_Window;
class Deploy_Sync;
class Deploy_Task;
class Gui_Terminal;
class Gui_Dialog;
class Utl_HandOff;

class Cnt_KV : public Cnt, public Cnt_Progress_Dialog_Owner, public FileExchange_Entry_Connection {
public:
    // Connection commands (WPARAM of the frame's connection message).
    enum Command {
        kDialCommand = 0,
        kHangUpCommand = 1,
        kChainFinishedCommand = 2,  // LPARAM non-zero: continue by rendezvous
        kTakeOverCommand = 3,       // LPARAM a heap Utl_HandOff, deleted after use (posted: cnt_take_over.h)
        kReleaseRefCommand = 4,
        kShowAuthenticationErrorCommand = 5,
        kStartTimerCommand = 6,  // LPARAM milliseconds
    };
    // The delivery work starts once the peer has opened its side of the link: when both ends
    // have opened the "SyncChannel" (the link's control messages bind its number on both
    // sides). A peer that never opens it still gets its work after this long.
    static constexpr UINT kLinkReadyFallbackMs = 1000;
    // Repeats of a call that can go at once (another line, the directory during a rendezvous).
    static constexpr UINT kQuickRedialMs = 1000;
    // How long a rendezvous keeps looking the other PC up on the directory.
    static constexpr DWORD kRendezvousLookUpMs = 300000;
    // How long a stopped conversation thread usually takes to end; it is told again after
    // that, and awaited to its end.
    static constexpr DWORD kConversationStopMs = 5000;
    // The box that tells the caller the other PC runs another version: a warning with OK, in
    // the system's default language.
    static constexpr UINT kVersionWarningStyle = MB_OK | MB_ICONWARNING;
    static constexpr DWORD kVersionWarningLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);

    Cnt_KV(Cnt_Entry_Window& entry, Deploy_Task* deployTask);
    // Stops the conversation thread (awaited to its end) and the link's tasks; the base deletes
    // the device.
    ~Cnt_KV() override;

    // Runs a connection command on the entry's thread. An unknown command throws
    // Exc_Bad_Parameter ("Naughty command").
    void CntCmd(WPARAM command, LPARAM argument);

    // ---- Cnt ----------------------------------------------------------------------------------
    // Shows the progress and connects as configured.
    bool Dial() override;
    // Answers calls: settles the modems to answer on (when calls come by modem), stores the
    // answer settings and has answer mode listen (quietly). False when there are no answer
    // settings or no modem to answer on.
    bool Listen() override;
    // Hangs up, asking what to do with unfinished persistent work (calling side). False when
    // the user chose to try again (the window stays open, a new dial is under way).
    bool HangUp() override;
    void ReleaseConnectRef() override;
    // Requires the deploy task; wakes it, then reports.
    void Notify(int status, int reason) override;
    void OnDisconnected(int reason) override;
    void OnConnected() override;
    void OnCommand(int code) override;

    // Hangs up without asking: queued work stays queued.
    bool Disconnect();
    // Connects by this type (0 to 3), or as configured (-1).
    bool Connect(int connectType = -1);
    // The end of the conversations before the link (command 2): continue by rendezvous, or
    // start the link.
    void ChainFinished(bool continueByRendezvous);
    // Takes over an accepted call (command 3). Takes ownership of the record.
    void TakeOver(Utl_HandOff* handOff);
    // The answering side's limits on a call's length and inactivity (the frame's timer):
    // the reason the call was ended for (1 length, 2 inactivity), or 0.
    int CheckAnswerTimeLimits();

    // ---- The entry a receive on this connection belongs to ----------------------------------
    CString GetEntryName() const override { return m_entryKey; }
    // The entry's display for a receive (none until the entry installs its maker).
    FileExchange_Display_Base* MakeReceiveDisplay() override { return m_receiveDisplayMaker ? m_receiveDisplayMaker() : nullptr; }
    void SetReceiveDisplayMaker(std::function<FileExchange_Display_Base*()> maker) { m_receiveDisplayMaker = std::move(maker); }

    // ---- Progress -----------------------------------------------------------------------------
    // Shows (made on first use) or hides the progress dialog. Throws Exc_Invalid_State ("Not KV
    // Thread") on another thread.
    void ShowProgressDialog(bool show);
    void AddProgressLine(const CString& line);
    void AddProgressLine(UINT stringId);
    Cnt_Progress_Dialog* GetProgressDialog() const { return m_progress.get(); }

    // ---- State --------------------------------------------------------------------------------
    bool IsOriginating() const { return m_originating; }
    bool IsLinkUp() const { return m_linkUp; }
    // Whether the connection's data pass the crypt stage encrypted.
    bool IsEncrypting() const { return m_stream.IsEncrypting(); }
    int GetRetryAttempts() const { return m_retryAttempts; }
    DWORD GetHandOffTick() const { return m_handOffTick; }
    Gui_Terminal* GetTerminal() const { return m_terminal.get(); }
    // The stream is attached to a Comm (a connection carries it).
    bool IsStreamAttached() const { return m_stream.GetComm() != nullptr && m_comm.IsAttached(); }
    // Set once a chat line was posted on the link: the caller is asked before the connection
    // is let go.
    void SetAskBeforeRelease(bool ask) { m_askBeforeRelease = ask; }
    bool IsAskingBeforeRelease() const { return m_askBeforeRelease; }
    Deploy_Sync* GetSyncTask() const { return m_sync.get(); }
    Cnt_Entry_Window& GetEntryWindow() const { return m_entry; }
    // What the conversations before the link use of this manager (on their thread).
    Cnv_Connection_Manager& GetConversationManager() { return m_conversationSide; }

    // ---- What the program fills in ------------------------------------------------------------
    // Each setter answers the behaviour it replaces.
    // The work each side starts once the link is ready (the calling side picks up the files
    // queued for it, the answering side sends those it has queued).
    using Link_Ready_Work = std::function<void(Deploy_Task& task, bool originating)>;
    static Link_Ready_Work SetLinkReadyWork(Link_Ready_Work work);
    // How long the link start waits for the peer's "SyncChannel" at most (0: the usual
    // kLinkReadyFallbackMs). Answers the one it replaces.
    static UINT SetLinkReadyFallbackMs(UINT fallbackMs);
    // The question whether to stay connected when the last user of the connection is done:
    // true keeps the connection.
    using Stay_Connected_Question = std::function<bool(Cnt_KV& manager)>;
    static Stay_Connected_Question SetStayConnectedQuestion(Stay_Connected_Question question);
    // How long the files queued for the peer would take to send.
    using Queue_Time_Estimate = std::function<COleDateTimeSpan(const CString& entryName)>;
    static Queue_Time_Estimate SetQueueTimeEstimate(Queue_Time_Estimate estimate);
    // Lets the user complete connect settings that lack what the call needs, in a dialog over
    // the parent; true when confirmed (the settings were changed in place). Without one the
    // call cannot go on.
    using Connect_Settings_Editor =
        std::function<bool(const CString& entryName, Aps_Connect_Settings& settings, HWND parent)>;
    static Connect_Settings_Editor SetConnectSettingsEditor(Connect_Settings_Editor editor);
    // Makes the device a dial by the effective type uses, from the settings (tests give
    // devices of their own); without one, the device of the type.
    using Dial_Device_Maker = std::function<CntBase*(int effectiveType, const Aps_Connect_Settings& settings)>;
    static Dial_Device_Maker SetDialDeviceMaker(Dial_Device_Maker maker);
    // Runs the manager's modal questions (tests answer them); DoModal by default.
    using Modal_Runner = std::function<INT_PTR(Gui_Dialog& dialog)>;
    static Modal_Runner SetModalRunner(Modal_Runner runner);
    static INT_PTR RunModal(Gui_Dialog& dialog);

    // ---- The progress dialog's buttons -----------------------------------------------------
    void OnProgressCancel() override;
    void OnProgressRetryNow() override;

protected:
    // The clock of the answering side's limits (tests move it).
    virtual DWORD MillisecondsSinceTakeOver() const;
    virtual DWORD MillisecondsIdle() const;
    // The dial-up networking connection that may hold the modem: true with its name when one
    // is up. Hangs it up (tests stand in for both: this machine has no dial-up networking).
    virtual bool FindDialUpConnection(CString& name);
    virtual void HangUpDialUp();
    // The Yes/No question whether to close that connection for this call; IDYES or IDNO.
    virtual int AskToCloseDialUp(const CString& question);

private:
    // The conversations' view of this manager; its calls come on the conversation thread.
    class Conversation_Side : public Cnv_Connection_Manager {
    public:
        explicit Conversation_Side(Cnt_KV& owner) : m_owner(owner) {}
        CString GetEntryName() override;
        void AddProgressLine(const CString& line) override { m_owner.AddProgressLine(line); }
        void HangUp() override;
        void BeginTerminal(Comm* comm) override;
        void ShowTerminalByte(unsigned char byte) override;
        bool IsTerminalCancelled() override;
        void EndTerminal() override;
        bool AttachCommAgain(Comm& comm) override;
        void SetAuthenticateError(const CString& text, const Security_Info_Exchange& own,
                                  const Security_Info_Exchange& peer) override;
        void ReportIncompatibleVersion(const CString& text) override;
        bool IsModemCall() override;
        bool StaysConnected() override;
        void SuppressNextDisconnect() override;
        bool IsAgreedDropHeard() override;
        COleDateTimeSpan EstimatedQueueTime() override;
        void ChainFinished(bool rendezvousAgreed) override;

    private:
        Cnt_KV& m_owner;
    };

    // The hidden window of the manager's own timers and notices (the link's readiness and
    // its fallback).
    static LRESULT CALLBACK TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool IsOwnThread() const;
    bool PostCommand(Command command, LPARAM argument = 0);
    bool HangUpAsking(bool ask);
    // Tells the window that the call ended, when it has not been told yet.
    void TellCallEnded();
    // Stops the link, its tasks and the conversation, and hangs the device up (it stays
    // attached); the base hang-up's result.
    bool TearDownLink();
    // Stops the conversation thread and returns once it is gone: nothing uses the stream, the
    // Comm or the device from that thread afterwards.
    void StopConversation();
    void StartLink();
    void FinishLinkStart();
    bool MakeAndDial(int effectiveType, Aps_Connect_Settings& settings);
    void RetryByRule(int rule);
    void HandleModemInUse();
    void HandleDirectoryFailure();
    void RaiseDisconnectEvent(long reason);
    void ShowPendingAuthenticationError();
    // The warning that the peer runs another version, recorded on the conversation thread of
    // a call this side placed and shown once the line has been dropped.
    void ShowPendingVersionWarning();
    HWND DialogParent() const;

    Cnt_Entry_Window& m_entry;
    CString m_entryKey;
    Deploy_Task* m_deployTask;  // not owned
    std::unique_ptr<Cnt_Progress_Dialog> m_progress;
    bool m_originating = true;
    bool m_askingForSettings = false;  // the connect-settings dialog is open for this call
    bool m_linkUp = false;
    // The other PC hung up or went while this side's calls for the work ran: the retry
    // question says so.
    bool m_connectionLost = false;
    int m_retryAttempts = 0;
    std::atomic<bool> m_rendezvous{false};
    std::atomic<bool> m_askBeforeRelease{false};
    std::atomic<bool> m_suppressNextDisconnect{false};
    // The disconnect that was suppressed has come (the rendezvous' wait for it ends).
    std::atomic<bool> m_agreedDropHeard{false};
    Utl_Interval m_dialTime;
    DWORD m_handOffTick = 0;
    // An answered call's line was taken on, or a call placed, and the window not yet told that
    // the call ended (a call tried again after its hang-up is the same call).
    bool m_callEndUntold = false;
    // A new caller's proof, which answer mode took before it stored the caller's entry: the
    // answering conversation goes on from there (empty on every other connection).
    std::shared_ptr<Cnv_Proven_Caller> m_provenCaller;
    // The authentication failure to show once the line has been dropped (set on the
    // conversation thread; the dialog keeps it under its own lock and its pending flag).
    Authenticate_Error_Dlg m_authenticationError;
    Osc_CriticalSection m_versionWarningLock;
    CString m_versionWarning OSC_GUARDED_BY(m_versionWarningLock);
    std::unique_ptr<Gui_Terminal> m_terminal;
    Comm m_comm;
    Stm_Communicator m_stream;
    Thd_KV_Converse m_converse;
    Utl_Interval m_connectTime;
    std::unique_ptr<Deploy_Sync> m_sync;
    bool m_linkStarting = false;
    // Counts the link's starts: a readiness notice of an earlier start is not this one's.
    UINT m_linkStart = 0;
    bool m_linkGiven = false;
    HWND m_timerWindow = nullptr;
    Conversation_Side m_conversationSide{*this};
    std::function<FileExchange_Display_Base*()> m_receiveDisplayMaker;
};
