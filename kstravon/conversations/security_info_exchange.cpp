/*
 * Builds, sends and reads the record of security settings that the two sides trade.
 * fillFromSecurity copies the settings and asks the provider for its version; only the public-key
 * method goes on to export keys. Write and Read follow the same order item by item, so a change to
 * one needs the same change in the other.
 */
#include "conversations/security_info_exchange.h"

#include "classes/base/exc_base.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/transport/crypt/crypt_provider.h"
#include "conversations/cnv_stream_items.h"
#include "conversations/cnv_strings.h"
#include "settings/aps_security.h"

namespace {
// In CryptoAPI a null provider name selects the default provider of the requested type. The
// pointer returned for a name is the string's own buffer, valid only while that string lives
// unchanged.
const char* ProviderOrDefault(const CString& name) { return name.IsEmpty() ? nullptr : static_cast<const char*>(name); }
}  // namespace

void Security_Info_Exchange::fillFromSecurity(const Aps_Security& security) {
    method = security.getAuthenticationMethod();
    accepting = !security.refusesCalls();
    revision = "1";
    providerName = security.getKeyString();
    providerVersion = "Unknown";
    // Emptied first, so that a record filled again for another method carries no key from the
    // earlier one.
    exchangeKey.Empty();
    signatureKey.Empty();
    if (method == Aps_Security::UniqueName || method == Aps_Security::SimplePassword) {
        // The provider plays no part: a missing one only leaves its version unknown.
        try {
            Crypt_Provider verify = Crypt_Provider::AcquireContext(nullptr, ProviderOrDefault(providerName),
                                                                   PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
            DWORD version = 0, length = sizeof version;
            // Zero means success here. The major number is in bits 8 to 15 and the minor in the
            // low byte, so 0x0200 reads as "2.0"; on failure "Unknown" stays.
            if (verify.GetParam(PP_VERSION, reinterpret_cast<BYTE*>(&version), &length, 0) == 0)
                providerVersion.Format("%u.%u", static_cast<unsigned>((version >> 8) & 0xFF),
                                       static_cast<unsigned>(version & 0xFF));
        } catch (Exc_Exception* e) {
            EXC_END(e);
        }
        return;
    }
    // For the other methods a failure to open the provider passes to the caller, with the method,
    // accepting and provider name already set in the record.
    Crypt_Provider verify =
        Crypt_Provider::AcquireContext(nullptr, ProviderOrDefault(providerName), PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
    DWORD version = 0, length = sizeof version;
    if (verify.GetParam(PP_VERSION, reinterpret_cast<BYTE*>(&version), &length, 0) == 0)
        providerVersion.Format("%u.%u", static_cast<unsigned>((version >> 8) & 0xFF),
                                       static_cast<unsigned>(version & 0xFF));
    if (method != Aps_Security::PublicKey) return;
    // Stored key pairs are reached through their named container, which a verify-only context does
    // not open.
    Crypt_Provider container = Crypt_Provider::AcquireContext(security.getKeyName(), ProviderOrDefault(providerName),
                                                              PROV_RSA_FULL, 0);
    Crypt_Key key;
    container.GetUserKey(key, AT_KEYEXCHANGE);
    // A public key blob holds no private half and is not encrypted, so the empty key stands where
    // an encrypting key would go.
    exchangeKey = key.Export(Crypt_Key::Empty(), PUBLICKEYBLOB, 0);
    Crypt_Key signature;
    container.GetUserKey(signature, AT_SIGNATURE);
    signatureKey = signature.Export(Crypt_Key::Empty(), PUBLICKEYBLOB, 0);
}

std::ostream& Security_Info_Exchange::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion);
    Cnv_Items::WriteInt(os, method);
    Cnv_Items::WriteString(os, providerName);
    Cnv_Items::WriteString(os, providerVersion);
    Cnv_Items::WriteBuffer(os, exchangeKey) << Stm_OutSeparator;
    Cnv_Items::WriteBuffer(os, exchangeKey) << Stm_OutSeparator;
    Cnv_Items::WriteBool(os, accepting);
    // The revision is the last item: the closing mark follows it directly, where WriteString would
    // have added a separator.
    return os << revision << Stm_OutClose;
}

std::istream& Security_Info_Exchange::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    // The items go into a local record that replaces this one only when all of them arrived, so a
    // failed read changes nothing here. A successful one also empties signatureKey.
    Security_Info_Exchange read;
    Cnv_Items::ReadInt(is, read.method);
    Cnv_Items::ReadString(is, read.providerName);
    Cnv_Items::ReadString(is, read.providerVersion);
    Cnv_Items::ReadBuffer(is, read.exchangeKey) >> Stm_InSeparator;
    Cnv_Items::ReadBuffer(is, read.exchangeKey) >> Stm_InSeparator;
    Cnv_Items::ReadBool(is, read.accepting);
    Gfc_ReadString(is, read.revision, Cnv_Items::kMaxString) >> Stm_InClose;
    if (is) *this = read;
    return is;
}

CString Security_Info_Exchange::getMethodText() const {
    // The method may be a number the peer sent, so it is bounded before it is added to the
    // resource number: 2 gives 33665.
    if (method < 0 || method > 3) return "Unknown method";
    return Cnv_LoadString(Cnv_Strings::kMethodUniqueName + static_cast<UINT>(method));
}
