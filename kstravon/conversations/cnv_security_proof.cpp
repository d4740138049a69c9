/*
 * Carries out the proof that the exchanged records call for, as caller or as answerer. Run() picks
 * the method, and in each one the caller sends first and the answerer mirrors its steps, so that
 * the two never both wait to read. Failures go through failWith, which does not return. Where a
 * refusal sends an empty buffer first, that fills the item the peer is waiting for and makes its
 * check fail as well. With encryption on, the two methods that make session keys leave them in
 * m_keys.
 */
#include "conversations/cnv_security_proof.h"

#include "classes/base/exc_logic.h"
#include "classes/base/stm_filter_streambuf.h"
#include "classes/win32/transport/crypt/exc_crypt.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "conversations/cnv_authenticate.h"
#include "conversations/cnv_stream_items.h"

namespace {
// Null asks CryptoAPI for the default provider of the type, which an empty name would not do.
const char* ProofProviderName(const CString& name) { return name.IsEmpty() ? nullptr : static_cast<const char*>(name); }

bool SameBytes(const Gfc_Buffer& a, const Gfc_Buffer& b) { return a.Compare(b) == 0; }

// Reads of the stream pull one byte at a time while it lives.
class Single_Byte_Reads {
public:
    // Acts only on a filter buffer with nothing waiting to be read. Otherwise m_buffer becomes
    // null, and the destructor then leaves the size alone too.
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
    // One of the two is set per part: the key is used when present, and data is read only when key
    // is null.
    const Crypt_Key* key;
    const Gfc_Buffer* data;
};

// The order of the parts counts: both sides have to list the same keys and names in the same
// sequence to get the same value.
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

Cnv_Security_Proof::Cnv_Security_Proof(Stm_Communicator& stream, bool originating, const Aps_Security& security,
                                       const Security_Info_Exchange& own, const Security_Info_Exchange& peer,
                                       const Gfc_Buffer& ownName, const Gfc_Buffer& peerName, Fail fail,
                                       PasswordUsable passwordUsable)
    : m_stream(stream),
      m_originating(originating),
      m_security(security),
      m_own(own),
      m_peer(peer),
      m_ownName(ownName),
      m_peerName(peerName),
      m_fail(std::move(fail)),
      m_passwordUsable(std::move(passwordUsable)) {}

// True tells the caller that security was changed and has to be stored. The exchange key alone
// decides: once one is stored, neither key is replaced by what a later record carries.
bool Cnv_Security_Proof::PinPeerKeys(Aps_Security& security, const Security_Info_Exchange& own,
                                     const Security_Info_Exchange& peer) {
    if (own.method != Aps_Security::PublicKey || security.getTheirExchangeKey().GetLength() > 0 ||
        peer.exchangeKey.GetLength() == 0)
        return false;
    security.setTheirExchangeKey(peer.exchangeKey);
    security.setTheirSignatureKey(peer.signatureKey);
    return true;
}

void Cnv_Security_Proof::failWith(int reason) {
    m_fail(reason);
    // The failure must end the proof; one that came back is a fault of the caller.
    EXC_THROW(new Exc_Logic_Error);
}

void Cnv_Security_Proof::Run() {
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
        // A method without a proof here ends the same way as two records that do not match.
        failWith(Cnv_Authenticate_Security::MethodsDiffer);
    }
}

void Cnv_Security_Proof::send(const Gfc_Buffer& buffer) {
    Cnv_Items::WriteBuffer(m_stream, buffer);
    if (!Cnv_Items::Flush(m_stream)) failWith(Cnv_Authenticate_Security::Unknown);
}

// An empty buffer is a good read. A peer's refusal comes through here as zero bytes and is caught
// by the comparison or key import that follows.
Gfc_Buffer Cnv_Security_Proof::receive() {
    Gfc_Buffer buffer;
    Cnv_Items::ReadBuffer(m_stream, buffer);
    if (!m_stream.good()) failWith(Cnv_Authenticate_Security::Unknown);
    return buffer;
}

