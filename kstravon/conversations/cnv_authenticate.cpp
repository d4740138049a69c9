#include "conversations/cnv_authenticate.h"

#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/stm_filter_streambuf.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/transport/crypt/crypt_key_set.h"
#include "classes/win32/transport/crypt/exc_crypt.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "conversations/cnv_connection_manager.h"
#include "conversations/cnv_failures.h"
#include "conversations/cnv_rendezvous.h"
#include "conversations/cnv_settings.h"
#include "conversations/cnv_stream_items.h"
#include "conversations/cnv_strings.h"
#include "conversations/cnv_timeouts.h"
#include "entries/aps_kestravon_entry_container.h"

// ---- Names and tokens --------------------------------------------------------------------------

namespace {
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
        buffer += static_cast<unsigned char>(unit & 0xFF);
        buffer += static_cast<unsigned char>((unit >> 8) & 0xFF);
    }
    return buffer;
}

const char* ProviderOrDefault(const CString& name) { return name.IsEmpty() ? nullptr : static_cast<const char*>(name); }

bool SameBytes(const Gfc_Buffer& a, const Gfc_Buffer& b) { return a.Compare(b) == 0; }
}  // namespace

Gfc_Buffer Cnv_UpperCaseUtf16(const CString& text) {
    std::vector<wchar_t> wide = Utf16Of(text);
    if (!wide.empty()) ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return BufferOf(wide);
}

Gfc_Buffer Cnv_PasswordToken(const CString& password) {
    Gfc_Buffer token = BufferOf(Utf16Of(password, Cnv_Authenticate_Security::kMaxPasswordCharacters));
    for (int i = 0; i < token.GetLength(); ++i) token[i] = static_cast<unsigned char>(~token[i]);
    return token;
}

// ---- The conversation --------------------------------------------------------------------------

Cnv_Authenticate::Cnv_Authenticate(Cnv_Connection_Manager* manager, Stm_Communicator* stream,
                                   const CString& initialState, Side side, bool runOnOwnThread)
    : Cnv_Conversation(stream, initialState, runOnOwnThread), m_manager(manager), m_originating(side == Originating) {}

Cnv_Conversation* Cnv_Authenticate::clone(bool copy) const {
    return copy ? new Cnv_Authenticate(*this) : new Cnv_Authenticate;
}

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
    m_localUser = Cnv_Settings::LoadUserInfo();
    Cnv_Conversation::init();
}

void Cnv_Authenticate::term(bool success) {
    Cnv_Connection_Manager& connection = manager();
    if (success) {
        Cnv_Rendezvous rendezvous(m_manager, getStream(),
                                  isOriginating() ? Cnv_Rendezvous::kOriginateState : Cnv_Rendezvous::kAnswerState,
                                  false);
        rendezvous.execute();
        return;
    }
    // A last buffer (the empty answer of a mismatch) still reaches the peer.
    Stm_Communicator* stream = getStream();
    if (stream && stream->good() && stream->GetComm()) stream->GetComm()->Flush(Cnv_CurrentTimeouts().failureFlushMs);
    connection.HangUp();
}

// ---- The security state ------------------------------------------------------------------------

CString Cnv_Authenticate_Security::ReasonText(int reason) {
    static const UINT kTexts[] = {Cnv_Strings::kReasonNotAccepting, Cnv_Strings::kReasonMethods,
                                  Cnv_Strings::kReasonUniqueNames,  Cnv_Strings::kReasonPasswords,
                                  Cnv_Strings::kReasonKeys,         Cnv_Strings::kReasonUnknown};
    if (reason < 0 || reason > 5)
        EXC_THROW(new Exc_Logic_Error);
    return Cnv_LoadString(kTexts[reason]);
}

void Cnv_Authenticate_Security::failWith(int reason) {
    Cnv_Authenticate& authenticate = conversation();
    Cnv_Connection_Manager& manager = authenticate.manager();
    manager.AddProgressLine(Cnv_LoadString(Cnv_Strings::kAuthenticationFailed));
    const CString text = ReasonText(reason);
    if (authenticate.isOriginating() && reason <= KeysDiffer) manager.SetAuthenticateError(text, m_own, m_peer);
    EXC_THROW(new Exc_Invalid_State("Cnv_Authenticate_Security", text));
}

void Cnv_Authenticate_Security::send(const Gfc_Buffer& buffer) {
    Stm_Communicator& stream = *getStream();
    Cnv_Items::WriteBuffer(stream, buffer);
    if (!Cnv_Items::Flush(stream)) failWith(Unknown);
}

Gfc_Buffer Cnv_Authenticate_Security::receive() {
    Gfc_Buffer buffer;
    Cnv_Items::ReadBuffer(*getStream(), buffer);
    if (!getStream()->good()) failWith(Unknown);
    return buffer;
}

