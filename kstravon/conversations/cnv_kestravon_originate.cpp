/*
 * Runs the calling side of the handshake: finds the answerer's plain-text banner, compares
 * protocol versions, sends the version, product and two unique names, then reads a result code.
 * Each state names its successor except the last. init has to run first, because it loads the
 * settings the states read and puts the line in raw mode, which the banner state turns off again
 * once the banner is found. term then either hangs up or carries the same stream on into
 * authentication.
 */
#include "conversations/cnv_kestravon_originate.h"

#include "classes/base/exc_runtime.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "conversations/cnv_authenticate.h"
#include "conversations/cnv_connection_manager.h"
#include "conversations/cnv_failures.h"
#include "conversations/cnv_settings.h"
#include "conversations/cnv_stream_items.h"
#include "conversations/cnv_strings.h"
#include "conversations/cnv_timeouts.h"

Cnv_Kestravon_Originate::Cnv_Kestravon_Originate(Cnv_Connection_Manager* manager, Stm_Communicator* stream,
                                                 const CString& initialState, bool runOnOwnThread)
    : Cnv_Conversation(stream, initialState, runOnOwnThread), m_manager(manager) {}

Cnv_Conversation* Cnv_Kestravon_Originate::clone(bool copy) const {
    return copy ? new Cnv_Kestravon_Originate(*this) : new Cnv_Kestravon_Originate;
}

Cnv_Connection_Manager& Cnv_Kestravon_Originate::manager() const {
    if (!m_manager) EXC_THROW(new Exc_Bad_Data("Cnv_Kestravon_Originate", "Invalid connection pointer."));
    return *m_manager;
}

void Cnv_Kestravon_Originate::init() {
    if (!m_manager) EXC_THROW(new Exc_Bad_Data("Cnv_Kestravon_Originate::init", "Invalid connection pointer."));
    // Set before the stream's send and receive limits below, which read it back through
    // getTimeout.
    setTimeout(Cnv_CurrentTimeouts().conversationMs);
    setRethrow(false);
    Stm_Communicator* stream = getStream();
    // The states use the stream and its Comm without checking them, so a missing one has to end
    // the call here.
    if (!stream || !stream->GetComm()) Cnv_ThrowCommunicationError("Cnv_Kestravon_Originate::init");
    *stream << Stm_CommReceiveTimeout(getTimeout()) << Stm_CommSendTimeout(getTimeout())
        << Stm_CommPartialReadWait(Cnv_Timeouts::partialReadWaitMs);
    // The banner comes as plain text, before either side's packet layer runs.
    stream->GetComm()->SetRawMode(true);
    m_connect = Cnv_Settings::LoadConnectSettings(m_manager->GetEntryName());
    m_call = Cnv_Settings::LoadCallSettings();
    m_user = Cnv_Settings::LoadUserInfo();
    Cnv_Conversation::init();
}

void Cnv_Kestravon_Originate::term(bool success) {
    Cnv_Connection_Manager& connection = manager();
    if (!success) {
        connection.AddProgressLine("    Initialization failed");
        connection.HangUp();
        return;
    }
    connection.AddProgressLine("    Initialization complete");
    Comm* comm = getStream()->GetComm();
    // The answerer restarts its layer at the same point, after the result code, so this has to
    // happen before authentication sends or reads anything.
    if (comm && !comm->IsCommDeviceReliable()) {
        // Restarts the packet layer on the line the greeting used in plain text.
        comm->Detach();
        connection.AttachCommAgain(*comm);
    }
    Cnv_Authenticate authenticate(m_manager, getStream(), Cnv_Authenticate::kInitialState,
                                  Cnv_Authenticate::Originating, !m_authenticateInline);
    authenticate.execute();
}

// ---- Wait for the ready banner ---------------------------------------------------------------

Cnv_Kestravon_Wait_For_Ready::Cnv_Kestravon_Wait_For_Ready() {
    m_search.AddPattern(Gfc_Buffer(kCnvReadyBanner));
    m_search.Build();
}

// The copy builds its own matcher instead of taking the other's, so it starts without a
// half-finished match.
Cnv_Kestravon_Wait_For_Ready::Cnv_Kestravon_Wait_For_Ready(const Cnv_Kestravon_Wait_For_Ready& other)
    : Cnv_State_Template<Cnv_Kestravon_Originate>(other) {
    m_search.AddPattern(Gfc_Buffer(kCnvReadyBanner));
    m_search.Build();
}

namespace {
// Ends the terminal however the wait for the banner ends.
class Terminal_Session {
public:
    Terminal_Session(Cnv_Connection_Manager& manager, Comm* comm) : m_manager(manager) { manager.BeginTerminal(comm); }
    ~Terminal_Session() { m_manager.EndTerminal(); }

private:
    Cnv_Connection_Manager& m_manager;
};
}  // namespace

