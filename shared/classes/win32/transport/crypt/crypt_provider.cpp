/*
 * Carries out provider operations through the function table that Crypt_Api binds at run time.
 * AcquireContext loads that table and wraps the context it gets; the other member operations use
 * the table without loading it. Those that make a key or hash check the context, let the system
 * fill a local handle, throw if it refuses, and only then assign to the caller's object, which
 * thus keeps what it held when the call fails. The two static checks try out providers by
 * acquiring short-lived contexts.
 */
#include "classes/win32/transport/crypt/crypt_provider.h"

#include "classes/base/exc_logic.h"
#include "classes/win32/transport/crypt/crypt_api.h"
#include "classes/win32/transport/crypt/exc_crypt.h"
#include "classes/win32/records/filregis.h"

namespace {

// What the provider check derives its key from: any short phrase serves.
const char kProbePhrase[] = "KVPT";

}  // namespace

const Crypt_Provider& Crypt_Provider::Empty() {
    static const Crypt_Provider* const empty = new Crypt_Provider;  // never destroyed: any thread may still use it
    return *empty;
}

void Crypt_Provider::CheckHandle() const {
    if (m_handle == 0) EXC_THROW(new Exc_Invalid_State("m_hProv", "Invalid handle state"));
}

Crypt_Provider Crypt_Provider::AcquireContext(const char* container, const char* provider, DWORD type, DWORD flags) {
    if (!Crypt_Api::Load()) EXC_THROW(new Exc_Crypt_Error);
    HCRYPTPROV handle = 0;
    if (!Crypt_Api::Functions().AcquireContext(&handle, container, provider, type, flags))
        Exc_ThrowCryptError("AcquireContext", ::GetLastError(), __FILE__, __LINE__);
    return Crypt_Provider(handle);
}

// Deriving finishes the hash: CryptoAPI takes no more data into it afterwards, so a further key
// from other data needs a new hash.
void Crypt_Provider::Derive_Key(const Crypt_Hash& hash, Crypt_Key& key, ALG_ID keyAlgorithm, DWORD flags) const {
    CheckHandle();
    HCRYPTKEY handle = 0;
    if (!Crypt_Api::Functions().DeriveKey(m_handle, keyAlgorithm, hash.GetHash(), flags, &handle))
        Exc_ThrowCryptError("Derive_Key", ::GetLastError(), __FILE__, __LINE__);
    key = Crypt_Key(handle);
}

void Crypt_Provider::Derive_Key(const Gfc_Buffer& data, Crypt_Key& key, ALG_ID hashAlgorithm, ALG_ID keyAlgorithm,
                                DWORD flags) const {
    // The temporary hash lives in this same context. CreateHash checks the handle, so an empty
    // wrapper throws before any data is hashed.
    Crypt_Hash hash;
    CreateHash(hash, hashAlgorithm);
    hash.HashData(data, 0);
    Derive_Key(hash, key, keyAlgorithm, flags);
    hash.Release();
}

void Crypt_Provider::GenKey(Crypt_Key& key, ALG_ID algorithm, DWORD flags) const {
    CheckHandle();
    HCRYPTKEY handle = 0;
    if (!Crypt_Api::Functions().GenKey(m_handle, algorithm, flags, &handle)) Exc_ThrowCryptError("GenKey", ::GetLastError(), __FILE__, __LINE__);
    key = Crypt_Key(handle);
}

void Crypt_Provider::CreateHash(Crypt_Hash& hash, ALG_ID algorithm) const {
    CheckHandle();
    HCRYPTHASH handle = 0;
    // The first zero stands where a keyed hash would name its key; only plain hashes such as MD5
    // can be made here.
    if (!Crypt_Api::Functions().CreateHash(m_handle, algorithm, 0, 0, &handle))
        Exc_ThrowCryptError("CreateHash", ::GetLastError(), __FILE__, __LINE__);
    hash = Crypt_Hash(handle);
}

