// Crypt_Provider: owning wrapper of a CryptoAPI provider context (ownership moves on copy and
// assignment, see crypt_handle.h), with the operations that make keys and hashes in it, the
// list of installed providers and the check that a provider can make connection keys.
//
// Every operation on an empty wrapper throws Exc_Invalid_State ("m_hProv", "Invalid handle
// state"); a failing system call throws Exc_Crypt_Error named after the operation.
#pragma once

#include <afx.h>

#include "classes/base/gfclist.h"
#include "classes/win32/transport/crypt/crypt_key.h"

class Crypt_Provider : public Crypt_Handle<Crypt_Provider> {
public:
    // The connection keys: RC4 keys derived from MD5 hashes.
    static constexpr ALG_ID KeyAlgorithm = CALG_RC4;
    static constexpr ALG_ID HashAlgorithm = CALG_MD5;
    // Where the installed providers are listed, one sub-key each, below HKEY_LOCAL_MACHINE.
    static constexpr const char* ProvidersKey = "Software\\Microsoft\\Cryptography\\Defaults\\Provider";

    Crypt_Provider() = default;
    explicit Crypt_Provider(HCRYPTPROV provider) : Crypt_Handle(provider) {}
    CRYPT_HANDLE_TRANSFERS(Crypt_Provider)
    ~Crypt_Provider() { Release(); }

    static const Crypt_Provider& Empty();

    // A context of the named container and provider (null: the defaults). Binds the API
    // first: when it cannot be bound throws Exc_Crypt_Error ("Crypto API"); a refused
    // context throws Exc_Crypt_Error ("AcquireContext").
    static Crypt_Provider AcquireContext(const char* container, const char* provider, DWORD type, DWORD flags);

    HCRYPTPROV GetProvider() const { return m_handle; }

    void Derive_Key(const Crypt_Hash& hash, Crypt_Key& key, ALG_ID keyAlgorithm, DWORD flags) const;
    // Hashes the data with the hash algorithm and derives the key from that hash.
    void Derive_Key(const Gfc_Buffer& data, Crypt_Key& key, ALG_ID hashAlgorithm, ALG_ID keyAlgorithm,
                    DWORD flags) const;
    void GenKey(Crypt_Key& key, ALG_ID algorithm, DWORD flags) const;
    void CreateHash(Crypt_Hash& hash, ALG_ID algorithm) const;
    // A key from a blob made by Crypt_Key::Export, decrypted with the import key unless that
    // is Crypt_Key::Empty().
    void Import(Crypt_Key& key, const Gfc_Buffer& blob, const Crypt_Key& importKey, DWORD flags) const;
    void GetUserKey(Crypt_Key& key, DWORD keySpec) const;
    // The names of the provider's key containers (the list is emptied first).
    void EnumContainers(Gfc_Link_List<CString>& names) const;
    // 0 on success, else the system's error code.
    DWORD GetParam(DWORD parameter, BYTE* data, DWORD* length, DWORD flags) const;
    // Releases the context when one is held.
    void Release();

    // The providers of the type listed in the registry that give a verify-only context, in
    // the registry's order; the list is emptied first.
    static void GetProviderList(Gfc_Link_List<CString>& providers, DWORD type);
    // Whether the provider (type 1) can make connection keys: a verify-only context in which
    // an exportable RC4 key derives from the MD5 hash of a short phrase. Any failure answers
    // false; its exception is logged and deleted.
    static bool CanDeriveConnectionKeys(const char* provider);

private:
    void CheckHandle() const;
};