// The sending key comes first, so the two sides pass the same pair in opposite order. Without
// encryption the keys served the proof alone and m_keys is left as it was.
void Cnv_Security_Proof::keepKeys(Crypt_Provider& provider, Crypt_Key& sending, Crypt_Key& receiving) {
    if (!m_security.isEncrypted()) return;
    Crypt_Key_Set keys(provider, sending, receiving);
    m_keys = keys;
}

void Cnv_Security_Proof::proveUniqueName() {
    Gfc_Buffer received;
    if (m_originating) {
        send(m_ownName);
        received = receive();
    } else {
        received = receive();
        // Sent before the names are compared, so the caller gets this name even when its own is
        // refused.
        send(m_ownName);
    }
    if (!SameBytes(received, m_peerName)) failWith(Cnv_Authenticate_Security::NamesDiffer);
}

void Cnv_Security_Proof::provePassword() {
    // Asked at the start but acted on only after the peer's token was read: receive() stands to
    // the left of the ||, so it runs even with an unusable password.
    const bool usable = m_passwordUsable();
    const Gfc_Buffer token = Cnv_PasswordToken(m_security.getPassword());
    if (m_originating) {
        send(token);
        if (!SameBytes(receive(), token) || !usable) failWith(Cnv_Authenticate_Security::PasswordsDiffer);
        return;
    }
    if (!SameBytes(receive(), token) || !usable) {
        send(Gfc_Buffer());
        failWith(Cnv_Authenticate_Security::PasswordsDiffer);
    }
    send(token);
}

