// The modem behind one line device: an AT-command modem on a comm port, driven by a thread
// of its own while the port is open. The thread carries out the commands the exported
// functions queue (set up for answering, dial, answer, drop, stop), reads the modem's
// unsolicited answers (RING) while it waits, and watches the carrier while a call is
// connected, turning what the modem says into call states and replies (tapi_state.h).
//
//   dialling   ATZ, ATE0V1, then ATDT<number>; CONNECT -> connected; BUSY, NO DIALTONE,
//              NO ANSWER -> disconnected with that mode; NO CARRIER -> disconnected
//              normally; then idle
//   answering  RING -> an offered call and its ring count (0 at the first ring); ATA
//   dropping   while connected: guard time, "+++", guard time, ATH0; while dialling: a
//              character, which ends the dial
//   carrier    read from the port's modem status, or where the port cannot tell, from the
//              line's carrier file; its loss ends the call as disconnected normally
#pragma once

#include <windows.h>

#include <deque>
#include <string>

#include "kv_scoped_handle.h"
#include "tapi_config.h"
#include "tapi_layer.h"
#include "tapi_port.h"

namespace kvtapi {

class Modem {
public:
    enum class Kind { Prepare, Dial, Answer, Drop, Stop };
    struct Command {
        Kind kind;
        HCALL call = 0;
        LONG request = 0;  // answered with LINE_REPLY to the open line below (0: no reply)
        HLINE replyTo = 0;
        std::string number = std::string();
    };

    Modem(DWORD device, const Line_Config& config);
    ~Modem();
    Modem(const Modem&) = delete;
    Modem& operator=(const Modem&) = delete;

    const Line_Config& Config() const { return m_config; }

    // ---- With the layer's lock held ----------------------------------------------------
    // Opens the port and starts the thread unless running: 0, or LINEERR_RESOURCEUNAVAIL
    // when the port cannot be opened (or is being closed).
    LONG Start();
    bool IsRunning() const { return m_thread.IsValid() && !m_stopping; }
    // Running, or still finishing a drop after it was told to stop.
    bool HasThread() const { return m_thread.IsValid(); }
    void Submit(const Command& command);
    // The call the modem is busy with (0: none).
    HCALL ActiveCall() const { return m_activeCall; }
    void SetActiveCall(HCALL call) { m_activeCall = call; }
    // A duplicate of the port handle for the calling process; null when the port is closed.
    HANDLE DuplicatePort() const;
    // Whether the port exists on this machine (the line is in service).
    bool PortExists() const;

    // ---- Without the lock ----------------------------------------------------------------
    // After a Stop was submitted: waits for the thread to end and the port to close.
    void Join();

private:
    static DWORD WINAPI ThreadMain(void* self);
    void Run();
    bool TakeCommand(Command& command);
    // Takes a queued Drop of the call (or notes a Stop) without waiting.
    bool TakeDropOf(HCALL call, Command& drop);
    void Carry(const Command& command);

    // A command that ends in OK; false on ERROR or silence.
    bool Ask(const std::string& command, DWORD timeoutMs);
    // Reads answers until OK (true), another final result or the time's end (false).
    bool AwaitAnswer(DWORD timeoutMs);
    void Prepare();
    void Dial(const Command& command);
    void Answer(const Command& command);
    void Drop(const Command& command);
    // Waits for the result of ATD or ATA (or a drop of the call).
    void AwaitConnection(HCALL call);
    void HangUpConnected();
    // Ends the active call: disconnected with the mode, then idle.
    void EndCall(DWORD mode);
    // The call stops being the active one and becomes idle.
    void CallIdle(HCALL call);
    void OnRing();
    void CheckRingsStopped();
    bool CarrierPresent();
    DWORD GuardWaitMs() const { return m_config.guardTimeMs + m_config.guardTimeMs / 4 + 50; }

    const DWORD m_device;
    const Line_Config m_config;
    Modem_Port m_port;  // used by the thread; opened by Start
    KvScopedHandle m_wake;
    // Guarded by the layer's lock:
    KvScopedHandle m_thread;
    bool m_stopping = false;
    std::deque<Command> m_commands;
    HCALL m_activeCall = 0;
    HANDLE m_portHandle = INVALID_HANDLE_VALUE;  // the port while open, for DuplicatePort
    // The thread's own:
    bool m_connected = false;    // a call is connected: the port is not read
    DWORD m_lastRing = 0;        // tick of the last RING
    DWORD m_ringCount = 0;       // rings of the offered call after its first
    bool m_ignoreRings = false;  // after a dropped offered call, until the rings stop
};

}  // namespace kvtapi
