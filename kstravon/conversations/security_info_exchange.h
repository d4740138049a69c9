// Security_Info_Exchange: what each side tells the other about its security settings before
// it proves who it is: the authentication method, the cryptographic provider and its version,
// its public key-exchange key (sent only with public/private-key authentication), whether it
// accepts the call, and a revision text.
//
// Wire form (delimiters and version marks; note there is no opening parenthesis):
//   "< 1 >" method " ," provider " ," version " ," key " ," key " ," accepting " ," revision ")"
// the texts as strings ("(" length " ," "0" " ," bytes ")"), the key as a byte buffer
// ("(" length " ," bytes ")") written twice, accepting as 0 or 1. The signature key is never
// sent: a reader reads both key positions into the key-exchange key. A version mark other than
// 1 fails the stream and nothing more is read.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "classes/base/gfcbuffr.h"

class Aps_Security;

class Security_Info_Exchange {
public:
    static constexpr int kVersion = 1;

    Security_Info_Exchange() = default;

    // This side's record from the entry's security settings: the provider's version from a
    // verify-only context, and for public/private-key authentication the user's public keys
    // from the key container (the container is opened only then: an entry that never uses
    // keys needs none). Exc_Logic_Error when the settings name no method; the crypt wrappers'
    // failures pass through.
    void fillFromSecurity(const Aps_Security& security);

    std::ostream& Write(std::ostream& os) const;
    std::istream& Read(std::istream& is);

    // The method's name (strings 33663 to 33666), "Unknown method" for any other value.
    CString getMethodText() const;

    int method = 0;
    CString providerName = "Unknown";
    CString providerVersion = "Unknown";
    Gfc_Buffer exchangeKey;
    Gfc_Buffer signatureKey;
    bool accepting = true;
    CString revision = "1";
};
