/*
 * Runs authentication on a connection whose call handshake is over, as two states of one
 * conversation. The security state compares versions, swaps security records, runs the method's
 * proof and may switch the stream to encryption; the information state then swaps user records and
 * may fill in the caller's entry. Both states reach the connection manager, the role (originating
 * or answering) and the user records through the conversation, which must have a manager before
 * init. A failure leaves a state as an exception. At the end, term either goes on to the
 * rendezvous or hangs up. The text helpers at the top are also used by answer mode, so both paths
 * build names the same way.
 */
#include "conversations/cnv_authenticate.h"

#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/transport/crypt/crypt_key_set.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "conversations/cnv_connection_manager.h"
#include "conversations/cnv_failures.h"
#include "conversations/cnv_rendezvous.h"
#include "conversations/cnv_security_proof.h"
#include "conversations/cnv_settings.h"
#include "conversations/cnv_stream_items.h"
#include "conversations/cnv_strings.h"
#include "conversations/cnv_timeouts.h"
#include "entries/aps_kestravon_entry_container.h"

// ---- Names and tokens --------------------------------------------------------------------------

namespace {
// The buffer has one spare element, cut off again by the resize to the converted count; empty text
// or a failed conversion gives an empty vector. The limit counts UTF-16 units after conversion,
// and -1 means no limit: 300 units with a limit of 256 leave 256, which BufferOf turns into 512
// bytes.
std::vector<wchar_t> Utf16Of(const CString& text, int mostCharacters = -1) {
    const int length = text.GetLength();
    std::vector<wchar_t> wide(static_cast<size_t>(length) + 1, L'\0');
    const int made = length ? ::MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), length) : 0;
    wide.resize(static_cast<size_t>(made));
    if (mostCharacters >= 0 && static_cast<int>(wide.size()) > mostCharacters) wide.resize(mostCharacters);
    return wide;
}

Gfc_Buffer BufferOf(const std::vector<wchar_t>& wide) {
    Gfc_Buffer buffer;
    for (wchar_t unit : wide) {
        // The bytes are split by hand so that the order on the line is fixed: 0x0041 becomes 41
        // 00.
        buffer += static_cast<unsigned char>(unit & 0xFF);
        buffer += static_cast<unsigned char>((unit >> 8) & 0xFF);
    }
    return buffer;
}

}  // namespace

Gfc_Buffer Cnv_UpperCaseUtf16(const CString& text) {
    std::vector<wchar_t> wide = Utf16Of(text);
    // Upper-casing is done in place on the UTF-16 units, so names that differ only in case give
    // equal buffers.
    if (!wide.empty()) ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return BufferOf(wide);
}

Gfc_Buffer Cnv_PasswordUtf16(const CString& password) {
    return BufferOf(Utf16Of(password, Cnv_Authenticate_Security::kMaxPasswordCharacters));
}

CString Cnv_UnusablePasswordText(const CString& entryName, const Aps_Security& security) {
    CString text;
    // An unreadable password also reads as empty, so only this flag tells the two cases apart.
    if (security.passwordWasUnreadable())
        text.Format("The password of the entry \"%s\" was saved on another computer or by another user and cannot "
                    "be read here. Enter the password again in the entry's Security properties.",
                    static_cast<const char*>(entryName));
    else
        text.Format("The entry \"%s\" has no password. Enter its password in the entry's Security properties.",
                    static_cast<const char*>(entryName));
    return text;
}

Gfc_Buffer Cnv_PasswordToken(const CString& password) {
    Gfc_Buffer token = Cnv_PasswordUtf16(password);
    // The inversion works on this function's own buffer. The letter a, 61 00, becomes 9E FF;
    // inverting again would give the password's bytes back.
    for (int i = 0; i < token.GetLength(); ++i) token[i] = static_cast<unsigned char>(~token[i]);
    return token;
}

// ---- The conversation --------------------------------------------------------------------------

