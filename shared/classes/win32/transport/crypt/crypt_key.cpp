/*
 * Carries out key and hash operations through the bound CryptoAPI table, with each wrapper holding
 * one handle. Operations check the handle first, call the system, and turn a failure into an
 * exception carrying the system's error code. The table must be loaded before any operation, since
 * only the Release methods test for that. Buffer methods set the length to what the system
 * reports, while the stream methods insist that it stays the same.
 */
#include "classes/win32/transport/crypt/crypt_key.h"

#include "classes/base/exc_logic.h"
#include "classes/win32/transport/crypt/crypt_api.h"
#include "classes/win32/transport/crypt/exc_crypt.h"

namespace {

// Encrypt and decrypt work in place; the data pointer is never null, even for no data.
BYTE* Bytes(Gfc_Buffer& data, int capacity) { return data.GetBuffer(capacity > 0 ? capacity : 1); }

}  // namespace

// ---- Crypt_Key ----------------------------------------------------------------------------

const Crypt_Key& Crypt_Key::Empty() {
    static const Crypt_Key* const empty = new Crypt_Key;  // never destroyed: any thread may still use it
    return *empty;
}

void Crypt_Key::CheckHandle() const {
    if (m_handle == 0) EXC_THROW(new Exc_Invalid_State("m_hKey", "Invalid handle state"));
}

void Crypt_Key::Encrypt(Gfc_Buffer& data, BOOL final, const Crypt_Hash& hash) {
    CheckHandle();
    // The system takes the data length in and gives the output length back through the same
    // variable, so the input length is kept apart for the buffer size and for a second try.
    const DWORD inputLength = static_cast<DWORD>(data.GetLength());
    DWORD length = inputLength;
    if (Crypt_Api::Functions().Encrypt(m_handle, hash.GetHash(), final, 0, Bytes(data, data.GetLength()), &length, inputLength)) {
        data.SetLength(static_cast<int>(length));
        return;
    }
    // Read at once, before another call can replace it; it decides between a second try and an
    // exception.
    DWORD error = ::GetLastError();
    if (error != ERROR_MORE_DATA) Exc_ThrowCryptError("Encrypt", error, __FILE__, __LINE__);
    // The output is longer than the input: the system said how much room it needs.
    const DWORD needed = length;
    // The failed call left the needed size here, but the second call must again be told how much
    // is plain data. With an 8-byte block cipher and 16 final bytes, the first call asks for 24;
    // the second passes 16 as the length and 24 as the room.
    length = inputLength;
    if (!Crypt_Api::Functions().Encrypt(m_handle, hash.GetHash(), final, 0, Bytes(data, static_cast<int>(needed)), &length, needed))
        Exc_ThrowCryptError("Encrypt", ::GetLastError(), __FILE__, __LINE__);
    data.SetLength(static_cast<int>(length));
}

void Crypt_Key::Decrypt(Gfc_Buffer& data, BOOL final, const Crypt_Hash& hash) {
    CheckHandle();
    DWORD length = static_cast<DWORD>(data.GetLength());
    // One call is enough here, because decrypted data is never longer than its input.
    if (!Crypt_Api::Functions().Decrypt(m_handle, hash.GetHash(), final, 0, Bytes(data, data.GetLength()), &length))
        Exc_ThrowCryptError("Decrypt", ::GetLastError(), __FILE__, __LINE__);
    data.SetLength(static_cast<int>(length));
}

void Crypt_Key::EncryptStream(BYTE* data, int length) {
    CheckHandle();
    if (length <= 0) return;
    DWORD count = static_cast<DWORD>(length);
    // FALSE for the final flag keeps the cipher's state, so the next call carries on in the key
    // stream. The stated room equals the input length, so the output cannot run past the caller's
    // bytes.
    if (!Crypt_Api::Functions().Encrypt(m_handle, 0, FALSE, 0, data, &count, static_cast<DWORD>(length)))
        Exc_ThrowCryptError("Encrypt", ::GetLastError(), __FILE__, __LINE__);
    // By now the caller's bytes have been overwritten, so they are not the original data when this
    // throws.
    if (count != static_cast<DWORD>(length)) Exc_ThrowCryptError("Encrypt", NTE_BAD_LEN, __FILE__, __LINE__);
}

