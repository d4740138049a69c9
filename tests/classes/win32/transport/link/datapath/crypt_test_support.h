// What the crypt tests share: contexts of a named provider (never the machine's default) and
// connection keys derived from a phrase as the authentication derives them.
#pragma once

#include <string>

#include "classes/win32/transport/crypt/crypt_key_set.h"

namespace kv_test {

// The provider every test names: 128-bit RC4 keys.
inline const char* const kEnhancedProvider = MS_ENHANCED_PROV_A;

inline Crypt_Provider VerifyContext(const char* provider = kEnhancedProvider) {
    return Crypt_Provider::AcquireContext(nullptr, provider, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
}

inline void DeriveRc4(const Crypt_Provider& provider, const char* phrase, Crypt_Key& key) {
    provider.Derive_Key(Gfc_Buffer(phrase), key, CALG_MD5, CALG_RC4, CRYPT_EXPORTABLE);
}

// A key set whose sending key comes from one phrase and receiving key from another; the
// peer's set swaps the phrases.
inline Crypt_Key_Set KeySet(const char* sendingPhrase, const char* receivingPhrase) {
    Crypt_Provider provider = VerifyContext();
    Crypt_Key sending, receiving;
    DeriveRc4(provider, sendingPhrase, sending);
    DeriveRc4(provider, receivingPhrase, receiving);
    return Crypt_Key_Set(provider, sending, receiving);
}

inline std::string Text(const Gfc_Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

}  // namespace kv_test