Cnv_Authenticate::Cnv_Authenticate(Cnv_Connection_Manager* manager, Stm_Communicator* stream,
                                   const CString& initialState, Side side, bool runOnOwnThread)
    : Cnv_Conversation(stream, initialState, runOnOwnThread), m_manager(manager), m_originating(side == Originating) {}

// A copy takes the same manager pointer and shares the proven caller. A fresh object has no
// manager, and its init throws.
Cnv_Conversation* Cnv_Authenticate::clone(bool copy) const {
    return copy ? new Cnv_Authenticate(*this) : new Cnv_Authenticate;
}

// One value for the whole process, returned by reference: a change also reaches answer mode, which
// compares a new caller's version with it.
int& Cnv_Authenticate::LocalVersion() {
    static int version = kProtocolVersion;
    return version;
}

Cnv_Connection_Manager& Cnv_Authenticate::manager() const {
    if (!m_manager) EXC_THROW(new Exc_Bad_Data("Cnv_Authenticate", "Invalid connection pointer."));
    return *m_manager;
}

void Cnv_Authenticate::init() {
    if (!m_manager) EXC_THROW(new Exc_Bad_Data("Cnv_Authenticate::init", "Invalid connection pointer."));
    setTimeout(Cnv_CurrentTimeouts().conversationMs);
    setRethrow(false);
    if (Stm_Communicator* stream = getStream())
        *stream << Stm_CommReceiveTimeout(getTimeout()) << Stm_CommSendTimeout(getTimeout())
                << Stm_CommPartialReadWait(Cnv_Timeouts::partialReadWaitMs);
    // Loaded before the base class's init, so that the states find the local user's name and
    // record ready.
    m_localUser = Cnv_Settings::LoadUserInfo();
    Cnv_Conversation::init();
}

void Cnv_Authenticate::term(bool success) {
    Cnv_Connection_Manager& connection = manager();
    if (success) {
        // On success the connection stays up: the rendezvous goes on over the same stream, in the
        // same role.
        Cnv_Rendezvous rendezvous(m_manager, getStream(),
                                  isOriginating() ? Cnv_Rendezvous::kOriginateState : Cnv_Rendezvous::kAnswerState,
                                  false);
        rendezvous.execute();
        return;
    }
    // A last buffer (the empty answer of a mismatch) still reaches the peer.
    Stm_Communicator* stream = getStream();
    // The flush has to come before HangUp, and is skipped when the stream has already failed or
    // has no Comm.
    if (stream && stream->good() && stream->GetComm()) stream->GetComm()->Flush(Cnv_CurrentTimeouts().failureFlushMs);
    connection.HangUp();
}

// ---- The security state ------------------------------------------------------------------------

CString Cnv_Authenticate_Security::ReasonText(int reason) {
    static const UINT kTexts[] = {Cnv_Strings::kReasonNotAccepting, Cnv_Strings::kReasonMethods,
                                  Cnv_Strings::kReasonUniqueNames,  Cnv_Strings::kReasonPasswords,
                                  Cnv_Strings::kReasonKeys,         Cnv_Strings::kReasonUnknown};
    // The table is indexed by reason code, so its order must follow the Reason enum: 3 gives the
    // passwords text. The check keeps the index inside its six entries.
    if (reason < 0 || reason > 5)
        EXC_THROW(new Exc_Logic_Error);
    return Cnv_LoadString(kTexts[reason]);
}

void Cnv_Authenticate_Security::failWith(int reason) {
    Cnv_Authenticate& authenticate = conversation();
    Cnv_Connection_Manager& manager = authenticate.manager();
    manager.AddProgressLine(Cnv_LoadString(Cnv_Strings::kAuthenticationFailed));
    const CString text = ReasonText(reason);
    // Only the calling side gets the dialog, and only for reasons 0 to 4; Unknown leaves just the
    // progress line and the exception's text.
    if (authenticate.isOriginating() && reason <= KeysDiffer) manager.SetAuthenticateError(text, m_own, m_peer);
    EXC_THROW(new Exc_Invalid_State("Cnv_Authenticate_Security", text));
}

