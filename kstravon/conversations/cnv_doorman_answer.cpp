#include "conversations/cnv_doorman_answer.h"

#include <cstring>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "conversations/cnv_authenticate.h"
#include "conversations/cnv_call_receiver.h"
#include "conversations/cnv_failures.h"
#include "conversations/cnv_proven_caller.h"
#include "conversations/cnv_security_proof.h"
#include "conversations/cnv_kestravon_originate.h"
#include "conversations/cnv_modem_packets.h"
#include "conversations/cnv_settings.h"
#include "conversations/cnv_stream_items.h"
#include "conversations/cnv_strings.h"
#include "conversations/cnv_timeouts.h"
#include "conversations/security_info_exchange.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_kestravon_entry_container.h"
#include "filters/aps_unique_id_skip_filter.h"

Cnv_Doorman_Answer::Cnv_Doorman_Answer(const Utl_HandOff& handOff, Cnv_Call_Receiver* receiver,
                                       const CString& initialState, bool runOnOwnThread)
    : Cnv_Conversation(nullptr, initialState, runOnOwnThread), m_handOff(handOff), m_receiver(receiver) {}

Cnv_Doorman_Answer::Cnv_Doorman_Answer(const Cnv_Doorman_Answer& other)
    : Cnv_Conversation(other),
      m_handOff(other.m_handOff),
      m_receiver(other.m_receiver),
      m_version(other.m_version),
      m_product(other.m_product),
      m_callerName(other.m_callerName),
      m_calleeName(other.m_calleeName),
      m_answerSecurity(other.m_answerSecurity) {
    setStream(nullptr);
}

Cnv_Doorman_Answer::~Cnv_Doorman_Answer() { releaseConnectionObjects(); }

Cnv_Conversation* Cnv_Doorman_Answer::clone(bool copy) const {
    return copy ? new Cnv_Doorman_Answer(*this) : new Cnv_Doorman_Answer;
}

Cnv_Call_Receiver& Cnv_Doorman_Answer::receiver() const {
    if (!m_receiver) EXC_THROW(new Exc_Bad_Data("Cnv_Doorman_Answer", "No one takes calls over."));
    return *m_receiver;
}

void Cnv_Doorman_Answer::setInit(int version, const CString& product, const CString& caller, const CString& callee) {
    m_version = version;
    m_product = product;
    m_callerName = caller;
    m_calleeName = callee;
}

void Cnv_Doorman_Answer::init() {
    setTimeout(Cnv_CurrentTimeouts().conversationMs);
    setRethrow(false);
    releaseConnectionObjects();
    m_comm = new Comm;
    m_ownStream = new Stm_Communicator;
    setStream(m_ownStream);
    if (!m_handOff.AttachToComm(*m_comm)) Cnv_ThrowCommunicationError("Cnv_Doorman_Answer::init");
    m_ownStream->Open(m_comm);
    *m_ownStream << Stm_CommReceiveTimeout(getTimeout()) << Stm_CommSendTimeout(getTimeout())
        << Stm_CommPartialReadWait(Cnv_Timeouts::partialReadWaitMs);
    m_watch.reset(new Cnv_Answer_Watch([this] { interrupt(); }));
    m_answerSecurity = Cnv_Settings::LoadAnswerSecurity();
    Cnv_Conversation::init();
}

void Cnv_Doorman_Answer::interrupt() {
    if (m_handOff.Interrupt() || !m_comm) return;
    m_comm->AbortRead();
    m_comm->AbortWrite();
}

bool Cnv_Doorman_Answer::endWatch() {
    if (!m_watch) return false;
    const bool interrupted = m_watch->End();
    m_watch.reset();
    return interrupted;
}

void Cnv_Doorman_Answer::requireInTime(const char* where) const {
    if (m_watch && m_watch->WasInterrupted()) Cnv_ThrowCommunicationError(where);
}