void Cnv_Security_Proof::proveCryptoPassword() {
    const bool usable = m_passwordUsable();
    // The keys come from the password alone, so no stored key container is opened.
    Crypt_Provider provider = Crypt_Provider::AcquireContext(nullptr, ProofProviderName(m_security.getKeyString()),
                                                             PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
    const Gfc_Buffer password = Cnv_PasswordUtf16(m_security.getPassword());
    Gfc_Buffer salted(password);
    const Gfc_Buffer salt(L"&@~^?");
    salted.Append(salt.GetData(), salt.GetLength());
    // One key for each direction: first covers what the caller sends, second what the answerer
    // sends. The appended salt makes them differ although both come from one password.
    Crypt_Key first, second;
    provider.Derive_Key(password, first, CALG_MD5, CALG_RC4, CRYPT_EXPORTABLE);
    provider.Derive_Key(salted, second, CALG_MD5, CALG_RC4, CRYPT_EXPORTABLE);
    if (m_originating) {
        Gfc_Buffer name(m_ownName);
        // Encrypts in place, hence the copy of the name. FALSE leaves the cipher open, so the RC4
        // stream is not reset: a name of 16 bytes moves this key on by 16 bytes here, and the
        // answerer's Decrypt moves its own by the same 16.
        first.Encrypt(name, FALSE, Crypt_Hash::Empty());
        send(name);
        Gfc_Buffer reply = receive();
        second.Decrypt(reply, FALSE, Crypt_Hash::Empty());
        if (!SameBytes(reply, m_peerName) || !usable) failWith(Cnv_Authenticate_Security::PasswordsDiffer);
        keepKeys(provider, first, second);
        return;
    }
    Gfc_Buffer callers = receive();
    first.Decrypt(callers, FALSE, Crypt_Hash::Empty());
    if (!SameBytes(callers, m_peerName) || !usable) {
        send(Gfc_Buffer());
        failWith(Cnv_Authenticate_Security::PasswordsDiffer);
    }
    Gfc_Buffer name(m_ownName);
    second.Encrypt(name, FALSE, Crypt_Hash::Empty());
    send(name);
    // The reverse of the caller's order: the answerer sends with second and receives with first.
    keepKeys(provider, second, first);
}

void Cnv_Security_Proof::provePublicKeys() {
    const int keysDiffer = Cnv_Authenticate_Security::KeysDiffer;
    // Opens the existing key container of this side, which the private exchange key is taken from
    // below.
    Crypt_Provider provider = Crypt_Provider::AcquireContext(m_security.getKeyName(),
                                                             ProofProviderName(m_security.getKeyString()),
                                                             PROV_RSA_FULL, 0);
    // On first contact no key of the peer is stored yet: the one its record carried is taken
    // (and stored once the proof succeeded).
    const Gfc_Buffer& stored = m_security.getTheirExchangeKey();
    // A stored key outranks the one in the record even when they differ; a peer that no longer
    // holds the stored key's private half cannot read the session key sent to it.
    const Gfc_Buffer& peerKeyBlob = stored.GetLength() > 0 ? stored : m_peer.exchangeKey;
    Crypt_Key peerPublic, ownExchange;
    try {
        provider.Import(peerPublic, peerKeyBlob, Crypt_Key::Empty(), 0);
    } catch (Exc_Crypt_Error* e) {
        EXC_END(e);
        if (m_originating) failWith(keysDiffer);
        // The caller's session key is taken off the line first, so that the empty buffer stands
        // where the caller expects this side's key.
        receive();
        send(Gfc_Buffer());
        failWith(keysDiffer);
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

    if (m_originating) {
        Crypt_Key mine;
        provider.GenKey(mine, CALG_RC4, CRYPT_EXPORTABLE);
        // Wrapped with the peer's public key, so importing it takes the matching private key.
        send(mine.Export(peerPublic, SIMPLEBLOB, 0));
        Crypt_Key theirs;
        if (!importSessionKey(receive(), theirs)) {
            send(Gfc_Buffer());
            failWith(keysDiffer);
        }
        const Gfc_Buffer proof = receive();
        // The same sequence as the answerer hashes, seen from this end: the caller's key, the
        // answerer's name, the answerer's key, the caller's name, the label. What is "own" there
        // is "peer" here.
        const Gfc_Buffer expected =
            ProofOf(provider, {{&mine, nullptr}, {nullptr, &m_peerName}, {&theirs, nullptr}, {nullptr, &m_ownName},
                               {nullptr, &phase2}});
        if (!SameBytes(proof, expected)) {
            send(Gfc_Buffer());
            failWith(keysDiffer);
        }
        // Starts with the key the answerer made, which shows that this side could decrypt it.
        send(ProofOf(provider, {{&theirs, nullptr}, {nullptr, &m_ownName}, {nullptr, &m_peerName}, {nullptr, &phase3}}));
        keepKeys(provider, mine, theirs);
        return;
    }
    Crypt_Key callers;
    if (!importSessionKey(receive(), callers)) {
        send(Gfc_Buffer());
        failWith(keysDiffer);
    }
    Crypt_Key mine;
    provider.GenKey(mine, CALG_RC4, CRYPT_EXPORTABLE);
    send(mine.Export(peerPublic, SIMPLEBLOB, 0));
    // Follows the session key directly, because the caller needs that key to work out the value it
    // expects.
    send(ProofOf(provider, {{&callers, nullptr}, {nullptr, &m_ownName}, {&mine, nullptr}, {nullptr, &m_peerName},
                            {nullptr, &phase2}}));
    // The caller sends its first encrypted bytes right behind its proof: the proof is read a
    // byte at a time, so that none of them is taken in as clear text. Nothing is waiting in
    // the read area here (the caller sent nothing since its key).
    Single_Byte_Reads exact(m_stream);
    const Gfc_Buffer proof = receive();
    const Gfc_Buffer expected =
        ProofOf(provider, {{&mine, nullptr}, {nullptr, &m_peerName}, {nullptr, &m_ownName}, {nullptr, &phase3}});
    // No empty buffer goes out here: the caller reads nothing more in this proof once it has sent
    // its last hash.
    if (!SameBytes(proof, expected)) failWith(keysDiffer);
    keepKeys(provider, mine, callers);
}
