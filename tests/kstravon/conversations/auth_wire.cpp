/*
 * Builds the byte strings that authentication tests send or expect, and asks the system's crypto
 * provider directly for the facts in them. OwnSecurityRecord fills a record with the version
 * ProviderVersion finds on this machine, and SecurityRecord joins the fields with the wire
 * helpers. MakeKeyContainer and DeleteKeyContainer work on a named container stored for the user,
 * which outlives the process unless deleted. User information is the exception to the hand-made
 * bytes: it comes from the program's own Write.
 */
#include "auth_wire.h"

#include <sstream>

#include <wincrypt.h>

#include "classes/base/stm_flags.h"
#include "classes/scoped_stream_mode.h"
#include "settings/aps_user_info.h"

namespace kv_test {

const char kRendezvousOffer[] = "0 ,< 1 >(0 ,0 ,0 ,0 ,0) ,0 ,";

std::string ProviderVersion(const std::string& provider) {
    HCRYPTPROV context = 0;
    // CRYPT_VERIFYCONTEXT opens the provider without a stored key container, and a null name picks
    // the default provider of the type.
    if (!::CryptAcquireContextA(&context, nullptr, provider.empty() ? nullptr : provider.c_str(), PROV_RSA_FULL,
                                CRYPT_VERIFYCONTEXT))
        return "Unknown";
    DWORD version = 0, length = sizeof version;
    std::string text = "Unknown";
    // The major version is in the second byte and the minor in the lowest: 0x0203 gives "2.3".
    if (::CryptGetProvParam(context, PP_VERSION, reinterpret_cast<BYTE*>(&version), &length, 0))
        text = std::to_string((version >> 8) & 0xFF) + "." + std::to_string(version & 0xFF);
    ::CryptReleaseContext(context, 0);
    return text;
}

// A key container of the user with an exchange and a signature key pair; its exchange public
// key blob.
std::string MakeKeyContainer(const std::string& name) {
    HCRYPTPROV provider = 0;
    ::CryptAcquireContextA(&provider, name.c_str(), kEnhancedProvider, PROV_RSA_FULL, CRYPT_DELETEKEYSET);
    // The delete before it clears a container left under this name, since CRYPT_NEWKEYSET fails
    // when one exists. That delete may fail when there was none, which does no harm.
    if (!::CryptAcquireContextA(&provider, name.c_str(), kEnhancedProvider, PROV_RSA_FULL, CRYPT_NEWKEYSET)) return "";
    HCRYPTKEY exchange = 0, signature = 0;
    ::CryptGenKey(provider, AT_KEYEXCHANGE, CRYPT_EXPORTABLE, &exchange);
    ::CryptGenKey(provider, AT_SIGNATURE, CRYPT_EXPORTABLE, &signature);
    // Exported twice: with a null buffer the call just reports the length, then the blob is
    // filled.
    DWORD length = 0;
    ::CryptExportKey(exchange, 0, PUBLICKEYBLOB, 0, nullptr, &length);
    std::string blob(length, '\0');
    ::CryptExportKey(exchange, 0, PUBLICKEYBLOB, 0, reinterpret_cast<BYTE*>(&blob[0]), &length);
    ::CryptDestroyKey(exchange);
    ::CryptDestroyKey(signature);
    ::CryptReleaseContext(provider, 0);
    return blob;
}

void DeleteKeyContainer(const std::string& name) {
    HCRYPTPROV provider = 0;
    ::CryptAcquireContextA(&provider, name.c_str(), kEnhancedProvider, PROV_RSA_FULL, CRYPT_DELETEKEYSET);
}

std::string SecurityRecord(int method, const std::string& provider, const std::string& version, bool accepting,
                           const std::string& key) {
    // WireString ends with its own " ," and WireBuffer does not, which is why separators are added
    // by hand after the two keys. An empty key becomes "(0 ,)".
    return "< 1 >" + std::to_string(method) + " ," + WireString(provider) + WireString(version) + WireBuffer(key) +
           " ," + WireBuffer(key) + " ," + (accepting ? "1" : "0") + " ,(1 ,0 ,1))";
}

std::string OwnSecurityRecord(int method, const std::string& provider, bool accepting) {
    return SecurityRecord(method, provider, ProviderVersion(provider), accepting);
}

std::string UserInfoItem(const std::string& uniqueName, const std::string& areaCode, const std::string& phone,
                         const std::string& address) {
    Aps_User_Info user;
    user.fields().uniqueName = uniqueName.c_str();
    user.fields().areaCode = areaCode.c_str();
    user.fields().phone = phone.c_str();
    user.fields().ipAddress = address.c_str();
    std::ostringstream os;
    ScopedStreamMode mode(os, Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Comm);
    user.Write(os);
    return os.str() + " ,";
}

}  // namespace kv_test