void Cnv_Doorman_Answer::releaseConnectionObjects() {
    // The interrupt uses the connection objects: it ends first.
    endWatch();
    setStream(nullptr);
    if (m_ownStream) m_ownStream->Close();
    delete m_ownStream;
    m_ownStream = nullptr;
    if (m_comm) m_comm->Detach();
    delete m_comm;
    m_comm = nullptr;
}

void Cnv_Doorman_Answer::term(bool success) {
    releaseConnectionObjects();
    // A call nobody took over ends here (a modem call hangs up, a socket closes).
    if (!success && !m_handedOver && m_handOff.IsSet()) m_handOff.Disconnect();
}

// ---- Send the ready banner -------------------------------------------------------------------

Cnv_Doorman_Ready::Cnv_Doorman_Ready() : m_banner(kCnvReadyBanner) {}

void Cnv_Doorman_Ready::doState() {
    Stm_Communicator& stream = *getStream();
    Cnv_Items::WriteBuffer(stream, m_banner);
    stream << Stm_OutSeparator;
    Cnv_Items::WriteInt(stream, Cnv_Kestravon_Originate::kProtocolVersion);
    if (!Cnv_Items::Flush(stream)) Cnv_ThrowCommunicationError("Cnv_Doorman_Ready::doState");
    setNextState("Cnv_Doorman_Wait_For_Init");
}

// ---- Read the caller's initialisation data ---------------------------------------------------

void Cnv_Doorman_Wait_For_Init::doState() {
    Stm_Communicator& stream = *getStream();
    int version = 0;
    CString product, caller, callee;
    Cnv_Items::ReadInt(stream, version);
    Cnv_Items::ReadString(stream, product);
    Cnv_Items::ReadString(stream, caller);
    Cnv_Items::ReadString(stream, callee);
    conversation().requireInTime("Cnv_Doorman_Wait_For_Init::doState");
    Cnv_RequireGood(stream, "Cnv_Doorman_Wait_For_Init::doState");
    // A caller of another version gets no answer: its own wait ends the call.
    if (version != Cnv_Kestravon_Originate::kProtocolVersion)
        EXC_THROW(new Exc_Bad_Data("Cnv_Doorman_Wait_For_Init::doState", "Invalid protocol version."));
    // A name is looked up, compared and stored as text, which a NUL would end early: such a
    // name is no one's, and gets no answer either.
    for (const CString* name : {&product, &caller, &callee})
        if (std::strlen(static_cast<LPCTSTR>(*name)) != static_cast<size_t>(name->GetLength()))
            EXC_THROW(new Exc_Bad_Data("Cnv_Doorman_Wait_For_Init::doState", "A name holds a NUL."));
    conversation().setInit(version, product, caller, callee);
    setNextState("Cnv_Doorman_Load_Application");
}

// ---- Find the caller's entry and hand the call to it -----------------------------------------

namespace {
// Calls answered at once never look up or make entries at the same time.
struct Entry_Lookup {
    Osc_CriticalSection lock;
};
Osc_CriticalSection& EntryLookupLock() { return Osc_Process_Wide<Entry_Lookup>().lock; }

// The name of the first entry whose unique name is the caller's (case ignored); empty when none.
CString FindCallerEntry(const CString& callerName) {
    Aps_Kestravon_Entry_Container phonebook;
    Aps_Unique_Id_Skip_Filter<Aps_Kestravon_Entry> isCallers(callerName);
    const int count = phonebook.GetCount();
    for (int index = 0; index < count; ++index) {
        Aps_Kestravon_Entry* entry = index == 0 ? phonebook.GetFirst() : phonebook.GetNext();
        if (isCallers(entry)) return entry->getName();
    }
    return CString();
}
}  // namespace

