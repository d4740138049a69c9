/*
 * Converts an entry's security settings to and from their stored text. Write protects the
 * password, and Read reverses that or the older byte inversion, depending on the version it finds.
 * Read fills a copy and assigns it only after the stream has held good through the line end. The
 * authentication method has no field of its own: it is derived from four of the six flags.
 */
#include "settings/aps_security.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"
#include "settings/aps_password_protection.h"
#include "settings/aps_record_io.h"
#include "settings/aps_stored_limits.h"

namespace {

// Bounds of what a reader takes: a protected password of the longest password the page allows
// is about 600 hexadecimal digits; provider and container names are short system names; a
// public key blob of the largest RSA keys is about 1 KB.
constexpr long kMaxStoredPasswordLength = 4096;

// The order of these calls is the stored order of the flags for both writing and reading. Changing
// it would make existing records load their flags into the wrong members.
template <class F>
void VisitFlags(Aps_Security::Flags& flags, F f) {
    f(flags.cryptoPassword);
    f(flags.publicKey);
    f(flags.encrypt);
    f(flags.refuseCalls);
    f(flags.uniqueName);
    f(flags.simplePassword);
}

}  // namespace

std::ostream& Aps_Security::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion) << Aps_ProtectPassword(m_password) << Stm_OutSeparator << m_provider
       << Stm_OutSeparator << m_keyName << Stm_OutSeparator;
    Flags flags = getFlags();
    VisitFlags(flags, [&os](unsigned char flag) { os << (flag ? 1 : 0) << Stm_OutSeparator; });
    return os << m_theirExchangeKey << Stm_OutSeparator << m_theirSignatureKey << Stm_OutSeparator
              << (m_keysFromConversation ? 1 : 0) << Stm_OutClose << Stm_OutLineEnd;
}

std::istream& Aps_Security::Read(std::istream& is) {
    // Another version fails the stream and reads nothing, as the conversation and the tables
    // that read this record expect of it.
    int version = kVersion;
    if (!(is >> Stm_InKnownVersions(version, kInvertedPasswordVersion, kVersion))) return is;
    // Copying the current record also carries over what the text does not hold, such as the dialog
    // password and the display context, so the final assignment keeps them.
    Aps_Security read(*this);
    CString stored;
    Gfc_ReadString(is, stored, kMaxStoredPasswordLength) >> Stm_InSeparator;
    Gfc_ReadString(is, read.m_provider, Aps_Max_Stored_Name_Length) >> Stm_InSeparator;
    Gfc_ReadString(is, read.m_keyName, Aps_Max_Stored_Name_Length) >> Stm_InSeparator;
    Flags flags = getFlags();
    VisitFlags(flags, [&is](unsigned char& flag) { Aps_ReadFlag(is, flag) >> Stm_InSeparator; });
    Gfc_ReadBuffer(is, read.m_theirExchangeKey, Aps_Max_Stored_Key_Blob_Length) >> Stm_InSeparator;
    Gfc_ReadBuffer(is, read.m_theirSignatureKey, Aps_Max_Stored_Key_Blob_Length) >> Stm_InSeparator;
    Aps_ReadFlag(is, read.m_keysFromConversation) >> Stm_InClose >> Stm_InLineEnd;
    if (!is) return is;
    read.setFlags(flags);
    read.m_passwordUnreadable = false;
    // Inverting the bytes a second time restores a version 1 password. Write emits only kVersion,
    // so an old record changes to the protected form the next time it is stored.
    if (version == kInvertedPasswordVersion) {
        read.m_password = Aps_InvertPasswordBytes(stored);
    } else if (!Aps_UnprotectPassword(stored, read.m_password)) {
        // The copy still holds the password from before the read, so it must be cleared here. The
        // stream stays good because the other settings were read whole; the flag tells this case
        // from a password that was stored empty.
        read.m_password.Empty();
        read.m_passwordUnreadable = true;
    }
    read.m_version = kVersion;
    *this = read;
    return is;
}

int Aps_Security::Compare(const Gfc_Contained&) const { return 0; }

const CString& Aps_Security::GetTableKey() {
    if (m_tableKey.IsEmpty()) {
        CString name;
        // The built-in name stands in when the string resource is absent or empty. The finished
        // key is cached, so later calls skip the lookup.
        if (!name.LoadString(kTableNameStringId) || name.IsEmpty()) name = kDefaultTableName;
        m_tableKey = BuildTableKey("\\" + name);
    }
    return m_tableKey;
}

// With several flags set the first one tested wins: uniqueName and publicKey both 1 give
// UniqueName. setFlags accepts combinations that setAuthenticationMethod would not produce,
// including none of the four, which ends in the exception.
Aps_Security::Authentication_Method Aps_Security::getAuthenticationMethod() const {
    if (m_uniqueName) return UniqueName;
    if (m_simplePassword) return SimplePassword;
    if (m_cryptoPassword) return CryptoPassword;
    if (m_publicKey) return PublicKey;
    EXC_THROW(new Exc_Logic_Error);
}

void Aps_Security::setAuthenticationMethod(Authentication_Method method) {
    m_uniqueName = method == UniqueName ? 1 : 0;
    m_simplePassword = method == SimplePassword ? 1 : 0;
    m_cryptoPassword = method == CryptoPassword ? 1 : 0;
    m_publicKey = method == PublicKey ? 1 : 0;
}

void Aps_Security::setTheirExchangeKey(const Gfc_Buffer& key) {
    m_theirExchangeKey = key;
    // One mark covers both keys, so storing either of them this way also relabels the other, even
    // one that importTheirKeys set earlier.
    m_keysFromConversation = 1;
}

void Aps_Security::setTheirSignatureKey(const Gfc_Buffer& key) {
    m_theirSignatureKey = key;
    m_keysFromConversation = 1;
}

void Aps_Security::importTheirKeys(const Gfc_Buffer& exchangeKey, const Gfc_Buffer& signatureKey) {
    m_theirExchangeKey = exchangeKey;
    m_theirSignatureKey = signatureKey;
    m_keysFromConversation = 0;
}

Aps_Security::Flags Aps_Security::getFlags() const {
    // The values are matched to the members of Flags by position. All six have the same type, so a
    // swapped pair would compile without complaint.
    return Flags{m_cryptoPassword, m_publicKey, m_encrypt, m_refuseCalls, m_uniqueName, m_simplePassword};
}

void Aps_Security::setFlags(const Flags& flags) {
    m_cryptoPassword = flags.cryptoPassword ? 1 : 0;
    m_publicKey = flags.publicKey ? 1 : 0;
    m_encrypt = flags.encrypt ? 1 : 0;
    m_refuseCalls = flags.refuseCalls ? 1 : 0;
    m_uniqueName = flags.uniqueName ? 1 : 0;
    m_simplePassword = flags.simplePassword ? 1 : 0;
}
