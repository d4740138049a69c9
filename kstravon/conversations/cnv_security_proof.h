// Cnv_Security_Proof: one side's proof of authentication (cnv_authenticate.h, steps 3 and 4)
// on the connection's stream, after both security records were exchanged: the method's items
// each way, and with methods 2 and 3 and encryption on, the keys the connection goes on with.
// It works from what it is given (the security settings, both names, both records), so that
// the entry window's authentication and answer mode, for a caller whose entry is not stored
// yet, run the same proof.
#pragma once

#include <functional>

#include "classes/base/gfcbuffr.h"
#include "classes/win32/transport/crypt/crypt_key_set.h"
#include "conversations/security_info_exchange.h"
#include "settings/aps_security.h"

class Stm_Communicator;

class Cnv_Security_Proof {
public:
    // Ends the proof with a failure reason (Cnv_Authenticate_Security::Reason); it must throw.
    using Fail = std::function<void(int reason)>;
    // False when the settings' password is empty or unreadable (it then never authenticates,
    // though the items go each way as the peer expects); asked by the password methods only.
    using PasswordUsable = std::function<bool()>;

    Cnv_Security_Proof(Stm_Communicator& stream, bool originating, const Aps_Security& security,
                       const Security_Info_Exchange& own, const Security_Info_Exchange& peer, const Gfc_Buffer& ownName,
                       const Gfc_Buffer& peerName, Fail fail, PasswordUsable passwordUsable);

    // The proof of own.method; an unknown method fails with the methods' reason.
    void Run();
    // After a successful proof of method 2 or 3 with encryption on: the sending and receiving
    // keys (taken by whoever encrypts the connection). Empty otherwise.
    Crypt_Key_Set& Keys() { return m_keys; }

    // After a successful proof: a key is pinned only by the proof that the peer holds its
    // private half (a record of another method may carry any key at all). True, with the
    // peer's keys set in the settings, when they are to be stored.
    static bool PinPeerKeys(Aps_Security& security, const Security_Info_Exchange& own,
                            const Security_Info_Exchange& peer);

private:
    [[noreturn]] void failWith(int reason);
    void send(const Gfc_Buffer& buffer);
    Gfc_Buffer receive();
    void proveUniqueName();
    void provePassword();
    void proveCryptoPassword();
    void provePublicKeys();
    void keepKeys(Crypt_Provider& provider, Crypt_Key& sending, Crypt_Key& receiving);

    Stm_Communicator& m_stream;
    const bool m_originating;
    const Aps_Security& m_security;
    const Security_Info_Exchange& m_own;
    const Security_Info_Exchange& m_peer;
    const Gfc_Buffer& m_ownName;
    const Gfc_Buffer& m_peerName;
    Fail m_fail;
    PasswordUsable m_passwordUsable;
    Crypt_Key_Set m_keys;
};