int Cnv_Doorman_Load_Application::findEntry(CString& entryName, Aps_Security& refusing) {
    Cnv_Doorman_Answer& answer = conversation();
    const CString& caller = answer.getCallerName();
    entryName = FindCallerEntry(caller);
    if (!entryName.IsEmpty()) {
        const Aps_Security security = Cnv_Settings::LoadSecurity(entryName);
        if (!security.refusesCalls()) return 0;
        refusing = security;
        return kRefusedBySecurity;
    }
    if (!answer.answerSecurity().admitsNewCallers()) return Cnv_Strings::kEntryNotFound;
    // The caller's unique name becomes an entry name, a file name and a registry key: a name
    // the entry rule refuses makes nothing.
    if (!Aps_IsValidEntryName(caller)) return Cnv_Strings::kCannotCreateEntry;
    try {
        Aps_Kestravon_Entry entry;
        entry.loadNewEntryDefaults();
        if (entry.getSecurity().refusesCalls()) {
            refusing = entry.getSecurity();
            return kRefusedBySecurity;
        }
        entry.setName(caller);
        entry.setUniqueName(caller);
        entry.setFillFromCaller(true);
        m_newEntry = entry;
    } catch (Exc_Exception* e) {
        EXC_END(e);
        entryName.Empty();
        return Cnv_Strings::kCannotCreateEntry;
    }
    return kNewCaller;
}

Security_Info_Exchange Cnv_Doorman_Load_Application::openAuthentication(const char* where) {
    Cnv_Doorman_Answer& answer = conversation();
    Stm_Communicator& stream = *getStream();
    Cnv_Items::WriteInt(stream, 0);
    // Over a modem the caller restarts its packet layer once it has read the handshake's
    // success: so does this side, before authentication opens.
    if (answer.handOff().GetKind() == Utl_HandOff::ModemCall) {
        if (!Cnv_Items::Flush(stream)) Cnv_ThrowCommunicationError(where);
        Cnv_RestartPacketsAfterResult(answer.comm(), Cnv_CurrentTimeouts().answerFlushMs);
    }
    // Authentication's opening, the answering side's part: its version first, then the
    // caller's version and record.
    Cnv_Items::WriteInt(stream, Cnv_Authenticate::LocalVersion());
    if (!Cnv_Items::Flush(stream)) Cnv_ThrowCommunicationError(where);
    int version = 0;
    Cnv_Items::ReadInt(stream, version);
    answer.requireInTime(where);
    Cnv_RequireGood(stream, where);
    if (version != Cnv_Authenticate::LocalVersion()) Cnv_ThrowCommunicationError(where);
    Security_Info_Exchange caller;
    caller.Read(stream);
    answer.requireInTime(where);
    Cnv_RequireGood(stream, where);
    return caller;
}

void Cnv_Doorman_Load_Application::answerRecordAndEnd(const Aps_Security& security, bool accepting,
                                                       const char* where) {
    Security_Info_Exchange own;
    bool filled = false;
    if (accepting) {
        // The record authentication itself would send.
        try {
            own.fillFromSecurity(security);
            filled = true;
        } catch (Exc_Exception* e) {
            EXC_END(e);
        }
    }
    if (!filled) {
        try {
            own.method = security.getAuthenticationMethod();
        } catch (Exc_Exception* e) {
            EXC_END(e);
        }
        own.providerName = security.getKeyString();
    }
    own.accepting = accepting;
    Stm_Communicator& stream = *getStream();
    own.Write(stream);
    if (Cnv_Items::Flush(stream)) conversation().comm().Flush(Cnv_CurrentTimeouts().failureFlushMs);
    Cnv_ThrowCommunicationError(where);
}

void Cnv_Doorman_Load_Application::refuse(const Aps_Security& security) {
    const char* const where = "Cnv_Doorman_Load_Application::refuse";
    openAuthentication(where);
    answerRecordAndEnd(security, false, where);
}

