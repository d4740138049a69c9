// Crypt_Key and Crypt_Hash: owning wrappers of a CryptoAPI key and hash (ownership moves on
// copy and assignment, see crypt_handle.h). Every operation on an empty wrapper throws
// Exc_Invalid_State ("m_hKey" / "m_hHash", "Invalid handle state"); a failing system call
// throws Exc_Crypt_Error named after the operation.
#pragma once

#include "classes/base/gfcbuffr.h"
#include "classes/win32/transport/crypt/crypt_handle.h"

class Crypt_Hash;

class Crypt_Key : public Crypt_Handle<Crypt_Key> {
public:
    Crypt_Key() = default;
    explicit Crypt_Key(HCRYPTKEY key) : Crypt_Handle(key) {}
    CRYPT_HANDLE_TRANSFERS(Crypt_Key)
    ~Crypt_Key() { Release(); }

    // The process-wide empty key: "no key" where an operation takes an optional one.
    static const Crypt_Key& Empty();

    HCRYPTKEY GetKey() const { return m_handle; }

    // Encrypts the data in place; the buffer grows when the cipher's output is longer (a
    // block cipher's padding) and its length becomes the output's.
    void Encrypt(Gfc_Buffer& data, BOOL final, const Crypt_Hash& hash);
    // Decrypts in place; the length becomes the output's.
    void Decrypt(Gfc_Buffer& data, BOOL final, const Crypt_Hash& hash);
    // A stream cipher's (RC4's) next length bytes, encrypted or decrypted where they lie: the
    // output is exactly as long as the input. A cipher whose output differs in length (a
    // block cipher) throws Exc_Crypt_Error.
    void EncryptStream(BYTE* data, int length);
    void DecryptStream(BYTE* data, int length);
    // The key as a blob of the given type (SIMPLEBLOB, PUBLICKEYBLOB, ...), encrypted with
    // the export key unless that is Empty().
    Gfc_Buffer Export(const Crypt_Key& exportKey, DWORD blobType, DWORD flags) const;
    // Destroys the key when one is held.
    void Release();

private:
    void CheckHandle() const;
};

class Crypt_Hash : public Crypt_Handle<Crypt_Hash> {
public:
    Crypt_Hash() = default;
    explicit Crypt_Hash(HCRYPTHASH hash) : Crypt_Handle(hash) {}
    CRYPT_HANDLE_TRANSFERS(Crypt_Hash)
    // Releases; a refusal of the system is logged, never thrown out of the destructor.
    ~Crypt_Hash();

    // The process-wide empty hash.
    static const Crypt_Hash& Empty();

    HCRYPTHASH GetHash() const { return m_handle; }

    void HashData(const Gfc_Buffer& data, DWORD flags);
    void HashSessionKey(const Crypt_Key& key, DWORD flags);
    // The hash value so far.
    Gfc_Buffer GetValue() const;
    // Destroys the hash when one is held; the system's refusal throws Exc_Crypt_Error
    // ("Crypt_Hash::Release") and leaves the wrapper empty.
    void Release();

private:
    void CheckHandle() const;
};