void Cnv_Authenticate_Security::exchangeVersions() {
    Cnv_Authenticate& authenticate = conversation();
    Stm_Communicator& stream = *getStream();
    const int own = Cnv_Authenticate::LocalVersion();
    int peer = 0;
    // The two branches mirror each other, so one side reads while the other writes. If both read
    // first, each would wait for the other until the receive timeout.
    if (authenticate.isOriginating()) {
        Cnv_Items::ReadInt(stream, peer);
        Cnv_Items::WriteInt(stream, own);
        Cnv_Items::Flush(stream);
    } else {
        Cnv_Items::WriteInt(stream, own);
        Cnv_Items::Flush(stream);
        Cnv_Items::ReadInt(stream, peer);
    }
    // Checked before the comparison, so that a broken read, which may leave peer at 0, is not
    // reported as an older version.
    if (!stream.good()) failWith(Unknown);
    if (peer != own) {
        // With own 2 and peer 1 the text says the peer's version is lower; with own 1 and peer 2,
        // that this side's is.
        authenticate.manager().ReportIncompatibleVersion(
            Cnv_LoadString(own > peer ? Cnv_Strings::kPeerVersionLower : Cnv_Strings::kOwnVersionLower));
        EXC_THROW(new Exc_Invalid_State("Cnv_Authenticate_Security", "Incompatible versions."));
    }
}

void Cnv_Authenticate_Security::exchangeRecords() {
    Cnv_Authenticate& authenticate = conversation();
    Stm_Communicator& stream = *getStream();
    // Filled from m_security, which doState must have loaded by now. The record order is the
    // reverse of the versions': here the calling side writes first.
    m_own.fillFromSecurity(m_security);
    if (authenticate.isOriginating()) {
        m_own.Write(stream);
        Cnv_Items::Flush(stream);
        m_peer.Read(stream);
    } else {
        m_peer.Read(stream);
        m_own.Write(stream);
        Cnv_Items::Flush(stream);
    }
    if (!stream.good()) failWith(Unknown);
    // Refusing a person's calls is about answering: the caller fails when the answerer
    // refuses it, and the answerer enforces its own refusal as well (a caller that ignores
    // the refusal in the record is refused all the same). A call this side places to a person
    // whose calls it refuses goes ahead.
    const bool refused = authenticate.isOriginating() ? !m_peer.accepting : !m_own.accepting;
    // Refusal is tested before the methods, so a refused caller gets reason 0 even when the
    // methods differ too.
    if (refused) failWith(NotAccepting);
    if (m_peer.method != m_own.method) failWith(MethodsDiffer);
}

void Cnv_Authenticate_Security::doState() {
    Cnv_Authenticate& authenticate = conversation();
    Cnv_Connection_Manager& manager = authenticate.manager();
    manager.AddProgressLine(Cnv_LoadString(Cnv_Strings::kAuthenticating));
    // A new caller proved itself to answer mode before its entry was stored.
    if (const std::shared_ptr<Cnv_Proven_Caller>& proven = authenticate.provenCaller()) {
        // Without both keys the stream stays as it is. The versions, records and proof are not
        // repeated, because the caller no longer sends them.
        if (proven->keys.HasBothKeys()) startEncryption(proven->keys);
        setNextState("Cnv_Authenticate_Info_Exchange");
        return;
    }
    exchangeVersions();

    const CString entryName = manager.GetEntryName();
    m_security = Cnv_Settings::LoadSecurity(entryName);
    const Aps_Connect_Settings connect = Cnv_Settings::LoadConnectSettings(entryName);
    m_ownName = Cnv_UpperCaseUtf16(authenticate.localUser().getUniqueName());
    // The expected peer name comes from this side's entry, not from anything the peer sent.
    m_peerName = Cnv_UpperCaseUtf16(connect.getUniqueName());

    exchangeRecords();
    // failWith throws, so a mismatch the proof reports never comes back to the lines after Run.
    Cnv_Security_Proof proof(*getStream(), authenticate.isOriginating(), m_security, m_own, m_peer, m_ownName,
                             m_peerName, [this](int reason) { failWith(reason); },
                             [this] { return passwordUsable(); });
    proof.Run();
    if (proof.Keys().HasBothKeys()) startEncryption(proof.Keys());

    // Reached only after the proof, so a peer that failed it leaves no key in the entry. A store
    // that fails is caught here and does not end the call.
    if (Cnv_Security_Proof::PinPeerKeys(m_security, m_own, m_peer)) {
        try {
            Cnv_Settings::StoreSecurity(entryName, m_security);
        } catch (Exc_Exception* e) {
            EXC_END(e);
        }
    }
    setNextState("Cnv_Authenticate_Info_Exchange");
}

