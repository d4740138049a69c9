// Cnt_Answer_Mode: what the connection managers ask of answer mode (the process's answer-mode
// thread, which owns the listening connection manager Cnt_DM and the tray status). Answer mode
// installs itself with Set when it starts and clears it (Set(nullptr)) before it ends; the
// entry windows' managers find it through Get and do without it when it is null.
//
// Threads: the entry windows' managers call from their own threads; Cnt_DM calls on answer
// mode's thread. Answer mode moves every step that changes its listening onto its own thread
// (posted to its window), so each operation may be called from any thread and returns without
// waiting for a window of another thread.
#pragma once

#include <windows.h>

class Utl_Tray_Status;

class Cnt_Answer_Mode {
public:
    virtual ~Cnt_Answer_Mode() = default;

    // The process's answer mode, or null.
    static Cnt_Answer_Mode* Get();
    static void Set(Cnt_Answer_Mode* answerMode);

    // Starts listening by the answer settings; quiet: failures are not shown to the user.
    virtual void StartListening(bool quiet) = 0;
    virtual void StopListening() = 0;
    // Registers on the directory server again and waits for the call (the answering side of
    // a rendezvous dropped the line and expects the Internet call).
    virtual void RetryDirectory() = 0;
    // The call handed over with this creation tick ended: a socket listener that stopped for
    // it listens again.
    virtual void RestartSocketListener(DWORD handOffTick) = 0;
    // A listening manager's device failed for the reason (CntBase::Reason). Answer mode,
    // after the manager's report has returned, stops listening and asks the user what to do
    // (Cnt_DM::AskAfterListenFailure): stopping deletes every listening manager, so the one
    // that failed never asks while its own report runs.
    virtual void ReportListenFailure(int reason) = 0;
    // Offers to hang up a dial-up connection that no longer carries a call.
    virtual void CheckIdleDialUp() = 0;
    // A dial-up networking connection is up.
    virtual bool IsDialUpConnected() = 0;
    // Stops the timer that ends an idle dial-up connection (a directory call arrived).
    virtual void KillIdleTimer() = 0;
    // The program's one tray-icon state.
    virtual Utl_Tray_Status& GetTrayStatus() = 0;
};