CString Cnv_Doorman_Load_Application::storeNewCaller() {
    Osc_Lock lock(EntryLookupLock());
    // A call of the same caller may have stored its entry meanwhile: this call is that
    // entry's, as any call of a known caller, unless that entry is on a call.
    CString entryName = FindCallerEntry(conversation().getCallerName());
    Aps_Kestravon_Entry_Container phonebook;
    if (entryName.IsEmpty()) {
        try {
            // An entry that has the caller's name but not its unique name is someone else's:
            // the new entry takes a name of its own.
            entryName = phonebook.insertUnderFreeName(&m_newEntry);
        } catch (Exc_Exception* e) {
            EXC_END(e);
            return CString();
        }
        if (entryName.IsEmpty()) return CString();
    } else if (!phonebook.containsName(entryName) || phonebook.findByName(entryName)->isConnected()) {
        return CString();
    }
    if (!conversation().receiver().acceptCall(entryName)) return CString();
    markConnected(entryName, true);
    return entryName;
}

std::shared_ptr<Cnv_Proven_Caller> Cnv_Doorman_Load_Application::prove(Aps_Security& security,
                                                                      const Security_Info_Exchange& caller,
                                                                      const char* where) {
    Cnv_Doorman_Answer& answer = conversation();
    Stm_Communicator& stream = *getStream();
    // This side's record and the proof, as the entry's window would run them from the
    // entry's settings.
    Security_Info_Exchange own;
    own.fillFromSecurity(security);
    own.Write(stream);
    if (!Cnv_Items::Flush(stream)) Cnv_ThrowCommunicationError(where);
    const Gfc_Buffer ownName = Cnv_UpperCaseUtf16(Cnv_Settings::LoadUserInfo().getUniqueName());
    const Gfc_Buffer callerName = Cnv_UpperCaseUtf16(answer.getCallerName());
    auto fail = [&answer, where](int) {
        // The empty answer of a mismatch still reaches the caller.
        answer.comm().Flush(Cnv_CurrentTimeouts().failureFlushMs);
        Cnv_ThrowCommunicationError(where);
    };
    auto passwordUsable = [&security] {
        if (!security.getPassword().IsEmpty()) return true;
        Exc_Invalid_State note("Cnv_Doorman_Load_Application",
                               "The settings for new entries hold no password that can be read here: a new caller "
                               "cannot prove it. Enter the password again in the new-entry settings.");
        note.LogCatch(__FILE__, __LINE__);
        return false;
    };
    Cnv_Security_Proof proof(stream, false, security, own, caller, ownName, callerName, fail, passwordUsable);
    proof.Run();
    // The key the proof trusted is stored with the entry.
    Cnv_Security_Proof::PinPeerKeys(security, own, caller);
    auto proven = std::make_shared<Cnv_Proven_Caller>();
    proven->keys = proof.Keys();
    return proven;
}

