/*
 * Turns a password into text that can be stored, and back, through the Windows data protection
 * calls. Aps_ProtectPassword encrypts the bytes and spells the result in hex;
 * Aps_UnprotectPassword undoes both steps, and both pass the same entropy, without which the data
 * does not decrypt. An empty password maps to an empty text in both directions, with no system
 * call. Aps_InvertPasswordBytes stands apart and only flips bits.
 */
#include "settings/aps_password_protection.h"

#include <windows.h>
#include <wincrypt.h>

#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"

namespace {

// Ties the protected data to this use: another program's protected data does not unprotect as
// a password here, nor ours there.
const char kEntropy[] = "Kestravon entry password";

// The length leaves out the terminating null. Changing these bytes or their count makes passwords
// already protected unreadable. The cast drops const because DATA_BLOB has no const form; the
// system calls only read the entropy.
DATA_BLOB EntropyBlob() {
    DATA_BLOB blob;
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy));
    blob.cbData = sizeof kEntropy - 1;
    return blob;
}

// Frees the system's output blob on every path.
class Local_Blob {
public:
    Local_Blob() { m_blob.pbData = nullptr, m_blob.cbData = 0; }
    ~Local_Blob() {
        if (m_blob.pbData) ::LocalFree(m_blob.pbData);
    }
    // A copy would hold the same pointer and free it a second time.
    Local_Blob(const Local_Blob&) = delete;
    Local_Blob& operator=(const Local_Blob&) = delete;
    DATA_BLOB* Get() { return &m_blob; }
    const BYTE* Data() const { return m_blob.pbData; }
    DWORD Size() const { return m_blob.cbData; }

private:
    DATA_BLOB m_blob;
};

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

CString Aps_ProtectPassword(const CString& password) {
    if (password.IsEmpty()) return CString();
    DATA_BLOB input;
    input.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(static_cast<const char*>(password)));
    input.cbData = static_cast<DWORD>(password.GetLength());
    DATA_BLOB entropy = EntropyBlob();
    Local_Blob output;
    // With user interface forbidden, the call fails instead of showing a prompt. No machine-wide
    // flag is given, so the data is tied to the current user's Windows account.
    if (!::CryptProtectData(&input, L"Kestravon password", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            output.Get()))
        EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(::GetLastError()), 0));
    static const char kDigits[] = "0123456789ABCDEF";
    CString text;
    char* out = text.GetBuffer(static_cast<int>(output.Size() * 2));
    for (DWORD i = 0; i < output.Size(); ++i) {
        // High half first: byte 0x3F becomes '3' and then 'F'.
        out[2 * i] = kDigits[output.Data()[i] >> 4];
        out[2 * i + 1] = kDigits[output.Data()[i] & 0x0F];
    }
    text.ReleaseBuffer(static_cast<int>(output.Size() * 2));
    return text;
}

bool Aps_UnprotectPassword(const CString& protectedText, CString& password) {
    if (protectedText.IsEmpty()) {
        password.Empty();
        return true;
    }
    const int length = protectedText.GetLength();
    // Each byte takes two digits, so an odd length cannot come from Aps_ProtectPassword. This and
    // the other false returns leave the caller's password unchanged.
    if (length % 2 != 0) return false;
    std::string bytes(static_cast<size_t>(length / 2), '\0');
    for (int i = 0; i < length; i += 2) {
        const int high = HexDigitValue(protectedText[i]);
        const int low = HexDigitValue(protectedText[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[static_cast<size_t>(i / 2)] = static_cast<char>(high * 16 + low);
    }
    DATA_BLOB input;
    input.pbData = reinterpret_cast<BYTE*>(&bytes[0]);
    input.cbData = static_cast<DWORD>(bytes.size());
    DATA_BLOB entropy = EntropyBlob();
    Local_Blob output;
    if (!::CryptUnprotectData(&input, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, output.Get()))
        return false;
    // The decrypted bytes carry no terminating null, so the length is passed along. The system's
    // buffer is wiped after the copy and before the destructor frees it.
    password = CString(reinterpret_cast<const char*>(output.Data()), static_cast<int>(output.Size()));
    ::SecureZeroMemory(const_cast<BYTE*>(output.Data()), output.Size());
    return true;
}

CString Aps_InvertPasswordBytes(const CString& text) {
    CString inverted = text;
    const int length = inverted.GetLength();
    char* bytes = inverted.GetBuffer(length);
    // Inversion is its own inverse: 0x41 becomes 0xBE, and a second call gives 0x41 again. A byte
    // 0xFF turns into zero, so ReleaseBuffer needs the explicit length or the text would end
    // there.
    for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(~static_cast<unsigned char>(bytes[i]));
    inverted.ReleaseBuffer(length);
    return inverted;
}
