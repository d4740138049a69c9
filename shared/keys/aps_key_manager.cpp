#include "keys/aps_key_manager.h"

#include <cstring>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/base/gfclist.h"
#include "classes/win32/transport/crypt/crypt_api.h"
#include "classes/win32/transport/crypt/crypt_provider.h"
#include "classes/win32/transport/crypt/exc_crypt.h"
#include "entries/aps_entry_name.h"
#include "settings/aps_security.h"

namespace {

constexpr DWORD kProviderType = PROV_RSA_FULL;

// A context of the named container of the provider (flags: CRYPT_NEWKEYSET to make it).
// Throws Exc_Crypt_Error when the provider refuses.
Crypt_Provider OpenContainer(const CString& provider, const CString& keyName, DWORD flags) {
    return Crypt_Provider::AcquireContext(keyName, provider.IsEmpty() ? nullptr : static_cast<const char*>(provider),
                                          kProviderType, flags);
}

// A context without a container: keys imported into it live only as long as the context.
Crypt_Provider OpenVerifyContext(const CString& provider) {
    return Crypt_Provider::AcquireContext(nullptr, provider.IsEmpty() ? nullptr : static_cast<const char*>(provider),
                                          kProviderType, CRYPT_VERIFYCONTEXT);
}

// The RC4 key that encrypts a backup: derived from the MD5 hash of the password.
void DerivePasswordKey(const Crypt_Provider& context, const CString& password, Crypt_Key& key) {
    context.Derive_Key(Gfc_Buffer(password), key, Crypt_Provider::HashAlgorithm, Crypt_Provider::KeyAlgorithm,
                       CRYPT_EXPORTABLE);
}

// A private key blob begins with the 8-byte blob header and the RSA header, whose magic reads
// "RSA2".
constexpr int kBlobHeaderLength = 8;
constexpr DWORD kPrivateKeyMagic = 0x32415352;

// Overwrites private key material before its buffer goes.
void Wipe(Gfc_Buffer& buffer) {
    if (buffer.GetLength() > 0) ::SecureZeroMemory(buffer.GetBuffer(buffer.GetLength()), static_cast<SIZE_T>(buffer.GetLength()));
    buffer.Empty(true);
}

// Encrypts (or decrypts: RC4 is its own inverse) everything after the blob header with a fresh
// RC4 key from the password: the form the CryptoAPI gives a private key exported under an export
// key. It is done here rather than left to the provider, since a provider may export a private
// key without encrypting it (the password would then protect nothing).
void CryptAfterHeader(const Crypt_Provider& context, const CString& password, Gfc_Buffer& blob) {
    if (blob.GetLength() <= kBlobHeaderLength) EXC_THROW(new Exc_Crypt_Error("Import", static_cast<unsigned long>(NTE_BAD_DATA)));
    Crypt_Key passwordKey;
    DerivePasswordKey(context, password, passwordKey);
    Gfc_Buffer body(blob.GetData() + kBlobHeaderLength, blob.GetLength() - kBlobHeaderLength);
    passwordKey.Encrypt(body, TRUE, Crypt_Hash::Empty());
    Gfc_Buffer sealed(blob.GetData(), kBlobHeaderLength);
    sealed.Append(body.GetData(), body.GetLength());
    Wipe(body);
    Wipe(blob);
    blob = sealed;
    Wipe(sealed);
}

// The private blob as exported, encrypted with the password.
Gfc_Buffer SealedPrivateBlob(const Crypt_Provider& context, const CString& password, Crypt_Key& key) {
    Gfc_Buffer blob = key.Export(Crypt_Key::Empty(), PRIVATEKEYBLOB, 0);
    CryptAfterHeader(context, password, blob);
    return blob;
}

// The plain private blob of a sealed one; false when the password was wrong (the RSA header's
// magic does not come out).
bool OpenedPrivateBlob(const Crypt_Provider& context, const CString& password, const Gfc_Buffer& sealed, Gfc_Buffer& plain) {
    plain = sealed;
    CryptAfterHeader(context, password, plain);
    DWORD magic = 0;
    if (plain.GetLength() >= kBlobHeaderLength + 4) std::memcpy(&magic, plain.GetData() + kBlobHeaderLength, 4);
    return magic == kPrivateKeyMagic;
}

// Both private keys of the backup, opened with the password, into the context. False for a
// wrong password; a key the provider refuses throws.
bool ImportPrivateKeys(const Crypt_Provider& context, const Aps_Key_Backup& backup, const CString& password,
                       Crypt_Key& exchangeKey, Crypt_Key& signatureKey) {
    Gfc_Buffer exchange, signature;
    const bool opened = OpenedPrivateBlob(context, password, backup.exchangeKey, exchange) &&
                        OpenedPrivateBlob(context, password, backup.signatureKey, signature);
    if (opened) {
        context.Import(exchangeKey, exchange, Crypt_Key::Empty(), CRYPT_EXPORTABLE);
        context.Import(signatureKey, signature, Crypt_Key::Empty(), CRYPT_EXPORTABLE);
    }
    Wipe(exchange);
    Wipe(signature);
    return opened;
}

// A private key decrypted with the wrong password is garbage that a provider may still import:
// the two keys are made to work before they are believed. The key-exchange key must decrypt
// what it encrypted, the signature key must make a signature that it verifies. Throws (or
// answers false) when either fails.
bool KeysWork(const Crypt_Provider& context, Crypt_Key& exchangeKey) {
    const Gfc_Buffer sample("Kestravon key check");
    // Room for the block of the largest RSA keys: the system is called directly, since a
    // provider need not say how much room an RSA block needs before it is given it.
    std::vector<BYTE> data(4096);
    std::memcpy(data.data(), sample.GetData(), static_cast<size_t>(sample.GetLength()));
    DWORD length = static_cast<DWORD>(sample.GetLength());
    const Crypt_Api::Table& api = Crypt_Api::Functions();
    if (!api.Encrypt(exchangeKey.GetKey(), 0, TRUE, 0, data.data(), &length, static_cast<DWORD>(data.size())) ||
        !api.Decrypt(exchangeKey.GetKey(), 0, TRUE, 0, data.data(), &length) ||
        sample.Compare(data.data(), static_cast<int>(length)) != 0)
        return false;

    using Sign_Hash = BOOL(WINAPI*)(HCRYPTHASH, DWORD, LPCSTR, DWORD, BYTE*, DWORD*);
    using Verify_Signature = BOOL(WINAPI*)(HCRYPTHASH, const BYTE*, DWORD, HCRYPTKEY, LPCSTR, DWORD);
    HMODULE library = ::GetModuleHandleA("ADVAPI32");
    const auto signHash = library ? reinterpret_cast<Sign_Hash>(reinterpret_cast<void*>(::GetProcAddress(library, "CryptSignHashA"))) : nullptr;
    const auto verifySignature = library ? reinterpret_cast<Verify_Signature>(reinterpret_cast<void*>(
                                               ::GetProcAddress(library, "CryptVerifySignatureA")))
                                         : nullptr;
    if (!signHash || !verifySignature) return false;
    Crypt_Hash hash;
    context.CreateHash(hash, Crypt_Provider::HashAlgorithm);
    hash.HashData(sample, 0);
    DWORD size = 0;
    if (!signHash(hash.GetHash(), AT_SIGNATURE, nullptr, 0, nullptr, &size) || size == 0) return false;
    std::vector<BYTE> signature(size);
    if (!signHash(hash.GetHash(), AT_SIGNATURE, nullptr, 0, signature.data(), &size)) return false;
    Crypt_Key signatureKey;
    context.GetUserKey(signatureKey, AT_SIGNATURE);
    return verifySignature(hash.GetHash(), signature.data(), size, signatureKey.GetKey(), nullptr, 0) != FALSE;
}

// The two keys of a key set, opened in its container; the keys go before the context.
struct User_Keys {
    Crypt_Provider context;
    Crypt_Key exchangeKey;
    Crypt_Key signatureKey;

