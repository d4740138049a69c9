// winsock2.h must come before anything that includes windows.h.
#include <winsock2.h>
#include <iphlpapi.h>

#include <vector>

#include "classes/win32/osc_network.h"

bool Osc_HasActiveNetwork(const _IP_ADAPTER_ADDRESSES_LH* adapters) {
    for (const IP_ADAPTER_ADDRESSES_LH* adapter = adapters; adapter; adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp) continue;
        // Loopback reaches nothing; a tunnel rides on another adapter that counts by itself.
        if (adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK || adapter->IfType == IF_TYPE_TUNNEL) continue;
        if (adapter->FirstUnicastAddress) return true;
    }
    return false;
}

bool Osc_HasActiveNetwork() {
    typedef ULONG(WINAPI * GetAdaptersAddressesFn)(ULONG, ULONG, PVOID, PIP_ADAPTER_ADDRESSES, PULONG);
    HMODULE library = ::LoadLibraryA("iphlpapi.dll");
    if (!library) return false;
    auto getAdapters = reinterpret_cast<GetAdaptersAddressesFn>(
        reinterpret_cast<void (*)()>(::GetProcAddress(library, "GetAdaptersAddresses")));
    bool active = false;
    if (getAdapters) {
        const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
        ULONG size = 16 * 1024;
        std::vector<unsigned char> buffer;
        ULONG result = ERROR_BUFFER_OVERFLOW;
        // The list can grow between the two calls: try a few times.
        for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
            buffer.resize(size);
            result = getAdapters(AF_UNSPEC, flags, nullptr, reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data()), &size);
        }
        if (result == NO_ERROR) active = Osc_HasActiveNetwork(reinterpret_cast<const IP_ADAPTER_ADDRESSES_LH*>(buffer.data()));
    }
    ::FreeLibrary(library);
    return active;
}