void Cnv_Authenticate_Security::exchangeVersions() {
    Cnv_Authenticate& authenticate = conversation();
    Stm_Communicator& stream = *getStream();
    const int own = Cnv_Authenticate::LocalVersion();
    int peer = 0;
    if (authenticate.isOriginating()) {
        Cnv_Items::ReadInt(stream, peer);
        Cnv_Items::WriteInt(stream, own);
        Cnv_Items::Flush(stream);
    } else {
        Cnv_Items::WriteInt(stream, own);
        Cnv_Items::Flush(stream);
        Cnv_Items::ReadInt(stream, peer);
    }
    if (!stream.good()) failWith(Unknown);
    if (peer != own) {
        authenticate.manager().ReportIncompatibleVersion(
            Cnv_LoadString(own > peer ? Cnv_Strings::kPeerVersionLower : Cnv_Strings::kOwnVersionLower));
        EXC_THROW(new Exc_Invalid_State("Cnv_Authenticate_Security", "Incompatible versions."));
    }
}

void Cnv_Authenticate_Security::exchangeRecords() {
    Cnv_Authenticate& authenticate = conversation();
    Stm_Communicator& stream = *getStream();
    m_own.fillFromSecurity(m_security);
    if (authenticate.isOriginating()) {
        m_own.Write(stream);
        Cnv_Items::Flush(stream);
        m_peer.Read(stream);
    } else {
        if (const auto& read = authenticate.callerSecurity())
            m_peer = *read;
        else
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
    if (refused) failWith(NotAccepting);
    if (m_peer.method != m_own.method) failWith(MethodsDiffer);
}

void Cnv_Authenticate_Security::doState() {
    Cnv_Authenticate& authenticate = conversation();
    Cnv_Connection_Manager& manager = authenticate.manager();
    manager.AddProgressLine(Cnv_LoadString(Cnv_Strings::kAuthenticating));
    // Answer mode exchanged the versions of a new caller's call.
    if (authenticate.isOriginating() || !authenticate.callerSecurity()) exchangeVersions();

    const CString entryName = manager.GetEntryName();
    m_security = Cnv_Settings::LoadSecurity(entryName);
    const Aps_Connect_Settings connect = Cnv_Settings::LoadConnectSettings(entryName);
    m_ownName = Cnv_UpperCaseUtf16(authenticate.localUser().getUniqueName());
    m_peerName = Cnv_UpperCaseUtf16(connect.getUniqueName());

    exchangeRecords();
    switch (m_own.method) {
    case Aps_Security::UniqueName:
        proveUniqueName();
        break;
    case Aps_Security::SimplePassword:
        provePassword();
        break;
    case Aps_Security::CryptoPassword:
        proveCryptoPassword();
        break;
    case Aps_Security::PublicKey:
        provePublicKeys();
        break;
    default:
        failWith(MethodsDiffer);
    }

    // A key is pinned only by the proof that the peer holds its private half: a record of
    // another method may carry any key at all.
    if (m_own.method == Aps_Security::PublicKey && m_security.getTheirExchangeKey().GetLength() == 0 &&
        m_peer.exchangeKey.GetLength() > 0) {
        m_security.setTheirExchangeKey(m_peer.exchangeKey);
        m_security.setTheirSignatureKey(m_peer.signatureKey);
        try {
            Cnv_Settings::StoreSecurity(entryName, m_security);
        } catch (Exc_Exception* e) {
            EXC_END(e);
        }
    }
    setNextState("Cnv_Authenticate_Info_Exchange");
}

void Cnv_Authenticate_Security::proveUniqueName() {
    Gfc_Buffer received;
    if (conversation().isOriginating()) {
        send(m_ownName);
        received = receive();
    } else {
        received = receive();
        send(m_ownName);
    }
    if (!SameBytes(received, m_peerName)) failWith(NamesDiffer);
}

bool Cnv_Authenticate_Security::passwordUsable() {
    if (!m_security.getPassword().IsEmpty()) return true;
    // An empty password (or one this PC cannot read, which reads as empty) proves nothing: the
    // exchange goes on as the other side expects, but it never authenticates.
    const CString entryName = conversation().manager().GetEntryName();
    CString text;
    if (m_security.passwordWasUnreadable())
        text.Format("The password of the entry \"%s\" was saved on another computer or by another user and cannot "
                    "be read here. Enter the password again in the entry's Security properties.",
                    static_cast<const char*>(entryName));
    else
        text.Format("The entry \"%s\" has no password. Enter its password in the entry's Security properties.",
                    static_cast<const char*>(entryName));
    conversation().manager().AddProgressLine("    " + text);
    Exc_Invalid_State note("Cnv_Authenticate_Security", text);
    note.LogCatch(__FILE__, __LINE__);
    return false;
}

void Cnv_Authenticate_Security::provePassword() {
    const bool usable = passwordUsable();
    const Gfc_Buffer token = Cnv_PasswordToken(m_security.getPassword());
    if (conversation().isOriginating()) {
        send(token);
        if (!SameBytes(receive(), token) || !usable) failWith(PasswordsDiffer);
        return;
    }
    if (!SameBytes(receive(), token) || !usable) {
        send(Gfc_Buffer());
        failWith(PasswordsDiffer);
    }
    send(token);
}

namespace {
// Gives the connection's stream the keys when the entry asks for encryption.
void StartEncryption(Cnv_Connection_Manager& manager, Stm_Communicator& stream, const Aps_Security& security,
                     Crypt_Provider& provider, Crypt_Key& sending, Crypt_Key& receiving) {
    if (!security.isEncrypted()) return;
    Crypt_Key_Set keys(provider, sending, receiving);
    stream.SetKeys(keys);
    manager.AddProgressLine(Cnv_LoadString(Cnv_Strings::kEncryptionEnabled));
}
}  // namespace

void Cnv_Authenticate_Security::proveCryptoPassword() {
    const bool originating = conversation().isOriginating();
    const bool usable = passwordUsable();
    Crypt_Provider provider = Crypt_Provider::AcquireContext(nullptr, ProviderOrDefault(m_security.getKeyString()),
                                                             PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
    const Gfc_Buffer password = BufferOf(Utf16Of(m_security.getPassword(), kMaxPasswordCharacters));
    Gfc_Buffer salted(password);
    const Gfc_Buffer salt(L"&@~^?");
    salted.Append(salt.GetData(), salt.GetLength());
    Crypt_Key first, second;
    provider.Derive_Key(password, first, CALG_MD5, CALG_RC4, CRYPT_EXPORTABLE);
    provider.Derive_Key(salted, second, CALG_MD5, CALG_RC4, CRYPT_EXPORTABLE);
    if (originating) {
        Gfc_Buffer name(m_ownName);
        first.Encrypt(name, FALSE, Crypt_Hash::Empty());
        send(name);
        Gfc_Buffer reply = receive();
        second.Decrypt(reply, FALSE, Crypt_Hash::Empty());
        if (!SameBytes(reply, m_peerName) || !usable) failWith(PasswordsDiffer);
        StartEncryption(conversation().manager(), *getStream(), m_security, provider, first, second);
        return;
    }
    Gfc_Buffer callers = receive();
    first.Decrypt(callers, FALSE, Crypt_Hash::Empty());
    if (!SameBytes(callers, m_peerName) || !usable) {
        send(Gfc_Buffer());
        failWith(PasswordsDiffer);
    }
    Gfc_Buffer name(m_ownName);
    second.Encrypt(name, FALSE, Crypt_Hash::Empty());
    send(name);
    StartEncryption(conversation().manager(), *getStream(), m_security, provider, second, first);
}

namespace {
// Reads of the stream pull one byte at a time while it lives.
class Single_Byte_Reads {
public:
    explicit Single_Byte_Reads(std::istream& stream)
        : m_buffer(dynamic_cast<Stm_Filter_Streambuf*>(stream.rdbuf())) {
        if (m_buffer && m_buffer->in_avail() <= 0) {
            m_size = m_buffer->GetBufferSize();
            m_buffer->SetBufferSize(1);
        } else {
            m_buffer = nullptr;
        }
    }
    ~Single_Byte_Reads() {
        if (m_buffer && m_buffer->in_avail() <= 0) m_buffer->SetBufferSize(m_size);
    }

private:
    Stm_Filter_Streambuf* m_buffer;
    int m_size = Stm_Filter_Streambuf::DefaultBufferSize;
};

// MD5 over the keys and buffers in order: keys through the session-key hash, the rest as data.
struct Proof_Part {
    const Crypt_Key* key;
    const Gfc_Buffer* data;
};

Gfc_Buffer ProofOf(const Crypt_Provider& provider, std::initializer_list<Proof_Part> parts) {
    Crypt_Hash hash;
    provider.CreateHash(hash, CALG_MD5);
    for (const Proof_Part& part : parts) {
        if (part.key)
            hash.HashSessionKey(*part.key, 0);
        else
            hash.HashData(*part.data, 0);
    }
    return hash.GetValue();
}
}  // namespace

void Cnv_Authenticate_Security::provePublicKeys() {
    const bool originating = conversation().isOriginating();
    Crypt_Provider provider = Crypt_Provider::AcquireContext(m_security.getKeyName(),
                                                             ProviderOrDefault(m_security.getKeyString()),
                                                             PROV_RSA_FULL, 0);
    // On first contact no key of the peer is stored yet: the one its record carried is taken
    // (and stored once the proof succeeded).
    const Gfc_Buffer& stored = m_security.getTheirExchangeKey();
    const Gfc_Buffer& peerKeyBlob = stored.GetLength() > 0 ? stored : m_peer.exchangeKey;
    Crypt_Key peerPublic, ownExchange;
    try {
        provider.Import(peerPublic, peerKeyBlob, Crypt_Key::Empty(), 0);
    } catch (Exc_Crypt_Error* e) {
        EXC_END(e);
        if (originating) failWith(KeysDiffer);
        receive();
        send(Gfc_Buffer());
        failWith(KeysDiffer);
    }
    provider.GetUserKey(ownExchange, AT_KEYEXCHANGE);
    const Gfc_Buffer phase2("phase 2"), phase3("phase 3");

    // Imports a session key the peer sent under this side's public key; false when it does
    // not decrypt (the peer holds another key of ours).
    auto importSessionKey = [&](const Gfc_Buffer& blob, Crypt_Key& key) {
        try {
            provider.Import(key, blob, ownExchange, CRYPT_EXPORTABLE);
            return true;
        } catch (Exc_Crypt_Error* e) {
            EXC_END(e);
            return false;
        }
    };

    if (originating) {
        Crypt_Key mine;
        provider.GenKey(mine, CALG_RC4, CRYPT_EXPORTABLE);
        send(mine.Export(peerPublic, SIMPLEBLOB, 0));
        Crypt_Key theirs;
        if (!importSessionKey(receive(), theirs)) {
            send(Gfc_Buffer());
            failWith(KeysDiffer);
        }
        const Gfc_Buffer proof = receive();
        const Gfc_Buffer expected =
            ProofOf(provider, {{&mine, nullptr}, {nullptr, &m_peerName}, {&theirs, nullptr}, {nullptr, &m_ownName},
                               {nullptr, &phase2}});
        if (!SameBytes(proof, expected)) {
            send(Gfc_Buffer());
            failWith(KeysDiffer);
        }
        send(ProofOf(provider, {{&theirs, nullptr}, {nullptr, &m_ownName}, {nullptr, &m_peerName}, {nullptr, &phase3}}));
        StartEncryption(conversation().manager(), *getStream(), m_security, provider, mine, theirs);
        return;
    }
    Crypt_Key callers;
    if (!importSessionKey(receive(), callers)) {
        send(Gfc_Buffer());
        failWith(KeysDiffer);
    }
    Crypt_Key mine;
    provider.GenKey(mine, CALG_RC4, CRYPT_EXPORTABLE);
    send(mine.Export(peerPublic, SIMPLEBLOB, 0));
    send(ProofOf(provider, {{&callers, nullptr}, {nullptr, &m_ownName}, {&mine, nullptr}, {nullptr, &m_peerName},
                            {nullptr, &phase2}}));
    // The caller sends its first encrypted bytes right behind its proof: the proof is read a
    // byte at a time, so that none of them is taken in as clear text. Nothing is waiting in
    // the read area here (the caller sent nothing since its key).
    Single_Byte_Reads exact(*getStream());
    const Gfc_Buffer proof = receive();
    const Gfc_Buffer expected =
        ProofOf(provider, {{&mine, nullptr}, {nullptr, &m_peerName}, {nullptr, &m_ownName}, {nullptr, &phase3}});
    if (!SameBytes(proof, expected)) failWith(KeysDiffer);
    StartEncryption(conversation().manager(), *getStream(), m_security, provider, mine, callers);
}

// ---- The information exchange ------------------------------------------------------------------

void Cnv_Authenticate_Info_Exchange::doState() {
    Cnv_Authenticate& authenticate = conversation();
    authenticate.manager().AddProgressLine("    Exchanging setup information");
    Stm_Communicator& stream = *getStream();
    if (authenticate.isOriginating()) {
        authenticate.localUser().Write(stream) << Stm_OutSeparator;
        Cnv_Items::Flush(stream);
        authenticate.peerUser().Read(stream) >> Stm_InSeparator;
    } else {
        authenticate.peerUser().Read(stream) >> Stm_InSeparator;
        authenticate.localUser().Write(stream) << Stm_OutSeparator;
        Cnv_Items::Flush(stream);
    }
    Cnv_RequireGood(stream, "Cnv_Authenticate_Info_Exchange::doState");
    try {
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
    if (!found->getFillFromCaller()) return;
    Aps_Kestravon_Entry entry(*found);
    const Aps_User_Info& peer = authenticate.peerUser();
    Aps_Connect_Settings& connect = entry.getConnectSettings();
    connect.setAreaCode(peer.getAreaCode());
    connect.setPhoneNumber(peer.getPhone());
    connect.setAddress(peer.getIPAddress());
    connect.fillTypeFromAddresses();
    entry.setFillFromCaller(false);
    phonebook.Update(&entry);
}