// Callers check HasBothKeys first. The switch must fall at the same point of the exchange on both
// sides, or the next bytes would be unreadable.
void Cnv_Authenticate_Security::startEncryption(Crypt_Key_Set& keys) {
    getStream()->SetKeys(keys);
    conversation().manager().AddProgressLine(Cnv_LoadString(Cnv_Strings::kEncryptionEnabled));
}

bool Cnv_Authenticate_Security::passwordUsable() {
    if (!m_security.getPassword().IsEmpty()) return true;
    // An empty password (or one this PC cannot read, which reads as empty) proves nothing: the
    // exchange goes on as the other side expects, but it never authenticates.
    const CString text = Cnv_UnusablePasswordText(conversation().manager().GetEntryName(), m_security);
    conversation().manager().AddProgressLine("    " + text);
    // This exception object is never thrown; it exists only to put the text in the log. The caller
    // learns of the problem from the false result.
    Exc_Invalid_State note("Cnv_Authenticate_Security", text);
    note.LogCatch(__FILE__, __LINE__);
    return false;
}

// ---- The information exchange ------------------------------------------------------------------

void Cnv_Authenticate_Info_Exchange::doState() {
    Cnv_Authenticate& authenticate = conversation();
    authenticate.manager().AddProgressLine("    Exchanging setup information");
    Stm_Communicator& stream = *getStream();
    // The calling side writes first and the answering side reads first; each record is closed by a
    // separator, which the reader must consume to stay in step.
    if (authenticate.isOriginating()) {
        authenticate.localUser().Write(stream) << Stm_OutSeparator;
        Cnv_Items::Flush(stream);
        authenticate.peerUser().Read(stream) >> Stm_InSeparator;
    } else {
        authenticate.peerUser().Read(stream) >> Stm_InSeparator;
        authenticate.localUser().Write(stream) << Stm_OutSeparator;
        Cnv_Items::Flush(stream);
    }
    // Must come before the entry is filled, so that a half-read record is never stored.
    Cnv_RequireGood(stream, "Cnv_Authenticate_Info_Exchange::doState");
    try {
        // Filling the entry is not a condition of the call: an exception from it ends in the catch
        // below.
        fillEntryFromCaller();
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
}

void Cnv_Authenticate_Info_Exchange::fillEntryFromCaller() {
    Cnv_Authenticate& authenticate = conversation();
    const CString entryName = authenticate.manager().GetEntryName();
    Aps_Kestravon_Entry_Container phonebook;
    if (!phonebook.containsName(entryName)) return;
    Aps_Kestravon_Entry* found = phonebook.findByName(entryName);
    // The entry's own flag decides, not the role. Answer mode sets it on the entries it makes for
    // new callers.
    if (!found->getFillFromCaller()) return;
    // The changes go into a copy, and the phone book sees them only through Update, all together.
    Aps_Kestravon_Entry entry(*found);
    const Aps_User_Info& peer = authenticate.peerUser();
    Aps_Connect_Settings& connect = entry.getConnectSettings();
    connect.setAreaCode(peer.getAreaCode());
    connect.setPhoneNumber(peer.getPhone());
    connect.setAddress(peer.getIPAddress());
    // Has to follow the setters above, since it works from the addresses they fill in.
    connect.fillTypeFromAddresses();
    // Cleared in the same update, so that later calls leave the stored details, and what the user
    // has changed in them, alone.
    entry.setFillFromCaller(false);
    phonebook.Update(&entry);
}
