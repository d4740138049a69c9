/*
 * Drives one modem over its port from a thread of its own and turns the modem's text answers into
 * call states and replies. Start opens the port and creates the thread, Submit queues commands,
 * and Run carries them out one by one, watching for rings in between or, during a connection, for
 * the loss of the carrier. Dial and Answer both lead to AwaitConnection, which searches the queue
 * for a drop. The queue, the active call and the call records are shared under the layer's lock,
 * which the thread lets go while it waits for the modem.
 */
#include "tapi_modem.h"

#include <cstdio>
#include <cstring>

#include "kv_dll_entry_guard.h"
#include "kv_scoped_handle.h"
#include "tapi_state.h"

namespace kvtapi {

namespace {

const DWORD kCommandTimeMs = 3000;   // for the OK of a command
const DWORD kIdleReadMs = 100;       // one read of the idle loop: how soon commands are seen
// The pause between two carrier checks; a submitted command ends it early.
const DWORD kCarrierPollMs = 100;
const DWORD kAbortTimeMs = 2000;     // for the modem's answer to an aborted dial or a hang-up
const DWORD kRingsStoppedMs = 8000;  // no RING for this long: the caller gave up
// After this long Join gives up waiting and leaves the thread to end by itself.
const DWORD kJoinWaitMs = 20000;

enum class Result { Other, Ok, Connect, Busy, NoDialTone, NoAnswer, NoCarrier, Error, Ring, Echo };

Result Classify(const std::string& line) {
    auto starts = [&](const char* prefix) { return _strnicmp(line.c_str(), prefix, std::strlen(prefix)) == 0; };
    if (_stricmp(line.c_str(), "OK") == 0) return Result::Ok;
    // Matched as a prefix because modems append details, as in "CONNECT 33600". The other answers
    // must match the whole line, in either case.
    if (starts("CONNECT")) return Result::Connect;
    if (_stricmp(line.c_str(), "BUSY") == 0) return Result::Busy;
    if (_stricmp(line.c_str(), "NO DIALTONE") == 0 || _stricmp(line.c_str(), "NO DIAL TONE") == 0)
        return Result::NoDialTone;
    if (_stricmp(line.c_str(), "NO ANSWER") == 0) return Result::NoAnswer;
    if (_stricmp(line.c_str(), "NO CARRIER") == 0) return Result::NoCarrier;
    if (_stricmp(line.c_str(), "ERROR") == 0) return Result::Error;
    if (_stricmp(line.c_str(), "RING") == 0) return Result::Ring;
    // Until echo is switched off, the modem sends each command back: "ATZ" must not pass for an
    // answer.
    if (starts("AT")) return Result::Echo;
    return Result::Other;
}

// What a dial or answer result means for the call: 0 not final, else a disconnect mode or
// the connection (LINECALLSTATE_CONNECTED).
DWORD FinalOf(Result result) {
    switch (result) {
    // Shares one number range with the disconnect modes. LINECALLSTATE_CONNECTED has the same
    // value as LINEDISCONNECTMODE_UNREACHABLE, so that mode cannot be added here without a change
    // to the callers.
    case Result::Connect: return LINECALLSTATE_CONNECTED;
    case Result::Busy: return LINEDISCONNECTMODE_BUSY;
    case Result::NoDialTone: return LINEDISCONNECTMODE_NODIALTONE;
    case Result::NoAnswer: return LINEDISCONNECTMODE_NOANSWER;
    case Result::NoCarrier: return LINEDISCONNECTMODE_NORMAL;
    case Result::Error: return LINEDISCONNECTMODE_UNAVAIL;
    default: return 0;
    }
}

}  // namespace

// An auto-reset event: one wait uses up the signal, and several signals may merge into one. No
// command is lost, as Run empties the queue before it waits.
Modem::Modem(DWORD device, const Line_Config& config)
    : m_device(device), m_config(config), m_wake(::CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

Modem::~Modem() = default;

LONG Modem::Start() {
    if (m_stopping) {
        // A modem still hanging up a dropped call refuses; one that finished is reaped.
        if (::WaitForSingleObject(m_thread.Get(), 0) != WAIT_OBJECT_0) return LINEERR_RESOURCEUNAVAIL;
        // The old thread must be reaped before the test below, or its handle would pass for a
        // running modem.
        m_thread.Reset();
        m_stopping = false;
    }
    if (m_thread) return 0;
    // Opened here and not in the thread, so the application gets a failure as the direct result of
    // its call.
    if (!m_port.Open(m_config.port)) return LINEERR_RESOURCEUNAVAIL;
    m_portHandle = m_port.Handle();
    m_connected = false;
    m_ignoreRings = false;
    // Commands left from an earlier thread must not reach the new one.
    m_commands.clear();
    m_thread.Reset(::CreateThread(nullptr, 0, &Modem::ThreadMain, this, 0, nullptr));
    if (!m_thread) {
        m_portHandle = INVALID_HANDLE_VALUE;
        m_port.Close();
        return LINEERR_RESOURCEUNAVAIL;
    }
    return 0;
}

void Modem::Submit(const Command& command) {
    // Nothing is queued behind a Stop, which is thus the last command its thread takes.
    if (!m_thread || m_stopping) return;
    if (command.kind == Kind::Stop) m_stopping = true;
    m_commands.push_back(command);
    ::SetEvent(m_wake.Get());
}

HANDLE Modem::DuplicatePort() const {
    if (m_portHandle == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE duplicate = nullptr;
    // The copy belongs to the caller, and closing it leaves the modem's own handle open.
    if (!::DuplicateHandle(::GetCurrentProcess(), m_portHandle, ::GetCurrentProcess(), &duplicate, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        return nullptr;
    return duplicate;
}

bool Modem::PortExists() const {
    if (m_portHandle != INVALID_HANDLE_VALUE) return true;
    if (m_config.port.empty()) return false;
    // The prefix is needed for ports from COM10 up. The port is opened without sharing and closed
    // again on return.
    const KvScopedHandle probe(::CreateFileA(("\\\\.\\" + m_config.port).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                             nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (probe) return true;
    // A port someone else has open is there all the same.
    const DWORD error = ::GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

void Modem::Join() {
    HANDLE thread;
    {
        Layer_Lock lock;
        // Copied under the lock, then waited for without it, because Run takes the lock to close
        // the port. After a time-out m_stopping stays set, so Start refuses until the thread has
        // ended.
        thread = m_thread.Get();
    }
    if (!thread) return;
    if (::WaitForSingleObject(thread, kJoinWaitMs) != WAIT_OBJECT_0) return;
    Layer_Lock lock;
    if (m_thread.Get() != thread) return;  // reaped meanwhile
    m_thread.Reset();
    m_stopping = false;
}

DWORD WINAPI Modem::ThreadMain(void* self) {
    // A failure ends the modem's thread with a report; the line works again once it has
    // been closed.
    return KvGuardEntry("the modem thread", KvEntryFailure<DWORD>{1, 1}, [&]() -> DWORD {
        static_cast<Modem*>(self)->Run();
        return 0;
    });
}

bool Modem::TakeCommand(Command& command) {
    Layer_Lock lock;
    if (m_commands.empty()) return false;
    command = m_commands.front();
    m_commands.pop_front();
    return true;
}

bool Modem::TakeDropOf(HCALL call, Command& drop) {
    Layer_Lock lock;
    // Searches past commands of other kinds and leaves them queued in their order.
    for (auto it = m_commands.begin(); it != m_commands.end(); ++it) {
        if (it->kind == Kind::Drop && it->call == call) {
            drop = *it;
            m_commands.erase(it);
            return true;
        }
        // A stop also ends the connection attempt, so a Drop is made up for it. The Stop itself
        // stays in the queue, where Run finds it next and leaves its loop.
        if (it->kind == Kind::Stop) {
            drop = Command{Kind::Drop, call};
            return true;
        }
    }
    return false;
}

void Modem::Run() {
    for (;;) {
        Command command;
        if (TakeCommand(command)) {
            if (command.kind == Kind::Stop) break;
            Carry(command);
            continue;
        }
        // During a connection the thread does not read the port: the data belongs to whoever works
        // with a duplicate of the handle.
        if (m_connected) {
            if (!CarrierPresent()) EndCall(LINEDISCONNECTMODE_NORMAL);
            else ::WaitForSingleObject(m_wake.Get(), kCarrierPollMs);
            continue;
        }
        std::string line;
        if (m_port.ReadLine(line, kIdleReadMs) && Classify(line) == Result::Ring) OnRing();
        CheckRingsStopped();
    }
    if (m_connected) HangUpConnected();
    // The handle is invalidated and the port closed under one hold of the lock, so no one holding
    // it can meet a handle that is already closed.
    Layer_Lock lock;
    m_portHandle = INVALID_HANDLE_VALUE;
    m_port.Close();
}

void Modem::Carry(const Command& command) {
    switch (command.kind) {
    case Kind::Prepare: Prepare(); break;
    case Kind::Dial: Dial(command); break;
    case Kind::Answer: Answer(command); break;
    case Kind::Drop: Drop(command); break;
    case Kind::Stop: break;
    }
}

bool Modem::Ask(const std::string& command, DWORD timeoutMs) {
    return m_port.Write(command + "\r") && AwaitAnswer(timeoutMs);
}

bool Modem::AwaitAnswer(DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    std::string line;
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 is 512 ms.
    while (::GetTickCount() - start < timeoutMs) {
        if (!m_port.ReadLine(line, timeoutMs - (::GetTickCount() - start))) break;
        const Result result = Classify(line);
        if (result == Result::Ok) return true;
        // A late CONNECT is passed over like an echo; any other final result means the command
        // failed.
        if (result != Result::Connect && FinalOf(result) != 0) return false;
    }
    return false;
}

// Each step needs the OK of the one before. V1 asks for the result words Classify reads. The
// outcome is not reported, as Dial resets the modem again and notices a silent one.
void Modem::Prepare() {
    // Answering is the layer's business (lineAnswer), so the modem must not pick up by itself.
    Ask("ATZ", kCommandTimeMs) && Ask("ATE0V1", kCommandTimeMs) && Ask("ATS0=0", kCommandTimeMs);
}

void Modem::Dial(const Command& command) {
    const bool ready = Ask("ATZ", kCommandTimeMs) && Ask("ATE0V1", kCommandTimeMs);
    {
        Layer_Lock lock;
        Layer& layer = TheLayer();
        Call* call = layer.FindCall(command.call);
        // The lock was free during the commands, so the line may have been closed or the call
        // dropped meanwhile.
        if (!ready || !call || call->dropping) {
            // The call never came to be: its handle is not valid for the caller.
            layer.PostReply(command.replyTo, command.request, LINEERR_OPERATIONFAILED);
            if (call) layer.calls.erase(command.call);
            m_activeCall = 0;
            return;
        }
        // Replied before the first state, so the application learns that its call handle is valid
        // before it gets messages about the call.
        layer.PostReply(command.replyTo, command.request, 0);
        layer.SetCallState(*call, LINECALLSTATE_DIALTONE, LINEDIALTONEMODE_NORMAL);
    }
    const bool sent = m_port.Write("ATDT" + command.number + "\r");
    {
        Layer_Lock lock;
        // Looked up anew, as the earlier pointer may have died while the lock was free.
        Call* call = TheLayer().FindCall(command.call);
        if (call && sent) {
            TheLayer().SetCallState(*call, LINECALLSTATE_DIALING, 0);
            TheLayer().SetCallState(*call, LINECALLSTATE_PROCEEDING, 0);
        }
    }
    if (!sent) {
        EndCall(LINEDISCONNECTMODE_UNAVAIL);
        return;
    }
    AwaitConnection(command.call);
}

void Modem::Answer(const Command& command) {
    const bool sent = m_port.Write("ATA\r");
    {
        Layer_Lock lock;
        // Success means only that the command was sent; the connection itself shows as a call
        // state.
        TheLayer().PostReply(command.replyTo, command.request, sent ? 0 : LINEERR_OPERATIONFAILED);
    }
    if (!sent) {
        EndCall(LINEDISCONNECTMODE_UNAVAIL);
        return;
    }
    AwaitConnection(command.call);
}

void Modem::AwaitConnection(HCALL call) {
    const DWORD start = ::GetTickCount();
    std::string line;
    for (;;) {
        Command drop;
        // Looked for before each read of at most kIdleReadMs, so a drop is seen promptly.
        if (TakeDropOf(call, drop)) {
            // Any character ends a dial or an answer in progress.
            m_port.Write("\r");
            AwaitAnswer(kAbortTimeMs);
            // The call turns idle before the reply to the drop goes out.
            CallIdle(call);
            Layer_Lock lock;
            TheLayer().PostReply(drop.replyTo, drop.request, 0);
            return;
        }
        if (::GetTickCount() - start >= m_config.connectTimeMs) {
            m_port.Write("\r");
            AwaitAnswer(kAbortTimeMs);
            EndCall(LINEDISCONNECTMODE_UNAVAIL);
            return;
        }
        if (!m_port.ReadLine(line, kIdleReadMs)) continue;
        const DWORD final = FinalOf(Classify(line));
        if (final == 0) continue;
        if (final == LINECALLSTATE_CONNECTED) {
            // Set even when the call's record is gone, so that the Drop queued by the close still
            // hangs up.
            m_connected = true;
            Layer_Lock lock;
            if (Call* active = TheLayer().FindCall(call)) TheLayer().SetCallState(*active, LINECALLSTATE_CONNECTED, 0);
            return;
        }
        EndCall(final);
        return;
    }
}

void Modem::Drop(const Command& command) {
    HCALL active;
    {
        Layer_Lock lock;
        active = m_activeCall;
    }
    // A drop for an older call must not cut the connection of a newer one.
    if (m_connected && active == command.call) HangUpConnected();
    CallIdle(command.call);
    Layer_Lock lock;
    TheLayer().PostReply(command.replyTo, command.request, 0);
}

void Modem::HangUpConnected() {
    // The escape needs silence on the line for the guard time before and after "+++"; the
    // modem then answers OK in command mode, where ATH0 hangs up.
    m_port.ReclaimTimeouts();
    m_port.DiscardInput();
    ::Sleep(GuardWaitMs());
    m_port.Write("+++");
    // Covers the silence after the escape as well as the modem's answer. ATH0 follows whatever
    // comes back.
    AwaitAnswer(GuardWaitMs() + kAbortTimeMs);
    Ask("ATH0", kAbortTimeMs);
    m_connected = false;
}

void Modem::EndCall(DWORD mode) {
    const bool wasConnected = m_connected;
    m_connected = false;
    if (wasConnected) {
        // Whoever read the port during the call set its time-outs; what it left unread of
        // the call is no command answer.
        m_port.ReclaimTimeouts();
        m_port.DiscardInput();
    }
    Layer_Lock lock;
    Layer& layer = TheLayer();
    // The record may be gone after a close; the active call is cleared all the same, or the line
    // would refuse new calls.
    Call* call = layer.FindCall(m_activeCall);
    if (call) {
        layer.SetCallState(*call, LINECALLSTATE_DISCONNECTED, mode);
        layer.SetCallState(*call, LINECALLSTATE_IDLE, 0);
    }
    m_activeCall = 0;
}

void Modem::CallIdle(HCALL handle) {
    Layer_Lock lock;
    Layer& layer = TheLayer();
    Call* call = layer.FindCall(handle);
    // The other side goes on ringing after a refused call; without this flag the next RING would
    // offer it again.
    if (call && call->state == LINECALLSTATE_OFFERING && !call->answered) m_ignoreRings = true;
    if (call && call->state != LINECALLSTATE_IDLE) layer.SetCallState(*call, LINECALLSTATE_IDLE, 0);
    if (call) call->dropping = false;
    if (m_activeCall == handle) m_activeCall = 0;
}

void Modem::OnRing() {
    // Noted for ignored rings too, since their end is measured from the last one.
    m_lastRing = ::GetTickCount();
    if (m_ignoreRings) return;
    Layer_Lock lock;
    Layer& layer = TheLayer();
    DWORD ringCount = 0;
    if (m_activeCall == 0) {
        Line_Open* owner = layer.FindOwner(m_device);
        if (owner) {
            Call call;
            call.handle = layer.NewHandle();
            call.device = m_device;
            call.open = owner->handle;
            call.origin = LINECALLORIGIN_INBOUND;
            layer.calls[call.handle] = call;
            m_activeCall = call.handle;
            // Takes the stored record, not the local copy, so the new state is kept.
            layer.SetCallState(layer.calls[call.handle], LINECALLSTATE_OFFERING, 0, LINECALLPRIVILEGE_OWNER);
        }
        m_ringCount = 0;
    } else {
        Call* call = layer.FindCall(m_activeCall);
        if (!call || call->state != LINECALLSTATE_OFFERING) return;
        // The first ring reports 0, the second 1, the third 2. Without an owner no call is made
        // and each ring reports 0.
        ringCount = ++m_ringCount;
    }
    layer.PostLineState(m_device, LINEDEVSTATE_RINGING, 1, ringCount);
}

void Modem::CheckRingsStopped() {
    if (::GetTickCount() - m_lastRing < kRingsStoppedMs) return;
    // After such a pause the next RING is a new call.
    m_ignoreRings = false;
    Layer_Lock lock;
    Call* call = TheLayer().FindCall(m_activeCall);
    if (!call || call->state != LINECALLSTATE_OFFERING || call->answered) return;
    // The caller gave up before the call was answered.
    TheLayer().SetCallState(*call, LINECALLSTATE_IDLE, 0);
    m_activeCall = 0;
}

bool Modem::CarrierPresent() {
    bool carrier = true;
    if (m_port.QueryCarrier(carrier)) return carrier;
    if (m_config.carrierFile.empty()) return true;
    // A port that cannot report its modem lines (a pseudo terminal): the file says.
    FILE* file = std::fopen(m_config.carrierFile.c_str(), "rb");
    if (!file) return true;
    const int first = std::fgetc(file);
    std::fclose(file);
    // Only a leading "0" means no carrier; an empty file gives EOF and counts as present, like a
    // missing one.
    return first != '0';
}

}  // namespace kvtapi