void Cnv_Doorman_Load_Application::admitNewCaller() {
    const char* const where = "Cnv_Doorman_Load_Application::admitNewCaller";
    Cnv_Doorman_Answer& answer = conversation();
    const Security_Info_Exchange caller = openAuthentication(where);
    Aps_Security& security = m_newEntry.getSecurity();
    int method = -1;
    try {
        method = security.getAuthenticationMethod();
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
    // A caller that cannot meet the template's method reads that the methods differ; nothing
    // was stored for it.
    if (caller.method != method) answerRecordAndEnd(security, true, where);
    // Nor for a caller that fails the proof (a wrong password, another name or key).
    std::shared_ptr<Cnv_Proven_Caller> proven = prove(security, caller, where);
    // Over a modem the window's packet layer goes on from where this side's stands; a caller
    // that does not acknowledge the proof in time is not stored either.
    if (answer.handOff().GetKind() == Utl_HandOff::ModemCall) {
        getStream()->Close();
        if (!Cnv_KeepPacketsWithCaller(answer.comm(), *proven, Cnv_CurrentTimeouts().answerFlushMs))
            Cnv_ThrowCommunicationError(where);
    }
    const CString entryName = storeNewCaller();
    if (entryName.IsEmpty()) Cnv_ThrowCommunicationError(where);
    // From here the connection belongs to the hand-off alone.
    getStream()->Close();
    answer.comm().Detach();
    // A handshake interrupted on its way here has a connection nobody can trust.
    if (answer.endWatch()) {
        cancel(entryName);
        Cnv_ThrowCommunicationError(where);
    }
    answer.handOff().SetProvenCaller(std::move(proven));
    // The entry was marked connected before its thread gets the call: the thread clears the
    // mark when the call ends.
    answer.receiver().takeCall(entryName, answer.handOff());
    answer.setHandedOver();
}

bool Cnv_Doorman_Load_Application::admit(CString& entryName, Aps_Security& refusing, int& result) {
    Osc_Lock lock(EntryLookupLock());
    result = findEntry(entryName, refusing);
    if (result != 0) return true;
    Aps_Kestravon_Entry_Container phonebook;
    if (!phonebook.containsName(entryName)) {
        result = Cnv_Strings::kCannotCreateEntry;
        return true;
    }
    if (phonebook.findByName(entryName)->isConnected() && conversation().receiver().isEntryWindowRunning(entryName)) {
        result = Cnv_Strings::kEntryConnected;
        return false;
    }
    // "Success" only once the entry's thread will take the call. The entry is marked connected
    // at once, under the look-up's lock: a second call for it waits for this one to end.
    if (!acceptKnownCaller(entryName)) {
        result = Cnv_Strings::kCannotCreateEntry;
        return true;
    }
    markConnected(entryName, true);
    return true;
}

void Cnv_Doorman_Load_Application::markConnected(const CString& entryName, bool connected) {
    try {
        Aps_Kestravon_Entry_Container phonebook;
        if (!phonebook.containsName(entryName)) return;
        Aps_Kestravon_Entry entry(*phonebook.findByName(entryName));
        entry.setConnected(connected);
        phonebook.Update(&entry);
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
}

void Cnv_Doorman_Load_Application::cancel(const CString& entryName) {
    // Under the look-up's lock: a call for the entry looked up meanwhile finds it still on this
    // call or free, never counted free and marked on a call.
    Osc_Lock lock(EntryLookupLock());
    conversation().receiver().cancelCall(entryName);
    markConnected(entryName, false);
}

void Cnv_Doorman_Load_Application::doState() {
    const char* const where = "Cnv_Doorman_Load_Application::doState";
    Cnv_Doorman_Answer& answer = conversation();
    answer.requireInTime(where);
    Stm_Communicator& stream = *getStream();
    CString entryName;
    Aps_Security refusing;
    int result = 0;
    // An entry still on a call may be ending it: its caller hung up a moment ago and calls
    // again before the end was heard. The call waits for that end, leaving the look-ups to
    // other calls meanwhile, and is refused as connected only when the entry's call goes on.
    const DWORD waitStart = ::GetTickCount();
    while (!admit(entryName, refusing, result) &&
           ::GetTickCount() - waitStart < Cnv_CurrentTimeouts().endingCallMs) {
        ::Sleep(Cnv_Timeouts::endingCallLookMs);
        answer.requireInTime(where);
    }
    // The refusal waits for the caller: other calls' look-ups need not wait with it.
    if (result == kRefusedBySecurity) refuse(refusing);
    if (result == kNewCaller) {
        admitNewCaller();
        return;
    }
    if (result == 0 && m_windowStart) {
        admitKnownCaller(entryName);
        return;
    }

    Cnv_Items::WriteInt(stream, result);
    if (!Cnv_Items::Flush(stream)) {
        if (result == 0) cancel(entryName);
        Cnv_ThrowCommunicationError(where);
    }
    answer.comm().Flush(Cnv_CurrentTimeouts().answerFlushMs);
    // From here the connection belongs to the hand-off alone.
    stream.Close();
    answer.comm().Detach();
    // A handshake interrupted on its way here has a connection nobody can trust.
    const bool interrupted = answer.endWatch();
    if (result == 0 && interrupted) cancel(entryName);
    if (result != 0 || interrupted) Cnv_ThrowCommunicationError(where);

    // The entry was marked connected before its thread gets the call: the thread clears the
    // mark when the call ends, which may be before this thread would come back to it.
    answer.receiver().takeCall(entryName, answer.handOff());
    answer.setHandedOver();
}