    User_Keys(const CString& provider, const CString& keyName) : context(OpenContainer(provider, keyName, 0)) {
        context.GetUserKey(exchangeKey, AT_KEYEXCHANGE);
        context.GetUserKey(signatureKey, AT_SIGNATURE);
    }
};

// Runs the operation; an exception of ours (a CryptoAPI refusal) is logged and ended, and the
// answer is false.
template <class F>
bool Attempt(F operation) {
    try {
        operation();
        return true;
    } catch (CException* e) {
        EXC_END(e);
        return false;
    }
}

bool IsUsableKeyName(const CString& keyName) {
    return !keyName.IsEmpty() && Aps_CharacterCount(keyName) <= Aps_Key_Manager::kMaxKeyNameLength;
}

}  // namespace

Aps_Key_Manager::Aps_Key_Manager(const CString& provider) : m_provider(provider) {}

std::vector<CString> Aps_Key_Manager::listKeys() const {
    std::vector<CString> keys;
    Attempt([&] {
        Crypt_Provider context = OpenVerifyContext(m_provider);
        Gfc_Link_List<CString> names;
        context.EnumContainers(names);
        while (!names.IsEmpty()) keys.push_back(names.RemoveHead());
    });
    return keys;
}

bool Aps_Key_Manager::hasExchangeKey(const CString& keyName) const {
    if (keyName.IsEmpty()) return false;
    return Attempt([&] {
        Crypt_Provider context = OpenContainer(m_provider, keyName, 0);
        Crypt_Key key;
        context.GetUserKey(key, AT_KEYEXCHANGE);
    });
}

