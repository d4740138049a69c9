/*
 * Splits the name at its first colon and writes address only after every check has passed.
 */
#include "server_name.h"

namespace ils {

bool ParseServerName(const std::wstring& name, Server_Address& address) {
    const size_t colon = name.find(L':');
    Server_Address parsed;
    parsed.host = name.substr(0, colon);
    if (parsed.host.empty()) return false;
    if (colon != std::wstring::npos) {
        const std::wstring digits = name.substr(colon + 1);
        // Five digits make at most 99999, so port cannot overflow before the range check; "00389"
        // is accepted as 389.
        if (digits.empty() || digits.size() > 5) return false;
        ULONG port = 0;
        for (wchar_t c : digits) {
            if (c < L'0' || c > L'9') return false;
            port = port * 10 + (c - L'0');
        }
        if (port < 1 || port > 65535) return false;
        parsed.port = port;
    }
    address = parsed;
    return true;
}

}  // namespace ils