// Pieces must arrive in the order they were encrypted, because the key stream position carries
// over between calls. The cuts may differ: 10 bytes encrypted at once can be decrypted with RC4 as
// 4 and then 6.
void Crypt_Key::DecryptStream(BYTE* data, int length) {
    CheckHandle();
    if (length <= 0) return;
    DWORD count = static_cast<DWORD>(length);
    if (!Crypt_Api::Functions().Decrypt(m_handle, 0, FALSE, 0, data, &count))
        Exc_ThrowCryptError("Decrypt", ::GetLastError(), __FILE__, __LINE__);
    if (count != static_cast<DWORD>(length)) Exc_ThrowCryptError("Decrypt", NTE_BAD_LEN, __FILE__, __LINE__);
}

Gfc_Buffer Crypt_Key::Export(const Crypt_Key& exportKey, DWORD blobType, DWORD flags) const {
    CheckHandle();
    DWORD size = 0;
    // A null buffer makes the system report only the size; the second call fills the blob and
    // updates the size to what was written.
    if (!Crypt_Api::Functions().ExportKey(m_handle, exportKey.GetKey(), blobType, flags, nullptr, &size))
        Exc_ThrowCryptError("Export", ::GetLastError(), __FILE__, __LINE__);
    Gfc_Buffer blob;
    if (!Crypt_Api::Functions().ExportKey(m_handle, exportKey.GetKey(), blobType, flags, Bytes(blob, static_cast<int>(size)), &size))
        Exc_ThrowCryptError("Export", ::GetLastError(), __FILE__, __LINE__);
    blob.SetLength(static_cast<int>(size));
    return blob;
}

void Crypt_Key::Release() {
    // Once the table is unloaded its slots are null, so the handle is then dropped without a call.
    // The result of DestroyKey is ignored, which lets the destructor use this without a catch.
    if (m_handle != 0 && Crypt_Api::IsLoaded()) Crypt_Api::Functions().DestroyKey(m_handle);
    m_handle = 0;
}

// ---- Crypt_Hash ---------------------------------------------------------------------------

Crypt_Hash::~Crypt_Hash() {
    // Release can throw, and an exception leaving a destructor would end the program.
    try {
        Release();
    } catch (CException* e) {
        EXC_END(e);
    }
}

const Crypt_Hash& Crypt_Hash::Empty() {
    static const Crypt_Hash* const empty = new Crypt_Hash;  // never destroyed: any thread may still use it
    return *empty;
}

void Crypt_Hash::CheckHandle() const {
    if (m_handle == 0) EXC_THROW(new Exc_Invalid_State("m_hHash", "Invalid handle state"));
}

void Crypt_Hash::HashData(const Gfc_Buffer& data, DWORD flags) {
    CheckHandle();
    static const BYTE none = 0;
    // Empty data may have no storage, so a static byte stands in to give the system a valid
    // pointer with length 0.
    if (!Crypt_Api::Functions().HashData(m_handle, data.GetData() ? data.GetData() : &none, static_cast<DWORD>(data.GetLength()), flags))
        Exc_ThrowCryptError("HashData", ::GetLastError(), __FILE__, __LINE__);
}

void Crypt_Hash::HashSessionKey(const Crypt_Key& key, DWORD flags) {
    CheckHandle();
    if (!Crypt_Api::Functions().HashSessionKey(m_handle, key.GetKey(), flags))
        Exc_ThrowCryptError("HashSessionKey", ::GetLastError(), __FILE__, __LINE__);
}

// Reading the value completes the hash in CryptoAPI: data can no longer be added to it afterwards.
Gfc_Buffer Crypt_Hash::GetValue() const {
    CheckHandle();
    DWORD size = 0;
    if (!Crypt_Api::Functions().GetHashParam(m_handle, HP_HASHVAL, nullptr, &size, 0))
        Exc_ThrowCryptError("Crypt_Hash::GetValue", ::GetLastError(), __FILE__, __LINE__);
    Gfc_Buffer value;
    if (!Crypt_Api::Functions().GetHashParam(m_handle, HP_HASHVAL, Bytes(value, static_cast<int>(size)), &size, 0))
        Exc_ThrowCryptError("Crypt_Hash::GetValue", ::GetLastError(), __FILE__, __LINE__);
    value.SetLength(static_cast<int>(size));
    return value;
}

void Crypt_Hash::Release() {
    if (m_handle == 0) return;
    const HCRYPTHASH hash = m_handle;
    // Cleared before the system call, so that a throw leaves the wrapper empty and the destructor
    // does not try the same handle again.
    m_handle = 0;
    if (Crypt_Api::IsLoaded() && !Crypt_Api::Functions().DestroyHash(hash))
        Exc_ThrowCryptError("Crypt_Hash::Release", ::GetLastError(), __FILE__, __LINE__);
}