Aps_Key_Result Aps_Key_Manager::createKey(const CString& keyName) {
    if (!IsUsableKeyName(keyName)) return Aps_Key_Result::Failure(Aps_Msg_CreateKeyFailed);
    bool made = false;
    const bool done = Attempt([&] {
        Crypt_Provider context = OpenContainer(m_provider, keyName, CRYPT_NEWKEYSET);
        made = true;
        Crypt_Key exchangeKey;
        Crypt_Key signatureKey;
        context.GenKey(exchangeKey, AT_KEYEXCHANGE, CRYPT_EXPORTABLE);
        context.GenKey(signatureKey, AT_SIGNATURE, CRYPT_EXPORTABLE);
    });
    if (done) return Aps_Key_Result::Success();
    if (made) DeleteContainer(keyName);
    return Aps_Key_Result::Failure(Aps_Msg_CreateKeyFailed);
}

Aps_Key_Result Aps_Key_Manager::deleteKey(const CString& keyName) {
    if (keyName.IsEmpty() || !DeleteContainer(keyName)) return CannotUseKey();
    return Aps_Key_Result::Success();
}

bool Aps_Key_Manager::DeleteContainer(const CString& keyName) const {
    if (keyName.IsEmpty() || !Crypt_Api::Load()) return false;
    // The delete hands back no context: the system call is made directly, not through the
    // wrapper that would own (and release) the handle.
    HCRYPTPROV none = 0;
    return Crypt_Api::Functions().AcquireContext(&none, keyName, m_provider.IsEmpty() ? nullptr : static_cast<const char*>(m_provider),
                                                 kProviderType, CRYPT_DELETEKEYSET) != FALSE;
}

Aps_Key_Result Aps_Key_Manager::exportPublicKeys(const CString& keyName, const CString& path) {
    Aps_Key_Export keys;
    const bool exported = !keyName.IsEmpty() && Attempt([&] {
        User_Keys user(m_provider, keyName);
        keys.exchangeKey = user.exchangeKey.Export(Crypt_Key::Empty(), PUBLICKEYBLOB, 0);
        keys.signatureKey = user.signatureKey.Export(Crypt_Key::Empty(), PUBLICKEYBLOB, 0);
    });
    if (!exported) return CannotUseKey();
    if (Aps_WriteKeyExport(path, keys) != Aps_Key_File_Result::Done) return Aps_Key_Result::Failure(Aps_Msg_FileError);
    return Aps_Key_Result::Success();
}