void Crypt_Provider::Import(Crypt_Key& key, const Gfc_Buffer& blob, const Crypt_Key& importKey, DWORD flags) const {
    CheckHandle();
    HCRYPTKEY handle = 0;
    // An empty blob may have no data pointer. The call then gets a valid address with length 0,
    // and a refusal comes back as an ordinary error.
    static const BYTE none = 0;
    if (!Crypt_Api::Functions().ImportKey(m_handle, blob.GetData() ? blob.GetData() : &none, static_cast<DWORD>(blob.GetLength()),
                         importKey.GetKey(), flags, &handle))
        Exc_ThrowCryptError("Import", ::GetLastError(), __FILE__, __LINE__);
    key = Crypt_Key(handle);
}

void Crypt_Provider::GetUserKey(Crypt_Key& key, DWORD keySpec) const {
    CheckHandle();
    HCRYPTKEY handle = 0;
    if (!Crypt_Api::Functions().GetUserKey(m_handle, keySpec, &handle)) Exc_ThrowCryptError("GetUserKey", ::GetLastError(), __FILE__, __LINE__);
    key = Crypt_Key(handle);
}

void Crypt_Provider::EnumContainers(Gfc_Link_List<CString>& names) const {
    CheckHandle();
    names.RemoveAll();
    DWORD size = 0;
    // With no buffer the call only reports how much room a name can need. If it fails, the list
    // stays empty and nothing is thrown.
    if (!Crypt_Api::Functions().GetProvParam(m_handle, PP_ENUMCONTAINERS, nullptr, &size, CRYPT_FIRST)) return;
    std::vector<BYTE> name(size + 1, 0);
    // CRYPT_FIRST starts the enumeration and 0 continues it: with three containers the fourth call
    // fails and ends the loop. The length is set afresh each turn because the call overwrites it.
    for (DWORD flags = CRYPT_FIRST;; flags = 0) {
        DWORD length = size;
        if (!Crypt_Api::Functions().GetProvParam(m_handle, PP_ENUMCONTAINERS, name.data(), &length, flags)) break;
        names.AddTail(CString(reinterpret_cast<const char*>(name.data())));
    }
}

// A refusal is returned, not thrown, so a caller can react to a buffer that is too small; an empty
// wrapper still throws.
DWORD Crypt_Provider::GetParam(DWORD parameter, BYTE* data, DWORD* length, DWORD flags) const {
    CheckHandle();
    return Crypt_Api::Functions().GetProvParam(m_handle, parameter, data, length, flags) ? 0 : ::GetLastError();
}

void Crypt_Provider::Release() {
    if (m_handle != 0 && Crypt_Api::IsLoaded()) Crypt_Api::Functions().ReleaseContext(m_handle, 0);
    // Zeroing the handle makes a second call harmless, so an explicit Release followed by the
    // destructor gives the context back once.
    m_handle = 0;
}

void Crypt_Provider::GetProviderList(Gfc_Link_List<CString>& providers, DWORD type) {
    providers.RemoveAll();
    Fil_Registry key(false);
    if (key.Open(HKEY_LOCAL_MACHINE, ProvidersKey, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ) != ERROR_SUCCESS)
        return;
    CString name;
    for (DWORD index = 0; key.EnumKey(index, name) == ERROR_SUCCESS; ++index) {
        // The try block sits inside the loop so that one unusable provider does not end the
        // listing. The trial context is released at the end of each turn; a verify-only context
        // needs no key container, hence the null name.
        try {
            Crypt_Provider provider = AcquireContext(nullptr, name, type, CRYPT_VERIFYCONTEXT);
            providers.AddTail(name);
        } catch (CException* e) {
            // A provider that cannot be used here is left out.
            e->Delete();
        }
    }
}

bool Crypt_Provider::CanDeriveConnectionKeys(const char* provider) {
    try {
        Crypt_Provider context = AcquireContext(nullptr, provider, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
        Crypt_Key key;
        // Uses the same algorithms as the connection keys. A provider that has them but refuses an
        // exportable key also fails the check.
        context.Derive_Key(Gfc_Buffer(kProbePhrase), key, HashAlgorithm, KeyAlgorithm, CRYPT_EXPORTABLE);
        // The key belongs to the context and must go first. If a step throws, the order of
        // declaration gives the same sequence.
        key.Release();
        context.Release();
        return true;
    } catch (CException* e) {
        EXC_END(e);
        return false;
    }
}
