// The bytes of authentication as the tests expect them, made without the conversation's code:
// security records, name proofs, user information and the rendezvous of a TCP/IP connection.
#pragma once

#include <string>

#include "conversation_test_support.h"

namespace kv_test {

constexpr const char kEnhancedProvider[] = "Microsoft Enhanced Cryptographic Provider v1.0";

// The provider's version as "major.minor", asked of the system directly ("Unknown" when the
// provider cannot be opened).
std::string ProviderVersion(const std::string& provider);

// A key container of the user (the enhanced provider's) with an exchange and a signature key
// pair, made anew; its exchange public key blob, empty when it could not be made.
std::string MakeKeyContainer(const std::string& name);
void DeleteKeyContainer(const std::string& name);

// A security record: "< 1 >" method " ," provider " ," version " ," key " ," key " ," accepting
// " ," revision ")".
std::string SecurityRecord(int method, const std::string& provider, const std::string& version,
                           bool accepting = true, const std::string& key = "");
// This side's record for an entry whose settings name the provider (empty: the default one).
std::string OwnSecurityRecord(int method, const std::string& provider = "", bool accepting = true);

// A user's information record as the stream carries it, and the separator after it.
std::string UserInfoItem(const std::string& uniqueName, const std::string& areaCode = "",
                         const std::string& phone = "", const std::string& address = "");

// The answerer's first rendezvous message on a TCP/IP connection: no rendezvous possible,
// nothing queued, no pickup.
extern const char kRendezvousOffer[];

}  // namespace kv_test