Aps_Key_Result Aps_Key_Manager::importPublicKeys(const CString& path, Aps_Security& security) {
    Aps_Key_Export keys;
    if (Aps_ReadKeyExport(path, keys) != Aps_Key_File_Result::Done) return Aps_Key_Result::Failure(Aps_Msg_FileError);
    const bool usable = Attempt([&] {
        Crypt_Provider context = OpenVerifyContext(m_provider);
        Crypt_Key exchangeKey;
        Crypt_Key signatureKey;
        context.Import(exchangeKey, keys.exchangeKey, Crypt_Key::Empty(), 0);
        context.Import(signatureKey, keys.signatureKey, Crypt_Key::Empty(), 0);
    });
    if (!usable) return CannotUseKey();
    security.importTheirKeys(keys.exchangeKey, keys.signatureKey);
    return Aps_Key_Result::Success(Aps_Msg_KeyImported);
}

Aps_Key_Result Aps_Key_Manager::backupKeys(const CString& keyName, const CString& password, const CString& path) {
    if (password.IsEmpty()) return Aps_Key_Result::Failure(Aps_Msg_FileError);
    Aps_Key_Backup backup;
    backup.provider = m_provider;
    backup.keyName = keyName;
    const bool exported = !keyName.IsEmpty() && Attempt([&] {
        User_Keys user(m_provider, keyName);
        backup.exchangeKey = SealedPrivateBlob(user.context, password, user.exchangeKey);
        backup.signatureKey = SealedPrivateBlob(user.context, password, user.signatureKey);
    });
    if (!exported) return CannotUseKey();
    if (Aps_WriteKeyBackup(path, backup) != Aps_Key_File_Result::Done) return Aps_Key_Result::Failure(Aps_Msg_FileError);
    return Aps_Key_Result::Success(Aps_Msg_KeyBackedUp);
}

Aps_Key_Result Aps_Key_Manager::readBackup(const CString& path, Aps_Key_Backup& backup) const {
    switch (Aps_ReadKeyBackup(path, backup)) {
    case Aps_Key_File_Result::Done:
        return Aps_Key_Result::Success();
    case Aps_Key_File_Result::CannotOpen:
        return Aps_Key_Result::Failure(Aps_Msg_FileError);
    case Aps_Key_File_Result::NotKeyFile:
        break;
    }
    return Aps_Key_Result::Failure(Aps_Msg_NotABackupFile);
}

Aps_Key_Result Aps_Key_Manager::restoreKeys(const Aps_Key_Backup& backup, const CString& password) {
    if (backup.keyName.IsEmpty() || password.IsEmpty()) return CannotUseKey();
    // A wrong password gives keys that do not work: tried where nothing stays behind.
    bool works = false;
    const bool readable = Attempt([&] {
        Crypt_Provider trial = OpenVerifyContext(m_provider);
        Crypt_Key exchangeKey, signatureKey;
        works = ImportPrivateKeys(trial, backup, password, exchangeKey, signatureKey) && KeysWork(trial, exchangeKey);
    });
    if (!readable || !works) return CannotUseKey();
    bool made = false;
    const bool restored = Attempt([&] {
        Crypt_Provider context;
        if (!Attempt([&] { context = OpenContainer(m_provider, backup.keyName, CRYPT_NEWKEYSET); })) {
            context = OpenContainer(m_provider, backup.keyName, 0);
        } else {
            made = true;
        }
        Crypt_Key exchangeKey, signatureKey;
        if (!ImportPrivateKeys(context, backup, password, exchangeKey, signatureKey))
            EXC_THROW(new Exc_Crypt_Error("Import", static_cast<unsigned long>(NTE_BAD_DATA)));
    });
    if (!restored) {
        if (made) DeleteContainer(backup.keyName);
        return CannotUseKey();
    }
    return Aps_Key_Result::Success(Aps_Msg_KeyRestored, backup.keyName);
}