// Reads single bytes so that nothing behind the matched text is consumed; readRestOfBanner needs
// what follows.
void Cnv_Kestravon_Wait_For_Ready::doState() {
    Cnv_Kestravon_Originate& originate = conversation();
    Cnv_Connection_Manager& manager = originate.manager();
    Stm_Communicator& stream = *getStream();
    Comm& comm = *stream.GetComm();
    m_search.Reset();
    {
        Terminal_Session terminal(manager, &comm);
        // The first byte has its own time limit; each byte received switches the wait to the
        // later-byte limit.
        DWORD wait = Cnv_CurrentTimeouts().firstBannerByteMs;
        long bytesBefore = 0;
        bool found = false;
        while (!found) {
            unsigned char byte = 0;
            if (comm.Receive(&byte, 1, wait, 100) == 1) {
                found = m_search.Step(byte);
                if (!found) {
                    manager.ShowTerminalByte(byte);
                    // Every byte that does not complete the match counts, the banner's own early
                    // ones included. With a limit of N, byte N + 1 without a match fails the
                    // stream.
                    if (++bytesBefore > kMostBytesBeforeBanner) stream.setstate(std::ios::badbit);
                }
                wait = Cnv_CurrentTimeouts().laterBannerByteMs;
            } else {
                stream.setstate(std::ios::badbit);
            }
            // Checked after the matching byte too, so a cancel wins over a banner just found.
            // During a silent line a cancel is noticed only when Receive returns.
            if (manager.IsTerminalCancelled() || !stream.good())
                Cnv_ThrowCommunicationError("Cnv_Kestravon_Wait_For_Ready::doState");
        }
    }
    comm.SetRawMode(false);
    readRestOfBanner();
    setNextState(originate.getPeerVersion() == Cnv_Kestravon_Originate::kProtocolVersion
                     ? "Cnv_Kestravon_Send_Init_Data"
                     // Not registered: the conversation ends through the driver's failure.
                     : "Cnv_State_Null");
}

void Cnv_Kestravon_Wait_For_Ready::readRestOfBanner() {
    Stm_Communicator& stream = *getStream();
    // Over a reliable device the stream stands right behind the matched text, so the closing
    // parenthesis must come next; anything else sets failbit, which the check below turns into the
    // error.
    if (!stream.GetComm()->IsCommDeviceReliable()) {
        // The banner's whole buffer, as the answerer's packet layer delivers it again.
        Gfc_Buffer banner;
        Cnv_Items::ReadBuffer(stream, banner);
    } else if (stream.get() != ')') {
        stream.setstate(std::ios::failbit);
    }
    int version = 0;
    stream >> Stm_InSeparator;
    Cnv_Items::ReadInt(stream, version);
    Cnv_RequireGood(stream, "Cnv_Kestravon_Wait_For_Ready::readRestOfBanner");
    conversation().setPeerVersion(version);
}

// ---- Send the initialisation data ------------------------------------------------------------

void Cnv_Kestravon_Send_Init_Data::doState() {
    Cnv_Kestravon_Originate& originate = conversation();
    Stm_Communicator& stream = *getStream();
    // The order is the wire form: this caller's own name goes before the called entry's. The
    // answerer looks its entry up by the first, so swapping them would make it search for the
    // wrong caller.
    Cnv_Items::WriteInt(stream, Cnv_Kestravon_Originate::kProtocolVersion);
    Cnv_Items::WriteString(stream, Cnv_Kestravon_Originate::kProductName);
    Cnv_Items::WriteString(stream, originate.callSettings().getUniqueName());
    Cnv_Items::WriteString(stream, originate.connectSettings().getUniqueName());
    if (!Cnv_Items::Flush(stream)) Cnv_ThrowCommunicationError("Cnv_Kestravon_Send_Init_Data::doState");
    setNextState("Cnv_Kestravon_Wait_For_Success");
}

// ---- Wait for the answer ---------------------------------------------------------------------

void Cnv_Kestravon_Wait_For_Success::doState() {
    Stm_Communicator& stream = *getStream();
    // An answerer that rejects the version or a name holding a NUL sends nothing, and the receive
    // timeout set in init ends this read.
    int result = -1;
    Cnv_Items::ReadInt(stream, result);
    Cnv_RequireGood(stream, "Cnv_Kestravon_Wait_For_Success::doState");
    // A nonzero code doubles as a string id: 33696, sent while the entry is on a call, loads
    // string 33696, shows it if there is one, and throws. A 0 is not yet admission, since a caller
    // refused by security also gets 0 and learns of it in authentication.
    if (result != 0) {
        const CString text = Cnv_LoadString(static_cast<UINT>(result));
        if (!text.IsEmpty()) conversation().manager().AddProgressLine(text);
        Cnv_ThrowCommunicationError("Cnv_Kestravon_Wait_For_Success::doState");
    }
}
